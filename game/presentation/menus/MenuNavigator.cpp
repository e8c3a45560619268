#include "game/presentation/menus/MenuNavigator.h"

#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/interfaces/GameInput.h"
#include "game/presentation/menus/NavigationCursor.h"
#include "packages/ui-toolkit/core/Button.h"
#include "packages/ui-toolkit/core/Scrollbar.h"
#include "packages/ui-toolkit/core/Slider.h"
#include "packages/ui-toolkit/core/Toggle.h"
#include "packages/ui-toolkit/events/EventSystem.h"

namespace UI = RederEngine::UI;

void SelectableControl::Init(const Ref<UI::Selectable>& component)
{
    target = component;
    kind = kNoAction;
    if (As<UI::Button>(component))
        kind = kButton;
    else if (As<UI::Toggle>(component))
        kind = kToggle;
    else if (Ref<UI::Slider> slider = As<UI::Slider>(component))
    {
        kind = kAdjustable;
        isScrollbar = false;
        horizontal = static_cast<int32_t>(slider->get_direction()) < 2;
    }
    else if (Ref<UI::Scrollbar> scrollbar = As<UI::Scrollbar>(component))
    {
        kind = kAdjustable;
        isScrollbar = true;
        horizontal = static_cast<int32_t>(scrollbar->get_direction()) < 2;
    }
}

bool SelectableControl::get_IsOn()
{
    return Cast<UI::Toggle>(target)->get_isOn();
}

void SelectableControl::set_IsOn(bool value)
{
    Ref<UI::Toggle> toggle = Cast<UI::Toggle>(target);
    if (Ref<UI::ToggleGroup> group = toggle->get_group(); group && !group->get_allowSwitchOff())
        value = true;
    toggle->set_isOn(value);
}

void SelectableControl::Click()
{
    Cast<UI::Button>(target)->get_onClick()->Invoke();
}

float SelectableControl::get_Value()
{
    return isScrollbar ? Cast<UI::Scrollbar>(target)->get_value() : Cast<UI::Slider>(target)->get_value();
}

void SelectableControl::set_Value(float value)
{
    if (isScrollbar)
        Cast<UI::Scrollbar>(target)->set_value(value);
    else
        Cast<UI::Slider>(target)->set_value(value);
}

void SelectableWrapper::Set(const Ref<UI::Selectable>& value)
{
    selectable = value;
    if (adapter && adapter->target)
        adapter->target = nullptr;
    control = nullptr;
}

Ref<ISelectableControl> SelectableWrapper::GetControl()
{
    if (control)
        return control;
    control = As<ISelectableControl>(selectable);
    if (control)
        return control;
    if (!adapter)
        adapter = New<SelectableControl>();
    adapter->Init(selectable);
    control = adapter;
    return control;
}

void MenuNavigator::HideIfPresent()
{
    if (Ref<NavigationCursor> cursor = NavigationCursor::RawInstance())
        cursor->Hide();
}

void MenuNavigator::Init(const Ref<UI::Selectable>& defaultControl, const Ref<GameInput>& layer, int32_t order)
{
    mode = kNavigating;
    input = layer;
    defaultSelectable = defaultControl;
    HideIfPresent();
    sortingOrder = order < 0 ? NavigationCursor::get_Instance()->defaultSortingOrder : order;
}

void MenuNavigator::Release()
{
    HideIfPresent();
    input = nullptr;
    current.Set(nullptr);
}

bool MenuNavigator::TrySelect(const Ref<UI::Selectable>& selectable)
{
    if (!selectable || !input || !input->IsActive())
        return false;
    Ref<UI::EventSystem> events = UI::EventSystem::get_current();
    if (selectable == current.selectable && events && events->SelectedObject() == selectable->get_gameObject())
        return false;
    current.Set(selectable);
    mode = kNavigating;
    if (CursorShouldShow())
        NavigationCursor::get_Instance()->MoveTo(selectable);
    return true;
}

bool MenuNavigator::Select(const Ref<UI::Selectable>& selectable)
{
    if (!TrySelect(selectable))
        return false;
    if (onSelected)
        onSelected->Invoke(current.selectable);
    return true;
}

bool MenuNavigator::Update()
{
    if (!input || !input->IsActive())
        return false;
    Ref<NavigationCursor> cursor = NavigationCursor::get_Instance();
    cursor->SetSortingOrder(sortingOrder);
    bool usable = IsUsable(current.selectable);
    if (!usable && IsUsable(defaultSelectable))
        usable = Select(defaultSelectable) || IsUsable(current.selectable);
    if (!usable)
        HideIfPresent();
    // Nothing usable to frame keeps the cursor hidden, though the current control still lives.
    const bool show = usable && CursorShouldShow();
    if (show != cursor->IsShown())
    {
        if (onCursorShown)
            onCursorShown->Invoke(show);
        if (show)
        {
            cursor->MoveTo(current.selectable);
            mode = kNavigating;
        }
        else
            HideIfPresent();
    }
    if (!usable)
        return false;
    if (mode == kAdjusting)
        return Adjust();
    if (mode == kNavigating)
        return Navigate();
    return false;
}

