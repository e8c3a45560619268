// Grows a mushroom piece at the element's point at regular intervals, through the game's grow
// target, and lets each wither after a delay (an infinite delay keeps it). Beside it, a prop that
// plays random idle animations.
#pragma once
#include "api/core/math/Color.h"
#include "game/levels/elements/PlacedPointElements.h"

class AnimStatePlayer;
class MushroomGrowTarget;
class MushroomPiece;

class MushroomSpawnerElement final : public RotatedPointElement
{
    REDER_CLASS(MushroomSpawnerElement, RotatedPointElement);
    static constexpr float kBackOff = 0.01f;

    void StartInLevel(Ref<LevelRuntime> runtime) override;
    void Update();
    void Spawn();
    float get_Countdown() { return countdown; }
    void set_Countdown(float value) { countdown = value; }
    Ref<System::String> get_ClassText() override;
    void DrawGizmos() override;
    // The game director's control, which grows pieces; none without a director.
    static Ref<MushroomGrowTarget> GrowTarget();

    float interval;
    float releaseDelay;
    float countdown;

private:
    RederEngine::Vector2 Direction();
};

// Withers the piece it holds when its wait ends, unless the piece is gone.
class PieceRelease final : public System::Object
{
    REDER_CLASS(PieceRelease, System::Object);
    void Run();
    Ref<MushroomPiece> piece;
};

class IdleAnimator final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(IdleAnimator, RederEngine::MonoBehaviour);
    static constexpr float kCrossFade = 0.15f;
    static constexpr float kTrackSpeed = 0.34f;

    void Update();
    RederEngine::Color get_Tint() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    Ref<RederEngine::Transform> get_Root() { return root; }

    Ref<RederEngine::Transform> root;
    Ref<AnimStatePlayer> player;
    Ref<System::Array<int32_t>> followUps;
    Ref<System::Array<int32_t>> idles;
    float interval;
    float countdown;
};
