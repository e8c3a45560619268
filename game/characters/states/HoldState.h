#pragma once
#include "api/core/math/Vector3.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/characters/states/PrioritizedState.h"
#include "game/characters/states/WalkArgs.h"
#include "game/characters/states/ClingState.h"
#include "game/session/wiring/IInputReceiver.h"

class HoldState;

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

class HomingFlyerState final : public CharacterState, public IInputReceiver
{
    REDER_CLASS(HomingFlyerState, CharacterState);
    void ctor() { turnSpeed = 30.0f; }
    void Start() override;
    bool TryStart() override { return prey->get_Count() > 0; }
    bool UpdateState() override;
    // 1 clears the contacts, 2 adds the collider's body as prey, 3 removes it, others add a contact.
    Ref<System::Object> HandleInput(int32_t inputId, Ref<System::Object> value) override;
    // False once arrived.
    bool MoveTo(RederEngine::Vector3 point);

    float turnSpeed;
    Ref<System::Collections::Generic::List<RederEngine::Rigidbody2D>> prey;
    Ref<System::Collections::Generic::List<RederEngine::Collider2D>> contacts;
    RederEngine::Vector3 home;
};