void MenuNavigator::CancelAdjust()
{
    if (mode == kAdjusting && NavigationCursor::get_Instance()->EndAdjust())
        mode = kNavigating;
}

bool MenuNavigator::IsUsable(const Ref<UI::Selectable>& selectable)
{
    return selectable && selectable->get_enabled() && selectable->get_gameObject()->get_activeInHierarchy() && selectable->get_interactable();
}

Ref<UI::Selectable> MenuNavigator::Search(const Ref<UI::Selectable>& from, int32_t direction)
{
    Ref<UI::Selectable> found;
    switch (direction)
    {
    case GameInput::kUp:
        found = from->NeighbourUp();
        break;
    case GameInput::kDown:
        found = from->NeighbourDown();
        break;
    case GameInput::kLeft:
        found = from->NeighbourLeft();
        break;
    case GameInput::kRight:
        found = from->NeighbourRight();
        break;
    default:
        return nullptr;
    }
    // Explicit links may pass over a control that cannot be used now.
    if (from->get_navigation().get_mode() == UI::NavigationMode::Explicit && found && !IsUsable(found))
        return Search(found, direction);
    return found;
}

bool MenuNavigator::CursorShouldShow()
{
    const int32_t inputMode = GameInput::get_Mode();
    if (inputMode == GameInput::kModeTouch || inputMode == GameInput::kModeMouse)
        return false;
    return static_cast<bool>(current.selectable);
}

bool MenuNavigator::SubmitPressed()
{
    return input->LayerConfirmPressed() || input->LayerCommandPressed() || input->LayerAction3Pressed();
}

bool MenuNavigator::Adjust()
{
    Ref<ISelectableControl> control = current.GetControl();
    const int32_t held = input->LayerDirection();
    const bool horizontal = control->get_IsHorizontal() == 1;
    const int32_t raise = horizontal ? GameInput::kRight : GameInput::kUp;
    const int32_t lower = horizontal ? GameInput::kLeft : GameInput::kDown;
    // Unscaled, so a paused game still adjusts.
    const float step = control->get_AdjustSpeed() * RederEngine::Time::get_unscaledDeltaTime();
    if (held == raise)
        control->set_Value(control->get_Value() + step);
    else if (held == lower)
        control->set_Value(control->get_Value() - step);
    if (!SubmitPressed())
        return false;
    if (NavigationCursor::get_Instance()->EndAdjust())
        mode = kNavigating;
    return true;
}

bool MenuNavigator::Navigate()
{
    if (Ref<UI::Selectable> next = Search(current.selectable, input->GetDirectionStep()))
        Select(next);
    if (!SubmitPressed())
        return false;
    Ref<NavigationCursor> cursor = NavigationCursor::get_Instance();
    switch (current.GetKind())
    {
    case ISelectableControl::kAdjustable:
        if (cursor->BeginAdjust(current.GetControl()->get_IsHorizontal()))
            mode = kAdjusting;
        return true;
    case ISelectableControl::kToggle:
        if (cursor->PressFeedback())
            current.GetControl()->set_IsOn(!current.GetControl()->get_IsOn());
        return true;
    case ISelectableControl::kButton:
        if (cursor->PressFeedback())
            current.GetControl()->Click();
        return true;
    default:
        return true;
    }
}

REDER_CLASS_BEGIN(ISelectableControl, "", "ISelectableControl")
    REDER_METHOD(get_IsOn);
    REDER_METHOD(set_IsOn);
    REDER_METHOD(Click);
    REDER_METHOD(get_Value);
    REDER_METHOD(set_Value);
    REDER_METHOD(get_Kind);
    REDER_METHOD(get_IsHorizontal);
    REDER_METHOD(get_AdjustSpeed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SelectableControl, "", "SelectableControl")
    REDER_IMPLEMENTS(ISelectableControl);
    REDER_FIELD(target);
    REDER_FIELD(horizontal);
    REDER_FIELD(isScrollbar);
    REDER_FIELD(kind);
    REDER_METHOD(Init);
REDER_CLASS_END()

REDER_VALUE_TYPE_BEGIN(SelectableWrapper, "", "SelectableWrapper")
    REDER_FIELD(control);
    REDER_FIELD(adapter);
    REDER_FIELD(selectable);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(MenuNavigator, "", "MenuNavigator")
    REDER_FIELD(defaultSelectable);
    REDER_FIELD(mode);
    REDER_FIELD(current);
    REDER_FIELD(onCursorShown);
    REDER_FIELD(sortingOrder);
    REDER_FIELD(input);
    REDER_FIELD(onSelected);
    REDER_METHOD(HideIfPresent);
    REDER_METHOD(Init);
    REDER_METHOD(Release);
    REDER_METHOD(get_Current);
    REDER_METHOD(set_Current);
    REDER_METHOD(TrySelect);
    REDER_METHOD(Select);
    REDER_METHOD(Update);
    REDER_METHOD(CancelAdjust);
REDER_CLASS_END()
