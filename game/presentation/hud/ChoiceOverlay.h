// The choice overlay: a row of item slots that fades in over 0.3 s; each slot is a hold button,
// and the controller's left and right triggers act as slots 0 and 1. A press is reported only
// once the row has faded in; a release always. ChoicePrompt asks the hero's current control
// layout to show or hide it.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/framework/timing/TimerService.h"
#include "packages/ui-toolkit/core/UIComponent.h"

class ChoiceItem;
class GameInput;
class SlotRow;

class ChoiceOverlay final : public RederEngine::UI::UIComponent
{
    REDER_CLASS(ChoiceOverlay, RederEngine::UI::UIComponent);
    static constexpr float kFadeSeconds = 0.3f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Show(Ref<System::Array<ChoiceItem>> items, Ref<System::ActionOf<int32_t>> press, Ref<System::ActionOf<int32_t>> release);
    void Hide();
    void Update();
    void Press(int32_t index);
    void Release(int32_t index);

    Ref<SlotRow> slots;
    Ref<TimerService> timers;
    Ref<TimerEntry> entry;
    bool accepting;
    Ref<System::ActionOf<int32_t>> onRelease;
    Ref<System::ActionOf<int32_t>> onPress;
    Ref<GameInput> input;

private:
    void SetAlpha(float alpha);
    void StopEntry();
};
