// Grows a mushroom piece at the element's point at regular intervals, through the game's grow
// target, and lets each wither after a delay (an infinite delay keeps it). Beside it, a prop that
// plays random idle animations, and a critter that idles until a body comes near and then flies
// off, removed once it has left the screen.
#pragma once
#include "api/core/math/Color.h"
#include "game/world/elements/PlacedPointElements.h"

class AnimStatePlayer;
struct OffscreenEntry;
namespace RederEngine
{
class CircleCollider2D;
class Collider2D;
}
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

class Critter final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Critter, RederEngine::MonoBehaviour);
    static constexpr float kCrossFade = 0.15f;
    static constexpr float kTrackSpeed = 0.5f;
    static constexpr float kSpecialChance = 0.3f;
    static constexpr float kSensorRadius = 2.0f;
    static constexpr int32_t kSensorLayer = 12;
    static constexpr float kTrackedSize = 2.0f;

    void Awake();
    void Start();
    void Update();
    // Only a collider with a body startles it, and only once.
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> other);
    void PlayIdle(bool crossFade);
    void PlaySpecial();
    void Startle();
    RederEngine::Color get_Tint() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    Ref<RederEngine::Transform> get_Root() { return root; }
    // Playing a one-shot animation that has not ended.
    bool IsBusy();
    // The frame steps of the timed actions; each answers whether its action is over. After a
    // special, an idle follows its end; after the startle, the flight.
    bool SpecialStep(float deltaTime);
    bool StartleStep(float deltaTime);
    // Over once the critter is gone.
    bool FlyStep(float deltaTime);
    static void Remove(OffscreenEntry entry);

    Ref<RederEngine::Transform> root;
    Ref<AnimStatePlayer> player;
    Ref<System::Array<int32_t>> followUps;
    Ref<System::Array<int32_t>> specials;
    Ref<System::Array<int32_t>> idles;
    Ref<System::Array<int32_t>> reactions;
    float interval;
    float countdown;
    Ref<RederEngine::CircleCollider2D> sensor;

private:
    void Play(int32_t state, bool crossFade);
    void QueueFollowUp();
    // Runs `step` every frame until it answers true.
    void EveryFrameUntil(bool (Critter::*step)(float));
};
