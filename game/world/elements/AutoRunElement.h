// A level stretch that moves on by itself: while the element is active, the hero runs right
// whenever the player has not touched the screen for idleDelay seconds; its finish input stops the
// hero and scrolls the camera right at a fixed speed instead. It hears the touches as the mode
// component's gesture listener, the first element to ask for the role.
#pragma once
#include "game/session/wiring/ObjectOperationsElement.h"
#include "game/characters/states/WalkArgs.h"
#include "game/world/touch/GestureListener.h"

class Hero;
class LevelRuntime;

class AutoRunElement final : public PointElement, public GestureListener
{
    REDER_CLASS(AutoRunElement, PointElement);
    static constexpr int32_t kMoveCommand = 2;

    void ctor();
    void StartInLevel(Ref<LevelRuntime> runtime) override { Begin(runtime); }
    // Places the marker, takes the listener role when it is free and starts with the hero free to
    // run at once.
    void Begin(Ref<LevelRuntime> runtime);
    // 0 deactivates (touches stop counting and the hero runs at once), 1 activates, 2 finishes
    // with the value as the scroll speed factor.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    // A move touch off the centre line holds the run back for idleDelay; false while inactive.
    bool OnTouch(WalkArgs event);

    // The listener role: a walk request is a touch, the rest is let through.
    bool AllowWalk(WalkArgs request) override { return OnTouch(request); }
    bool ConfirmGrow(RederEngine::Vector2, RederEngine::Vector2) override { return true; }
    bool PreviewGrow(RederEngine::Vector2, RederEngine::Vector2) override { return true; }
    bool BeginTouch(int32_t, RederEngine::Vector3) override { return true; }
    void EndTouch(int32_t) override {}
    void UpdateSwipe(int32_t, Ref<FingerState>, RederEngine::Vector3, RederEngine::Vector3) override {}
    void Update();
    Ref<Hero> get_Hero();
    float get_RunSpeedValue() { return runSpeedValue; }
    void set_RunSpeedValue(float value) { runSpeedValue = value; }
    void PlaceAt(Ref<RederEngine::Transform> target);
    // Null without a marker prefab.
    Ref<RederEngine::Transform> CreateMarker(Ref<RederEngine::Transform> parent);

    float idleDelay;
    Ref<RederEngine::GameObject> markerPrefab;
    Ref<RederEngine::GameObject> marker;
    float runSpeedValue;
    float markerScale;
    float speed;
    int32_t heroValue;
    float lastTouchTime;
    Ref<LevelRuntime> level;
    bool active;
    bool finished;
    float speedFactor;

private:
    // x = 1 runs right, 0 stands.
    void HeroStep(float x);
    void ScrollCamera(bool adjust);
    void ForgetTouches() { lastTouchTime = -1.0f - idleDelay; }
};
