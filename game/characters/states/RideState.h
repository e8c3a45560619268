// RideState: one character rides another. The rider mounts a mount (the mount's state component),
// takes over its physics layer, may share its health, steers it with two values from wiring or
// input, forwards action buttons to the mount's receivers and relays damage to it. While riding
// the component is enabled and its update steers.
#pragma once
#include "api/core/AnimationCurve.h"
#include "api/core/math/Vector3.h"
#include "api/physics2d/Collision2D.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/characters/states/CharacterState.h"
#include "game/session/wiring/IInputReceiver.h"

class DamageSource;
class HealthMeter;
class HealthChangedHandler;
class MoveTargetState;
class PoseRendererLink;

// A mount's action for a button of its rider.
class IRideActionReceiver
{
    REDER_INTERFACE(IRideActionReceiver);
    virtual bool PerformAction() = 0;
};

class RideState : public CharacterState, public IInputReceiver
{
    REDER_CLASS(RideState, CharacterState);
    static constexpr int32_t kSteerByWalk = 1;
    static constexpr int32_t kInputSteersX = 2;
    static constexpr int32_t kInputSteersY = 4;
    static constexpr int32_t kShareHealth = 8;
    static constexpr float kRemountDelay = 0.3f;

    void ctor();
    bool TryStart() override { return false; }
    bool UpdateState() override;
    int32_t get_Priority() override { return priority; }
    void set_Priority(int32_t value) override { priority = value; }

    virtual bool Mount(Ref<CharacterState> mountState, Ref<System::ActionOf<float>> onDamage);
    virtual void Dismount();
    // 0 steers x with flag 2, 1 steers y with flag 4.
    Ref<System::Object> HandleInput(int32_t inputId, Ref<System::Object> value) override;
    void SetMountAnimState(float value);
    bool PressAction(int32_t button);
    void RelayHit(bool flag);
    void RelayKill();
    void RelayKillByCollision(Ref<RederEngine::Collision2D> collision, bool flag);
    void RelayDamage(Ref<DamageSource> source);
    bool HasFlag(int32_t bits) const { return (flags & bits) != 0; }
    void SetFlag(int32_t bits, bool on) { flags = on ? (flags | bits) : (flags & ~bits); }
    RederEngine::Vector3 get_SeatOffset() const { return seatOffset; }
    void set_SeatOffset(RederEngine::Vector3 value) { seatOffset = value; }
    RederEngine::Vector3 get_DismountOffset() const { return dismountOffset; }
    // The seat (green) and the dismount point (yellow) on the model.
    void OnDrawGizmos();
    void set_DismountOffset(RederEngine::Vector3 value) { dismountOffset = value; }
    // Steers while riding.
    void Update();

    int32_t priority;
    Ref<System::ActionOf<float>> damageCallback;
    RederEngine::Vector3 seatOffset;
    RederEngine::Vector3 dismountOffset;
    float steerX;
    float steerY;
    int32_t flags;
    int32_t mountAnimState;
    Ref<PoseRendererLink> poseLink;
    Ref<RederEngine::Component> layerObject;
    Ref<CharacterState> mount;
    Ref<MoveTargetState> mover;
    Ref<System::Array<System::Object>> actionReceivers;
    float changeTime;
    int32_t savedLayer;
    Ref<HealthChangedHandler> healthShare;

protected:
    Ref<RederEngine::GameObject> get_LayerTarget();
    void Relay(float amount);
};

// A ride whose two steering inputs pass through response curves (entry 0 for x, 1 for y) first.
class CurvedRideState final : public RideState
{
    REDER_CLASS(CurvedRideState, RideState);

    void ctor() { RideState::ctor(); }
    // Loaded curves are checked before the first input.
    void Start() override { EnsureCurves(); }
    // Exactly two curves: missing ones become the straight line through (-1, -1) and (1, 1).
    void EnsureCurves();
    static Ref<RederEngine::AnimationCurve> CreateDefaultCurve();
    // Ids other than 0 and 1 have no curve: an index error.
    Ref<System::Object> HandleInput(int32_t inputId, Ref<System::Object> value) override;

    Ref<System::Array<RederEngine::AnimationCurve>> curves;
};
