// RederEngine.UI.InputModuleBase: an input module on an event system's object. The event system
// ticks every active module, activates the first that is supported and wants activation, and runs
// the current one once a frame. The pointer and standalone modules build on it.
#pragma once
#include "packages/ui-toolkit/core/UIComponent.h"

namespace RederEngine::UI
{
class EventSystem;

class InputModuleBase : public UIComponent
{
    REDER_CLASS(InputModuleBase, UIComponent);

    virtual void RunFrame() = 0;
    virtual bool IsSupported() { return true; }
    // Enabled, on an object active in the hierarchy.
    virtual bool WantsActivation() { return get_isActiveAndEnabled(); }
    virtual bool IsPointerOverObject(int32_t) { return false; }
    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual void Tick() {}
    Ref<EventSystem> GetEventSystem();

    // Both tell the event system to collect its modules again.
    void OnEnable() override;
    void OnDisable() override;
};
} // namespace RederEngine::UI
