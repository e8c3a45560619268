// Off the ground after a jump or a fall: the jump animation is frozen and scrubbed by the vertical
// velocity, the body steers through the walk state, and landing ends the state. The hero's air
// state adds a take-off animation, a re-entry animation and no steering while flung sideways.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/characters/states/CharacterState.h"
#include "api/core/math/Vector2.h"
#include "game/session/wiring/IInputReceiver.h"

class AnimStatePlayer;
class CharacterBody;
class MoveTargetState;
class PoseAnimStatePlayer;

// 0: began within two frames of leaving the ground; 1: landed.
class AirEventHandler final : public DelegateOf<AirEventHandler, void(int32_t)>
{
    REDER_CLASS(AirEventHandler, System::MulticastDelegate);
};

class AirArcState : public CharacterState, public IInputReceiver
{
    REDER_CLASS(AirArcState, CharacterState);

    static constexpr int32_t kForwardOnly = 1;

    bool TryStart() override;
    void Enter() override;
    bool UpdateState() override;
    int32_t get_Priority() override { return priority; }
    void set_Priority(int32_t value) override { priority = value; }
    virtual void Steer(RederEngine::Vector2 point);

    void Begin();
    void UpdateArcAnimation();
    bool HasFlag(int32_t bits) const { return (flags & bits) != 0; }
    // 1: jump to the boxed point (the flight time); others: from the ground, straight up at the
    // boxed speed.
    Ref<System::Object> HandleInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<CharacterBody> get_CharacterBody();
    Ref<AnimStatePlayer> get_StatePlayer();

    int32_t jumpAnimState;
    int32_t flags;
    Ref<MoveTargetState> walk;
    float airSpeed;
    float airAcceleration;
    bool steerStarted;
    Ref<System::Object> animName;
    float startVerticalSpeed;
    RederEngine::Vector2 velocity;
    RederEngine::Vector2 startPosition;
    Ref<AirEventHandler> airEvent;
    int32_t priority;
};

class HeroAirState final : public AirArcState
{
    REDER_CLASS(HeroAirState, AirArcState);

    void ctor() { jumpAnimation = -1; }
    void Enter() override;
    bool UpdateState() override;
    void Exit() override;
    void Steer(RederEngine::Vector2 point) override;
    Ref<PoseAnimStatePlayer> get_PosePlayer();

    int32_t reentryAnimState;
    int32_t jumpAnimation; // -1: none; consumed by the next Enter
    float lastUpdateTime;
};
