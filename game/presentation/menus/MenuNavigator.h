// Pad and keyboard navigation of a screen's controls: the direction input moves the highlight
// (NavigationCursor) from control to control, submit acts on the highlighted one, and a slider
// or scrollbar is adjusted while a direction is held.
#pragma once
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine::UI
{
class Selectable;
}
class GameInput;

// What navigation does with a control, whatever its kind.
class ISelectableControl
{
    REDER_INTERFACE(ISelectableControl);
    static constexpr int32_t kNoAction = 0;
    static constexpr int32_t kButton = 1;
    static constexpr int32_t kToggle = 2;
    static constexpr int32_t kAdjustable = 3;
    virtual bool get_IsOn() = 0;
    virtual void set_IsOn(bool value) = 0;
    virtual void Click() = 0;
    virtual float get_Value() = 0;
    virtual void set_Value(float value) = 0;
    virtual int32_t get_Kind() = 0;
    virtual int32_t get_IsHorizontal() = 0;
    virtual float get_AdjustSpeed() = 0;
};

// The adapter for the toolkit's buttons, toggles, sliders and scrollbars.
class SelectableControl final : public System::Object, public ISelectableControl
{
    REDER_CLASS(SelectableControl, System::Object);
    static constexpr float kAdjustSpeed = 1.1f; // units a second
    void Init(const Ref<RederEngine::UI::Selectable>& component);
    bool get_IsOn() override;
    // A toggle whose group may not switch off stays on.
    void set_IsOn(bool value) override;
    void Click() override;
    float get_Value() override;
    void set_Value(float value) override;
    int32_t get_Kind() override { return kind; }
    int32_t get_IsHorizontal() override { return horizontal ? 1 : 0; }
    float get_AdjustSpeed() override { return kAdjustSpeed; }

    Ref<RederEngine::UI::Selectable> target;
    bool horizontal;
    bool isScrollbar;
    int32_t kind;
};

// The current control, with its control interface resolved on first need.
struct SelectableWrapper
{
    Ref<ISelectableControl> control;
    Ref<SelectableControl> adapter;
    Ref<RederEngine::UI::Selectable> selectable;

    void Set(const Ref<RederEngine::UI::Selectable>& value);
    Ref<ISelectableControl> GetControl();
    int32_t GetKind() { return GetControl()->get_Kind(); }
};
REDER_VALUE_TYPE(SelectableWrapper);

class MenuNavigator final : public System::Object
{
    REDER_CLASS(MenuNavigator, System::Object);
    static constexpr int32_t kNavigating = 0;
    static constexpr int32_t kAdjusting = 1;

    static void HideIfPresent();
    // A negative order takes the cursor's default.
    void Init(const Ref<RederEngine::UI::Selectable>& defaultControl, const Ref<GameInput>& layer, int32_t order);
    void Release();
    Ref<RederEngine::UI::Selectable> get_Current() { return current.selectable; }
    void set_Current(const Ref<RederEngine::UI::Selectable>& value) { current.Set(value); }
    bool TrySelect(const Ref<RederEngine::UI::Selectable>& selectable);
    // TrySelect, telling onSelected when it took.
    bool Select(const Ref<RederEngine::UI::Selectable>& selectable);
    // True when this frame's input was used.
    bool Update();
    void CancelAdjust();
    int32_t get_Mode() { return mode; }

    Ref<RederEngine::UI::Selectable> defaultSelectable;
    int32_t mode;
    SelectableWrapper current;
    Ref<System::ActionOf<bool>> onCursorShown;
    int32_t sortingOrder;
    Ref<GameInput> input;
    Ref<System::ActionOf<RederEngine::UI::Selectable>> onSelected;

private:
    static bool IsUsable(const Ref<RederEngine::UI::Selectable>& selectable);
    static Ref<RederEngine::UI::Selectable> Search(const Ref<RederEngine::UI::Selectable>& from, int32_t direction);
    bool CursorShouldShow();
    bool SubmitPressed();
    bool Adjust();
    bool Navigate();
};
