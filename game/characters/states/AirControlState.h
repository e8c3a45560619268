// Slowed falling with steering in the air: the plain air-control state, the chain of wing flaps
// built on it, and the single air strike with a hitbox window.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/characters/states/PrioritizedState.h"

class AnimStatePlayer;
class CreatureBehaviour;
class WalkToState;

class AirControlState : public PrioritizedState
{
    REDER_CLASS(AirControlState, PrioritizedState);

    void ctor();
    void Enter() override;
    bool TryStart() override { return false; }
    bool UpdateState() override;
    void RestoreGravityIfRising();
    void RestoreOnExit();
    void SteerInAir();

    // Its walking speed and acceleration, times 0.3, steer in the air.
    Ref<CreatureBehaviour> groundControl;
    Ref<WalkToState> walkTarget;
    RederEngine::Vector2 savedVelocity;
    float savedGravityScale; // negative: nothing saved
    float gravityFactor;
    bool faceMovement;
};
