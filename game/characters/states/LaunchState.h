// LaunchState: the gate through which a launching piece (or the air jump) throws the hero. It
// takes the character by priority, sets the launch velocity at once (the standard jump height
// above the launch point, the launcher's own motion carried along, capped sideways and upward)
// and drops out at its first update so that the air state carries the flight.
#pragma once
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/characters/states/PrioritizedState.h"

class AirArcState;
class MoveTargetState;
class MushroomPiece;
class Rope;
class RopeClimber;

class LaunchedHandler final : public DelegateOf<LaunchedHandler, void(Ref<MushroomPiece>)>
{
    REDER_CLASS(LaunchedHandler, System::MulticastDelegate);
};

class LaunchState final : public PrioritizedState
{
    REDER_CLASS(LaunchState, PrioritizedState);

    static constexpr float kMinInterval = 0.15f;
    static constexpr float kFiredWindow = 0.25f;

    void ctor();
    bool TryStart() override { return false; }
    bool UpdateState() override { return false; }
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider);
    void Launch(Ref<MushroomPiece> launcher);
    Ref<RederEngine::Rigidbody2D> get_Body();

    float lastLaunchTime;
    Ref<LaunchedHandler> launched;
    float horizontalFactor;
    float verticalFactor;
};

// A gate on a rope handle: the handle clamps onto a rope only while the player's command lets it
// (no command, a gentle steer, or a body target on a link of that rope).
class RopeGateState final : public PrioritizedState
{
    REDER_CLASS(RopeGateState, PrioritizedState);

    void Start() override;
    bool TryStart() override { return false; }
    bool UpdateState() override { return false; }
    Ref<MoveTargetState> get_Walk();
    bool AcceptsRope(Ref<Rope> rope);

    Ref<AirArcState> commandSource;
    Ref<RopeClimber> handle;
};
