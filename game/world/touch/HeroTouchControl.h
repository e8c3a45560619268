// HeroTouchControl: the hero's touch control. A tap walks the hero to the ground under the finger
// (or grabs a chain link near it), a swipe grows a mushroom piece on the surface it crosses and a
// quick downward swipe becomes its own command; a gesture listener may steer or veto each.
#pragma once
#include "game/world/touch/MushroomGrowTarget.h"

// One finger on the level, from press to release.
class FingerState final : public System::Object
{
    REDER_CLASS(FingerState, System::Object);
    static constexpr int32_t kPressed = 0;
    static constexpr int32_t kSwiping = 2;

    float get_StartTime() { return startTime; }
    void set_StartTime(float value) { startTime = value; }

    RederEngine::Vector2 startScreen;
    float startTime;
    RederEngine::Vector2 startWorld;
    int32_t fingerId;
    bool startLocked;
    int32_t state;
};

class HeroTouchControl final : public MushroomGrowTarget
{
    REDER_CLASS(HeroTouchControl, MushroomGrowTarget);
    // Layers 0, 14, 19: what swipes search.
    static constexpr int32_t kSwipeMask = 540673;
    // Layers 0 and 7: what taps walk on.
    static constexpr int32_t kWalkMask = 129;
    static constexpr int32_t kChainLayer = 14;
    static constexpr float kChainRadius = 2.0f;
    static constexpr float kQuickSwipeSeconds = 0.25f;
    static constexpr float kQuickSwipeSlope = 0.8f;
    // A finger swipes once it moved this share of the screen height.
    static constexpr float kSwipeShare = 0.05f;
    static constexpr int32_t kHandled = 2;

    void Awake() override;
    bool OnTouchBegan(Ref<TouchEventArgs> args) override;
    bool ContinuesTouch(Ref<TouchEventArgs> args) override;
    void OnTouchEnded(Ref<TouchEventArgs> args) override;
    void OnTapped(Ref<TouchEventArgs> args) override { Tap(args); }
    // True when the tap became a request the hero handled.
    bool Tap(Ref<TouchEventArgs> args);

    static RederEngine::Vector2 TouchWorldPoint(Ref<TouchEventArgs> args);
    static bool QuickDownSwipe(RederEngine::Vector2 startScreen, RederEngine::Vector2 nowScreen, float startTime);
    static bool MovedFar(Ref<FingerState> finger, RederEngine::Vector2 nowScreen);
    bool DispatchWalk(WalkArgs args);
    static bool IsOnLooseGround(RederEngine::Vector2 point);
    growMushrommParams GrowParams(int32_t mask, RederEngine::Vector2 start, RederEngine::Vector2 now, float startTime, RederEngine::Vector2 startScreen,
                                  RederEngine::Vector2 nowScreen);
    void GrowAlongSwipe(RederEngine::Vector2 start, RederEngine::Vector2 now, float startTime, RederEngine::Vector2 startScreen, RederEngine::Vector2 nowScreen);

    Ref<System::Collections::Generic::Dictionary<int32_t, FingerState>> fingers;

private:
    bool TapChainLink(RederEngine::Vector2 point);
    bool TapGround(RederEngine::Vector2 point, bool& answered);
};
