// RederEngine.UI.InputModuleBase: an input module on an event system's object. The event system
// ticks every active module, activates the first that is supported and wants activation, and runs
// the current one once a frame. The base holds the module's cached records, the move direction of
// an axis pair and the pointer-enter and pointer-exit walk; pointer and standalone modules build
// on it.
#pragma once
#include "engine/scripting/runtime/ManagedList.h"
#include "packages/ui-toolkit/core/UIComponent.h"
#include "packages/ui-toolkit/events/InputSource.h"
#include "packages/ui-toolkit/events/PointerEventRecord.h"

namespace RederEngine::UI
{
class InputModuleBase : public UIComponent
{
    REDER_CLASS(InputModuleBase, UIComponent);

    void ctor();

    virtual void RunFrame() = 0;
    // Reset and refilled on every call; made on the first.
    virtual Ref<AxisEventRecord> AxisRecord(float x, float y, float deadZone);
    virtual Ref<SystemEventRecord> SystemRecord();
    virtual bool IsPointerOverObject(int32_t) { return false; }
    // Enabled, on an object active in the hierarchy.
    virtual bool WantsActivation() { return get_isActiveAndEnabled(); }
    virtual void Deactivate() {}
    virtual void Activate() {}
    virtual void Tick() {}
    virtual bool IsSupported() { return true; }

    // The override while it lives; else the first plain InputSource on the object, added when
    // there is none (a subclass is never taken as the default).
    Ref<InputSource> Input();
    Ref<InputSource> get_inputOverride() { return inputOverride; }
    void set_inputOverride(Ref<InputSource> value) { inputOverride = value; }
    Ref<EventSystem> EventSystemOf() { return eventSystem; }
    static RaycastResult FirstValidResult(Ref<System::Collections::Generic::List<RaycastResult>> results);
    // Inside the dead zone none; else the larger component's side, ties vertical.
    static NavDirection DirectionOf(float x, float y, float deadZone);
    static NavDirection DirectionOf(float x, float y) { return DirectionOf(x, y, 0.6f); }
    static Ref<RederEngine::GameObject> CommonAncestor(Ref<RederEngine::GameObject> a, Ref<RederEngine::GameObject> b);
    // Exits the objects left and enters the new ones, each by its own send; the common ancestor
    // and everything above it get neither.
    void UpdateHover(Ref<PointerEventRecord> record, Ref<RederEngine::GameObject> newTarget);

    // Both tell the event system to collect its modules again.
    void OnEnable() override;
    void OnDisable() override;

    Ref<System::Collections::Generic::List<RaycastResult>> resultCache;
    Ref<AxisEventRecord> axisRecord;
    Ref<EventSystem> eventSystem;
    Ref<SystemEventRecord> systemRecord;
    Ref<InputSource> inputOverride;
    Ref<InputSource> defaultInput;
};
} // namespace RederEngine::UI
