#include "game/levels/map/MapNavigator.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "game/input/GameInput.h"
#include "game/levels/elements/map/MenuNavigator.h"
#include "game/levels/mechanics/SelectableForwarder.h"
#include "game/ui/Hud.h"
#include "packages/ui-toolkit/core/Selectable.h"

namespace RE = RederEngine;

void MapNavigator::Init(const Ref<RE::Component>& uiRoot, const Ref<GameInput>& layer, int32_t level)
{
    root = uiRoot;
    navigator = New<MenuNavigator>();
    navigator->Init(FocusOf(uiRoot), layer, level);
    reportedMode = navigator->get_Mode();
}

void MapNavigator::Update()
{
    // The panel may build its focus component after the map set the navigator up.
    if (!navigator->defaultSelectable)
        navigator->defaultSelectable = FocusOf(root);
    navigator->Update();
    ReportModeChange();
}

void MapNavigator::CancelAdjust()
{
    navigator->CancelAdjust();
    ReportModeChange();
}

bool MapNavigator::TrySelect(const Ref<System::Object>& item)
{
    const bool taken = navigator->TrySelect(FocusOf(item));
    ReportModeChange();
    return taken;
}

void MapNavigator::Release()
{
    navigator->Release();
}

int32_t MapNavigator::get_Mode()
{
    return navigator->get_Mode();
}

Ref<RE::UI::Selectable> MapNavigator::FocusOf(const Ref<System::Object>& item)
{
    if (Ref<Hud> panel = As<Hud>(item))
        return RE::Object::OperatorBool(panel) ? panel->focus : nullptr;
    Ref<RE::UI::Selectable> own = As<RE::UI::Selectable>(item);
    return RE::Object::OperatorBool(own) ? own : nullptr;
}

void MapNavigator::ReportModeChange()
{
    const int32_t mode = navigator->get_Mode();
    if (mode == reportedMode)
        return;
    reportedMode = mode;
    if (stateChanged)
        stateChanged->Invoke(mode);
}

REDER_CLASS_BEGIN(MapNavigator, "", "MapNavigator")
    REDER_FIELD(root);
    REDER_FIELD(navigator);
    REDER_FIELD(reportedMode);
    REDER_FIELD(stateChanged);
    REDER_METHOD(Init);
    REDER_METHOD(Update);
    REDER_METHOD(CancelAdjust);
    REDER_METHOD(TrySelect);
    REDER_METHOD(Release);
    REDER_METHOD(get_Mode);
REDER_CLASS_END()
