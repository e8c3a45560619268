// The tutorial hint panel: numbered steps, each a bubble text, lit highlight items and a legacy
// clip, with controller and notch-screen variants. A pausing step runs the game clock down while
// it fades in and holds it stopped until the player releases it; a blocking step keeps the panel
// from counting as idle. TutorialTrigger is the level element that asks the panel for a step.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/timing/TimerService.h"
#include "game/world/level/LevelElement.h"

class GameInput;
class HoldButton;
class LocalizedText;
namespace RederEngine
{
class Animation;
class RectTransform;
} // namespace RederEngine

// The steps, by their index into the panel's step table.
enum class TutorialStepId : int32_t
{
    Move = 0,
    Jump = 1,
    Attack = 2,
    Aim = 3,
    Rope = 4,
    HoldBoth = 5,
    Pause = 6,
};

class TutorialStep final : public System::Object
{
    REDER_CLASS(TutorialStep, System::Object);
    static constexpr int32_t kNone = -1;
    void ctor();

    bool shownForController;
    bool useNotchOffset;
    Ref<System::String> textKey;
    RederEngine::Vector2 anchoredPosition;
    RederEngine::Vector2 anchor;
    Ref<System::String> clipName;
    Ref<System::Array<int32_t>> highlights;
    Ref<System::String> name;
    int32_t sortingOrder;
    int32_t spareA;
    int32_t spareB;
    int32_t controllerVariant;
    int32_t notchVariant;
    bool pausesGame;
    bool blocking;
};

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
    static constexpr int32_t kClockSlot = 2;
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
        // Set by the game context on notch screens.
        bool notchScreen;
    };
    static void SetNotchScreen(bool notch);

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
    void FitSafeArea(bool useOffset);
    void PlayClip(float speed);
    void SetSortingOrder(int32_t order);
    void RequestClock(float scale);
    bool AnyHoldButtonReleased();
};

class TutorialTrigger final : public PointElement
{
    REDER_CLASS(TutorialTrigger, PointElement);
    static constexpr int32_t kStart = 0;
    static constexpr int32_t kDone = 1;
    static constexpr int32_t kCancel = 2;
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kRunning = 1;
    static constexpr int32_t kFinished = 2;
    static constexpr float kSkipSeconds = 0.1f;

    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void StartInLevel(Ref<LevelRuntime> runtime) override;
    void OnDestroy();
    Ref<RederEngine::Object> get_Extra() { return extra; }
    void set_Extra(Ref<RederEngine::Object> value) { extra = value; }
    bool get_IsIdle() { return state == kIdle; }
    bool get_IsRunning() { return state == kRunning; }
    bool get_IsDone() { return state == kFinished; }
    void set_State(int32_t value) { state = value; }

    int32_t step;
    Ref<RederEngine::Object> extra;
    int32_t state;
    bool shown;
    Ref<LevelRuntime> level;

private:
    void OnAnswer(bool show);
    void Skip();
    void AskAgain();
};
