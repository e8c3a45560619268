#include "game/characters/states/DeviceState.h"

#include "game/characters/body/CharacterBody.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/characters/states/AirArcState.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <algorithm>
#include <cmath>

#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/services/audio/SoundKit.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/ropes/Rope.h"
#include "game/characters/ropes/RopeClimber.h"
#include "game/characters/ropes/RopeKind.h"
#include "game/characters/states/MoveTargetState.h"

using RederEngine::Object;
using RederEngine::Time;

void DeviceState::ctor()
{
    releaseCooldown = 0.3f;
    verticalAnimationSet = -1;
}

void DeviceState::Start()
{
    if (!Object::OperatorBool(handle) || !Object::OperatorBool(commandSource))
        return;
    Ref<DeviceState> self = this;
    handle->ropeFilter = RopeFilter::FromLambda([self](Ref<Rope> rope) { return self->KeepHolding(rope); });
}

Ref<RederEngine::Rigidbody2D> DeviceState::Body()
{
    return character->body->get_PhysicsBody()->get_Rigidbody();
}

void DeviceState::Enter()
{
    character->get_AnimStatePlayer()->Play(-1);
    SetHolding(true);
    character->body->set_AlignToGround(false);
}

void DeviceState::Exit()
{
    if (handle->get_Attached())
        handle->ReleaseWithCooldown(releaseCooldown);
    SetHolding(false);
    character->body->set_AlignToGround(true);
}

void DeviceState::Release()
{
    handle->ReleaseWithCooldown(releaseCooldown);
}

bool DeviceState::get_RopeIsVertical()
{
    return !handle->get_IsSideways();
}

void DeviceState::SetHolding(bool on)
{
    if (holdingChanged)
        holdingChanged->Invoke(on);
    Ref<RederEngine::Rigidbody2D> body = Body();
    const int32_t constraints = static_cast<int32_t>(body->get_constraints());
    constexpr int32_t kFrozenRotation = static_cast<int32_t>(RederEngine::RigidbodyConstraints2D::FreezeRotation);
    if (on)
    {
        savedAngularDrag = body->get_angularDrag();
        body->set_angularDrag(std::max(20.0f, savedAngularDrag));
        body->set_constraints(static_cast<RederEngine::RigidbodyConstraints2D>(constraints & ~kFrozenRotation));
    }
    else
    {
        body->set_constraints(static_cast<RederEngine::RigidbodyConstraints2D>(constraints | kFrozenRotation));
        body->set_angularDrag(savedAngularDrag);
    }
}

bool DeviceState::UpdateState()
{
    Ref<Rope> rope = handle->get_Attached() ? handle->get_Rope() : nullptr;
    if (Object::OperatorBool(rope) && UpdateSound(rope) && Drive())
        return true;
    Exit();
    return false;
}

bool DeviceState::UpdateSound(Ref<Rope> rope)
{
    if (!KeepHolding(rope))
        return false;
    // The rope kinds are the ropes' registry: each kind carries its sound switch state.
    Ref<RopeKind> kind = rope->FindKind();
    Ref<PoseMeshRenderer> target = As<PoseMeshRenderer>(get_PoseTarget());
    Ref<RederEngine::GameObject> soundObject = Object::OperatorBool(target) ? target->get_gameObject() : character->get_gameObject();
    AkSoundEngine::SetSwitch(ropeSwitchGroup, kind ? kind->soundSwitch : 0u, soundObject);
    return true;
}

bool DeviceState::KeepHolding(Ref<Rope> rope)
{
    Ref<MoveTargetState> walk = commandSource->walk;
    const WalkArgs command = walk->get_Target();
    if (!walk->IsSteering() && !walk->HasTarget())
        return EnsureActive();
    if (walk->IsSteering())
    {
        if (character->body->get_PhysicsBody()->get_IsGrounded() && std::fabs(command.point.x) > 0.5f)
            return false;
        return EnsureActive();
    }
    if (command.kind == 0)
        return Object::OperatorBool(command.get_TargetBody()) && rope->IndexOfLinkBody(command.get_TargetBody()) >= 0 && EnsureActive();
    return false;
}

bool DeviceState::EnsureActive()
{
    return IsActive() || character->TryChangeState(this);
}

