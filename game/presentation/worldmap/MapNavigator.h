// MapNavigator: the map's pad and keyboard navigation over the level panel. It drives a menu
// navigator whose default control is the focus component under the panel, and tells one
// listener when the navigator enters or leaves its adjusting mode.
#pragma once
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class Component;
namespace UI
{
class Selectable;
}
}
class GameInput;
class MenuNavigator;

class MapNavigator final : public System::Object
{
    REDER_CLASS(MapNavigator, System::Object);
    // A negative level takes the cursor's default order.
    void Init(const Ref<RederEngine::Component>& uiRoot, const Ref<GameInput>& layer, int32_t level);
    void Update();
    void CancelAdjust();
    // Focuses the item: a control, or a level panel's focus component; false when nothing took it
    // (also for a control the cursor cannot frame: one without a rectangle).
    bool TrySelect(const Ref<System::Object>& item);
    void Release();
    int32_t get_Mode();

    Ref<RederEngine::Component> root;
    Ref<MenuNavigator> navigator;
    int32_t reportedMode;
    Ref<System::ActionOf<int32_t>> stateChanged;

private:
    static Ref<RederEngine::UI::Selectable> FocusOf(const Ref<System::Object>& item);
    void ReportModeChange();
};
