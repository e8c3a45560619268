// States off the plain ground besides flight: resting on or under a surface until a target shows
// up, being carried by a holdable object, and flying toward prey by turning and thrusting.
#pragma once
#include "api/core/math/Vector3.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/characters/states/PrioritizedState.h"
#include "game/characters/states/WalkArgs.h"

class ClingState final : public CharacterState
{
    REDER_CLASS(ClingState, CharacterState);
    void ctor();
    bool TryStart() override;
    bool UpdateState() override;
    void Exit() override;
    void SwapGravity();

    float otherGravityScale;
    int32_t clingAnimState;
    Ref<CharacterState> watchState;
    int32_t probeMask;
    float probeLength;
    bool swapped;
};

class HoldState;

// The carrier lets go; the component is the carrier.
class HoldReleaseHandler final : public DelegateOf<HoldReleaseHandler, void(Ref<RederEngine::Component>)>
{
    REDER_CLASS(HoldReleaseHandler, System::MulticastDelegate);
};

// The objects that can carry a character.
class Holdable
{
    REDER_INTERFACE(Holdable);
    virtual Ref<RederEngine::Rigidbody2D> GetBody() = 0;
    virtual RederEngine::Vector3 GetAttachOffset() = 0;
    virtual RederEngine::Vector3 GetDetachOffset() = 0;
    virtual Ref<RederEngine::Transform> GetHoldTransform() = 0;
    virtual bool TryGrab(Ref<HoldState> holder, Ref<HoldReleaseHandler> release) = 0;
    virtual void Release() = 0;
    virtual void SetAxis(int32_t axis, float value) = 0;
    virtual bool SetMode(int32_t mode) = 0;
};

class ReleaseFilter final : public DelegateOf<ReleaseFilter, bool(Ref<RederEngine::Component>)>
{
    REDER_CLASS(ReleaseFilter, System::MulticastDelegate);
};

class HoldState final : public PrioritizedState
{
    REDER_CLASS(HoldState, PrioritizedState);
    bool TryStart() override { return false; }
    bool UpdateState() override { return IsHolding(); }
    void Exit() override;
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider);
    void Attach(Ref<Holdable> holdable);
    void Detach();
    bool IsHolding() { return held.Get() != nullptr; }
    bool HandleCommand(WalkArgs command);
    void OnReleased(Ref<RederEngine::Component> component);

    int32_t grabLayer;
    Ref<Holdable> held;
    Ref<ReleaseFilter> releaseFilter;
};

class HomingFlyerState final : public CharacterState
{
    REDER_CLASS(HomingFlyerState, CharacterState);
    void ctor() { turnSpeed = 30.0f; }
    void Start() override;
    bool TryStart() override { return prey->get_Count() > 0; }
    bool UpdateState() override;
    // 1 clears the contacts, 2 adds the collider's body as prey, 3 removes it, others add a contact.
    void HandleInput(int32_t inputId, Ref<RederEngine::Collider2D> collider);
    // False once arrived.
    bool MoveTo(RederEngine::Vector3 point);

    float turnSpeed;
    Ref<System::Collections::Generic::List<RederEngine::Rigidbody2D>> prey;
    Ref<System::Collections::Generic::List<RederEngine::Collider2D>> contacts;
    RederEngine::Vector3 home;
};
