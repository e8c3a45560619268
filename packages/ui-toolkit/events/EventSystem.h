// RederEngine.UI.EventSystem ("Event/Event System"): owns the UI selection and drives input. The
// first enabled event system is current and the only one that runs its input module each frame;
// it sends select and deselect events and ranks what every raycaster finds under a pointer.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "packages/ui-toolkit/core/UIComponent.h"
#include "packages/ui-toolkit/events/InputModuleBase.h"
#include "packages/ui-toolkit/events/PointerEventRecord.h"

namespace RederEngine::UI
{
class EventSystem : public UIComponent
{
    REDER_CLASS(EventSystem, UIComponent);

    struct Statics
    {
        Ref<System::Collections::Generic::List<EventSystem>> activeSystems;
        Ref<System::Comparison<RaycastResult>> resultComparison;
        static void cctor(Statics& statics);
    };

    void ctor();

    static Ref<EventSystem> get_current();
    // Moves an enabled system to the front; a system not in the list stays out.
    static void MakeCurrent(Ref<EventSystem> system);
    bool GetNavigationEnabled() { return navigationEnabled; }
    void SetNavigationEnabled(bool value) { navigationEnabled = value; }
    int32_t GetDragThreshold() { return dragThreshold; }
    void SetDragThreshold(int32_t value) { dragThreshold = value; }
    Ref<RederEngine::GameObject> GetFirstSelected() { return firstSelected; }
    void SetFirstSelected(Ref<RederEngine::GameObject> value) { firstSelected = value; }
    Ref<InputModuleBase> CurrentModule() { return currentModule; }
    Ref<RederEngine::GameObject> SelectedObject() { return selectedObject; }
    bool IsFocused() { return hasFocus; }
    bool IsSelecting() { return selectionGuard; }
    // Obsolete: "lastSelectedGameObject is no longer supported".
    Ref<RederEngine::GameObject> get_lastSelectedGameObject() { return nullptr; }

    void CollectModules();
    // Refused with an error while a selection change is being delivered.
    void SetSelected(Ref<RederEngine::GameObject> object, Ref<EventRecord> record);
    void SetSelected(Ref<RederEngine::GameObject> object) { SetSelected(object, SystemRecord()); }
    Ref<SystemEventRecord> SystemRecord();
    // Every hit under the pointer, best first.
    void RaycastAll(Ref<PointerEventRecord> pointer, Ref<System::Collections::Generic::List<RaycastResult>> results);
    static int32_t RaycastComparer(RaycastResult a, RaycastResult b);
    bool IsPointerOverObject() { return IsPointerOverObject(-1); }
    bool IsPointerOverObject(int32_t pointerId);
    void TickModules();
    void SwitchModule(Ref<InputModuleBase> module);

    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool focus) { hasFocus = focus; }
    void Update();
    // The selection, then the current module's own text.
    Ref<System::String> ToString() override;

    Ref<System::Collections::Generic::List<InputModuleBase>> modules;
    Ref<InputModuleBase> currentModule;
    Ref<RederEngine::GameObject> firstSelected;
    bool navigationEnabled;
    int32_t dragThreshold;
    Ref<RederEngine::GameObject> selectedObject;
    bool hasFocus;
    bool selectionGuard;
    Ref<SystemEventRecord> cachedSystemRecord;
};
} // namespace RederEngine::UI
