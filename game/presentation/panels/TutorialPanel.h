// The tutorial hint panel: numbered steps, each a bubble text, lit highlight items and a legacy
// clip, with controller and notch-screen variants. A pausing step runs the game clock down while
// it fades in and holds it stopped until the player releases it; a blocking step keeps the panel
// from counting as idle. TutorialTrigger is the level element that asks the panel for a step.
#pragma once
#include "game/framework/timing/TimeScaleControl.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/timing/TimerService.h"
#include "game/presentation/panels/TutorialStep.h"

class GameInput;
class HoldButton;
class LocalizedText;
namespace RederEngine
{
class Animation;
class RectTransform;
} // namespace RederEngine

class FloatEvent final : public RederEngine::Events::RederEvent1<float>
{
    REDER_CLASS(FloatEvent, RederEngine::Events::RederEvent1<float>);
};

class HighlightItem final : public System::Object
{
    REDER_CLASS(HighlightItem, System::Object);
    void ctor() { onValue = New<FloatEvent>(); }
    void ctor(Ref<RederEngine::Component> item, float itemWeight);
    void SetValue(float value);
    void SetActive(bool active);

    float weight;
    Ref<RederEngine::Component> target;
    Ref<FloatEvent> onValue;
};

struct HighlightState
{
    int32_t index;
    float current;
    float start;
};
REDER_VALUE_TYPE(HighlightState);

class TutorialPanel final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TutorialPanel, RederEngine::MonoBehaviour);
    static constexpr int32_t kPanelSlot = 20;
    static constexpr float kFadeSeconds = 0.4f;
    // The float just below 0.72.
    static constexpr float kReleaseDelay = 0.71999997f;
    static constexpr int32_t kClockSlot = TimeScaleSlots::kTutorialClock;
    static constexpr int32_t kHidden = 0;
    static constexpr int32_t kFadingIn = 1;
    static constexpr int32_t kShown = 2;
    static constexpr int32_t kHiding = 3;
    static constexpr int32_t kFadedOut = 0;
    static constexpr int32_t kFadedIn = 1;
    static constexpr int32_t kFadeInRunning = 2;
    static constexpr int32_t kFadeOutRunning = 3;

    struct Statics
    {
        Ref<TutorialPanel> instance;
    };

    void ctor();
    static Ref<TutorialPanel> get_Instance();
    static bool IsIdle();
    static void Dismiss(Ref<System::Object> asker);
    void Awake();
    void OnDestroy();
    void Update();
    void Show(Ref<System::Object> asker, int32_t index, Ref<System::Action> done, Ref<System::Action> proceed);
    void Hide();
    bool TryRelease();
    void Fade(float t, float target);
    void FadePanelItems(float t);
    // Grows the step table to one entry per step and names every entry.
    void UpdateStepTable();
    // Insets each safe-area target inside its parent by the safe-area fractions; useOffset adds
    // notchOffset at the bottom on phones with a notch.
    void FitSafeArea(bool useOffset);

    uint32_t showSound;
    uint32_t hideSound;
    Ref<RederEngine::Animation> animation;
    Ref<System::Array<HighlightItem>> items;
    Ref<System::Array<TutorialStep>> steps;
    Ref<System::Array<HoldButton>> holdButtons;
    Ref<System::Array<int32_t>> panelItems;
    int32_t current;
    int32_t requested;
    Ref<System::Collections::Generic::List<HighlightState>> states;
    int32_t pauseSortingOrder;
    Ref<LocalizedText> text;
    Ref<RederEngine::RectTransform> bubble;
    Ref<System::Array<RederEngine::RectTransform>> safeAreaTargets;
    float notchOffset;
    Ref<TimerService> timers;
    Ref<System::Action> onDone;
    float shownAt;
    int32_t phase;
    Ref<System::Object> owner;
    bool pausing;
    bool savedModeEnabled;
    Ref<System::Action> onContinue;
    int32_t state;
    int32_t fadeState;
    bool busy;
    Ref<GameInput> input;
    // This panel asked the game clock to slow and has not let it go.
    bool holdsClock;

private:
    void RunHoldPhases();
    void FinishHold();
    void CallDone();
    void FadeIn(Ref<System::Action> then);
    void FadeOut(Ref<System::Action> then);
    void FadePanelItemsOut(Ref<System::Action> then);
    void CaptureStarts();
    void SetPanelButtons(bool on);
    void PlayClip(float speed);
    void SetSortingOrder(int32_t order);
    void RequestClock(float scale);
    bool AnyHoldButtonReleased();
};
