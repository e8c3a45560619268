// Clinging to a carrier: the state, the carrier's release event and what can carry a character.
#pragma once
#include "api/core/math/Vector3.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/characters/states/CharacterState.h"

class HoldState;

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
