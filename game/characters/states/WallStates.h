// The wall states: the hero clinging to a wall while it falls (WallState) and a steered character
// sliding down a wall it faces (WallSlideState). Both start themselves from their per-frame check.
#pragma once
#include "api/core/math/Vector2.h"
#include "game/characters/states/PrioritizedState.h"

class MoveTargetState;
namespace RederEngine
{
class Rigidbody2D;
class Transform;
}
class CharacterBody;

// Whether the walk's command points away from the side `towardPositiveX` (a wall on the right when
// true). Steering below 0.1 is neutral; other targets compare their point with the front point x.
bool SteersAwayFromWall(const Ref<MoveTargetState>& walk, bool towardPositiveX, float frontX);

class WallState final : public PrioritizedState
{
    REDER_CLASS(WallState, PrioritizedState);
    void ctor() { probeDistance = 0.7f; }
    void Update();
    bool TryStart() override { return false; }
    bool UpdateState() override;
    void Enter() override;
    void Exit() override;
    // No clinging for the seconds; a running cling ends at its next update.
    void Release(float seconds);
    bool get_WallOnLeft() const { return wallOnLeft; }

    // Grounded, released, or rising faster than 0.57.
    bool ShouldRelease();
    bool IsSteeringAway(bool wallOnRight);
    // Both rays cast from outside toward the hero find a solid collider of another live body.
    bool HasWall(bool wallOnRight);

    static constexpr float kFallCap = 5.7f;

    float probeDistance;
    int32_t clingAnimation;
    bool wallOnLeft;
    float releaseUntil;
    Ref<MoveTargetState> walk;
    float enterTime;

private:
    Ref<RederEngine::Rigidbody2D> Body();
};

class WallSlideState final : public PrioritizedState
{
    REDER_CLASS(WallSlideState, PrioritizedState);
    void ctor();
    void Update();
    bool TryStart() override { return false; }
    bool UpdateState() override;
    void Enter() override;
    void Exit() override;

    // Solid ground just ahead at both probe heights, on the negative x side when asked.
    bool WallAhead(bool towardNegativeX);
    bool SteersAway(bool facingPositiveX);
    Ref<RederEngine::Transform> get_Model();
    Ref<CharacterBody> get_CharacterBody();
    Ref<RederEngine::Rigidbody2D> get_Rigidbody();

    static constexpr float kRegrabDelay = 0.15f;

    float maxLift;
    float wallPush;
    float probeAhead;
    float slideSpeed;
    float pushOffImpulse;
    int32_t slideAnimState;
    Ref<MoveTargetState> walk;
    float regrabTime;
};
