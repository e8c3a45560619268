#include "game/presentation/worldmap/MapNavigator.h"

#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "game/session/interfaces/GameInput.h"
#include "game/presentation/menus/MenuNavigator.h"
#include "game/presentation/worldmap/Hud.h"
#include "packages/ui-toolkit/core/Selectable.h"
#include "game/presentation/menus/SelectableForwarder.h"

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
    Ref<RE::UI::Selectable> focus;
    if (Ref<Hud> panel = As<Hud>(item))
        focus = RE::Object::OperatorBool(panel) ? panel->focus : nullptr;
    else
        focus = As<RE::UI::Selectable>(item);
    if (!RE::Object::OperatorBool(focus))
        return nullptr;
    // The cursor frames a control by its rectangle: a panel laid out in the world (no target
    // graphic, no rectangle transform) would make it throw every frame, so it is not navigated.
    const bool framed = RE::Object::OperatorBool(focus->get_transitionGraphic()) || RE::Object::OperatorBool(focus->GetComponent<RE::RectTransform>());
    return framed ? focus : nullptr;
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
