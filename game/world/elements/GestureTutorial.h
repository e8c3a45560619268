// GestureTutorial: teaches a touch gesture at its point. Started, it shows a hand that
// demonstrates the gesture (on unscaled time, so it moves while the game is paused), may hold the
// hero, and as the touch control's gesture listener waits until the player does the gesture near
// the point; then it plays the success, fires output position 1 and, once the hand is done, 0.
#pragma once
#include <initializer_list>
#include <utility>
#include "engine/scripting/runtime/ManagedList.h"
#include "game/session/wiring/ObjectOperationsElement.h"
#include "game/world/touch/GestureListener.h"

class AnimStatePlayer;
class PoseMeshRenderer;
class CallbackAction;
class Hero;
class StepSequencer;
class TimerService;
namespace RederEngine
{
class LineRenderer;
}

class GestureTutorial final : public PointElement, public GestureListener
{
    REDER_CLASS(GestureTutorial, PointElement);
    static constexpr int32_t kHandEventCount = 3; // the hand animation's keyed events 0, 1 and 2
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kWaiting = 1;
    static constexpr int32_t kSucceeded = 2;
    static constexpr int32_t kFinished = 3;
    // Near the point: within 1.3 units.
    static constexpr float kNearSquared = 1.69f;
    static constexpr float kSwipeMatch = 0.978f;
    static constexpr float kDragMatch = 0.99f;
    static constexpr float kDragHold = 0.5f;
    static constexpr float kFinishDelay = 0.65f;
    static constexpr float kHoldSeconds = 0.7f;
    static constexpr float kMoveSeconds = 0.5f;
    static constexpr float kLineWidth = 0.39f;
    static constexpr float kRingScale = 16.0f;
    static constexpr float kRingGrowth = 4.0f;
    static constexpr float kRingGrowSeconds = 0.3f;
    // The drag marker sits above the point at this many times the hold offset's height.
    static constexpr float kDragMarkerHeight = 1.5f;

    // Who is being taught now.
    struct Statics
    {
        Ref<GestureTutorial> current;
    };

    void StartInLevel(Ref<LevelRuntime> runtime) override;
    void Start();
    void Update();
    Ref<System::String> get_ClassText() override;
    // The minimum wait before a touch counts, and the hint's repeat interval.
    float MinimumWait();
    float HintInterval();
    // The hand animation's keyed events: 0 starts the demonstration's movement, 1 arms the
    // tutorial, 2 ends the success animation.
    void OnHandEvent(int32_t id);
    // Holds the hero's body in place for a while (its horizontal motion and x).
    static Ref<CallbackAction> HoldHero(Ref<Hero> hero, float seconds);
    bool IsNear(RederEngine::Vector2 world);
    bool Matches(RederEngine::Vector2 movement, float threshold);
    // Completes every pending timer of the element (the demonstration's moves and waits).
    void CompleteTimers();
    // Fires output position 5 with no value.
    void FireSignal() { FireOutputAt(5, nullptr); }
    // Puts the given transform at the element's world point.
    void PlaceAtPoint(Ref<RederEngine::Transform> target);
    // Null before level start or without a hand asset.
    Ref<RederEngine::Transform> get_HandTransform();
    // The component listeners ask for: the element itself.
    Ref<System::Object> GetListener() { return Ref<System::Object>(this); }

    bool AllowWalk(WalkArgs request) override;
    bool ConfirmGrow(RederEngine::Vector2 point, RederEngine::Vector2 direction) override;
    bool PreviewGrow(RederEngine::Vector2 point, RederEngine::Vector2 direction) override;
    bool BeginTouch(int32_t fingerId, RederEngine::Vector3 worldPoint) override;
    void EndTouch(int32_t fingerId) override;
    void UpdateSwipe(int32_t fingerId, Ref<FingerState> finger, RederEngine::Vector3 growPoint, RederEngine::Vector3 aim) override;

    int32_t kind;
    RederEngine::Vector2 swipeOffset;
    RederEngine::Vector2 holdOffset;
    bool keepHeroMoving;
    bool skipRing;
    Ref<System::Object> progressTarget;

    int32_t state;
    Ref<RederEngine::GameObject> hand;
    Ref<AnimStatePlayer> handPlayer;
    Ref<PoseMeshRenderer> handPoses;
    bool handKeysEvents;
    float hintTimer;
    Ref<LevelRuntime> level;
    int32_t finger;
    int32_t progressStep;
    float dragStartTime;
    float startTime;
    float finishAt;
    Ref<RederEngine::LineRenderer> line;
    Ref<StepSequencer> dragMarker;
    Ref<RederEngine::GameObject> ring;
    Ref<TimerService> timers;
    // The engine started the element before its level did: it starts with the level.
    bool startPending;

private:
    RederEngine::Vector3 WorldPoint();
    void ShowHand(bool shown);
    void PlayHand(int32_t animation, float speed);
    // The seconds the hand takes for an animation at a speed; 0 without a posed hand.
    float HandSeconds(int32_t animation, float speed);
    // A hand whose event track has the keyed events 0-2 reports them itself as it animates.
    void SubscribeHandEvents();
    // The keyed event once the hand has played the animation (at once without a posed hand);
    // nothing when the hand reports its events.
    void KeyHandEvent(int32_t animation, float speed, int32_t id);
    // Plays the animations one after another, each at its speed.
    void PlayHandSequence(std::initializer_list<std::pair<int32_t, float>> animations);
    // Moves the hand to a world position over the seconds (the line's far end with it), then runs
    // the rest.
    void MoveHand(RederEngine::Vector3 to, float seconds, const Ref<System::Action>& then);
    void Wait(float seconds, const Ref<System::Action>& then);
    void ShowRing();
    // The object progressTarget shows: its component's game object, or the object itself.
    Ref<RederEngine::GameObject> ProgressObject();
    void SetProgressStep(int32_t step);
    void Succeed();
    void Finish();
};