bool DeviceState::Drive()
{
    Ref<MoveTargetState> walk = commandSource->walk;
    // The hand's motor runs at most the climber's speed factor.
    const float maxSpeed = static_cast<float>(handle->climbSpeedFactor);
    int32_t variant = kMoving;
    const WalkArgs command = walk->get_Target();
    if (walk->IsSteering())
    {
        const float x = command.point.x;
        if (std::fabs(x) > 0.5f && character->body->get_PhysicsBody()->get_IsGrounded())
            return false;
        const float s = handle->Climb(x, command.point.y);
        if (!handle->get_IsSideways())
        {
            if (std::fabs(s) > 0.1f * maxSpeed)
                FaceAlong(handle->get_IsUpwardOrLeft() != (s > 0.0f) ? -10.0f : 10.0f);
        }
        else if (x < -0.1f)
            FaceAlong(-10.0f);
        else if (x > 0.1f)
            FaceAlong(10.0f);
        else
            variant = kNeutralMoving;
    }
    else if (command.kind == 0 && walk->HasTarget())
    {
        const int32_t n = command.linkIndex;
        float input = 0.0f;
        if (n < handle->get_LinkIndex())
            input = -1.0f;
        else if (n > handle->get_LinkIndex())
            input = 1.0f;
        else
            walk->ClearTarget();
        handle->Climb(0.0f, input);
    }
    const int32_t set = handle->get_IsSideways() ? horizontalAnimationSet : verticalAnimationSet;
    // Without a hanging animation set (the default -1) the hero hangs in the pose he has.
    Ref<System::Array<WeightedPicker>> sets = character->get_AnimStatePlayer()->animStates;
    if (set < 0 || !sets || set >= sets->get_Length())
        return true;
    const float u = handle->hand->get_velocity().x;
    if (std::fabs(u) < 0.1f * maxSpeed)
    {
        PlayVariant(set, variant + 1, 1.0f);
        return true;
    }
    const float clamped = std::clamp(u, -maxSpeed, maxSpeed);
    const bool backwards = handle->get_IsSideways() && (clamped < 0.0f) != handle->get_IsUpwardOrLeft();
    PlayMoving(GetVariant(set, variant), std::fabs(clamped), backwards);
    return true;
}

namespace
{
// The play modes a reversed rope range swaps.
constexpr int32_t kForwardLoop = 1;
constexpr int32_t kReversedLoop = 7;
} // namespace

void DeviceState::PlayMoving(Ref<WeightedEntry> entry, float speedFactor, bool backwards)
{
    Ref<IPoseAnimator> target = get_PoseTarget();
    Ref<FrameRange> range = New<FrameRange>(target->GetRange(entry->value));
    if (backwards && range->mode == kForwardLoop)
    {
        // Moving the other way plays the forward loop backwards, one frame in.
        range->mode = kReversedLoop;
        ++range->first;
    }
    Ref<PosePlayEntry> current = target->get_CurrentEntry();
    if (!current || !range->Equals(current->range.Get()))
    {
        current = target->Play(entry->value);
        current->range->mode = range->mode;
        current->range->first = range->first;
        current->range->last = range->last;
    }
    current->range->speed = entry->speed * speedFactor;
}

Ref<IPoseAnimator> DeviceState::get_PoseTarget()
{
    // A character drawn without a pose player has no pose target: the rope's sound goes on its own object.
    Ref<PoseAnimStatePlayer> player = As<PoseAnimStatePlayer>(character->get_AnimStatePlayer());
    return player ? player->get_PoseTarget() : nullptr;
}

void DeviceState::FaceAlong(float direction)
{
    Ref<RederEngine::Rigidbody2D> hand = handle->hand;
    const float rotation = hand->get_rotation();
    if (!character->FaceDirection(direction))
        return;
    hand->set_rotation(rotation);
    // The turned body is locked to the link's angle again.
    handle->UpdateOrientationNow();
}

void DeviceState::PlayVariant(int32_t set, int32_t variant, float speedFactor)
{
    Ref<WeightedEntry> entry = GetVariant(set, variant);
    Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
    if (player->get_CurrentAnimation() != entry->value)
        player->PlayAnimation(entry->value);
    player->set_Speed(entry->speed * speedFactor);
}

Ref<WeightedEntry> DeviceState::GetVariant(int32_t set, int32_t variant)
{
    return (*(*character->get_AnimStatePlayer()->animStates)[set]->entries)[variant];
}

REDER_CLASS_BEGIN(HeroAppearance, "", "HeroAppearance")
    REDER_FIELD(front);
    REDER_FIELD(back);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DeviceState, "", "DeviceState")
    REDER_FIELD(commandSource);
    REDER_FIELD(releaseCooldown);
    REDER_FIELD(horizontalAnimationSet);
    REDER_FIELD(verticalAnimationSet);
    REDER_FIELD_ACCESS(savedAngularDrag, kFieldPrivate);
    REDER_FIELD(appearance);
    REDER_FIELD(handle);
    REDER_FIELD(holdingChanged);
    REDER_FIELD(allowJumpOff);
    REDER_FIELD(ropeSwitchGroup);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Release);
    REDER_METHOD(get_RopeIsVertical);
    REDER_METHOD(SetHolding);
    REDER_METHOD(KeepHolding);
    REDER_METHOD(EnsureActive);
    REDER_METHOD(UpdateSound);
    REDER_METHOD(Drive);
    REDER_METHOD(FaceAlong);
    REDER_METHOD(PlayVariant);
    REDER_METHOD(GetVariant);
REDER_CLASS_END()
