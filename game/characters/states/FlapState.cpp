#include "game/characters/states/FlapState.h"

#include "game/characters/core/CreatureBehaviour.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include <algorithm>
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;

namespace
{
Ref<RederEngine::Rigidbody2D> BodyOf(Ref<Character> character)
{
    return character->body->get_Body();
}
} // namespace
void FlapState::ctor()
{
    AirControlState::ctor();
    onFlap = New<FlapEvent>();
    onEnd = New<RederEngine::Events::RederEvent>();
}

void FlapState::Start()
{
    if (parts.Get() == nullptr)
        return;
    for (int32_t i = 0; i < parts->get_Length(); ++i)
        if (Object::OperatorBool((*parts)[i]->component))
            (*parts)[i]->component->set_enabled(false);
}

bool FlapState::TryActivate()
{
    if (IsActive())
    {
        if (extraFlaps + flapIndex >= parts->get_Length() - 1)
            return false;
        extraFlaps += 1;
        return true;
    }
    if (!character->CanInterrupt(priority))
        return false;
    character->SetState(this);
    return true;
}

void FlapState::Enter()
{
    extraFlaps = 0;
    flapIndex = 0;
    character->get_AnimStatePlayer()->Play(-1);
    character->body->animate = false;
    StartFlap();
    AirControlState::Enter();
}

void FlapState::StartFlap()
{
    Ref<PoseAnimStatePlayer> player = Cast<PoseAnimStatePlayer>(character->get_AnimStatePlayer());
    if (!player)
        ThrowNew<System::InvalidCastException>();
    Ref<WeightedPicker> state = (*player->animStates)[flapPoseState];
    const int32_t variants = state->entries.Get() == nullptr ? 0 : state->entries->get_Length();
    player->PlayVariantAt(flapPoseState, variants > 0 ? flapIndex % variants : flapIndex);
    flapLength = player->get_StateLength() - 0.025f;
    elapsed = 0.0f;
    if (onFlap)
        onFlap->Invoke(flapIndex);
}

void FlapState::SwitchPart(bool on)
{
    Ref<RederEngine::Behaviour> component = (*parts)[flapIndex]->component;
    if (Object::OperatorBool(component))
        component->set_enabled(on);
}

bool FlapState::UpdateState()
{
    RestoreGravityIfRising();
    const float previous = elapsed;
    elapsed += Time::get_deltaTime();
    if (elapsed > flapLength)
    {
        if (extraFlaps <= 0)
        {
            Exit();
            return false;
        }
        SwitchPart(false);
        extraFlaps -= 1;
        flapIndex += 1;
        StartFlap();
        return true;
    }
    Ref<FlapPart> part = (*parts)[flapIndex];
    if (Object::OperatorBool(part->component))
    {
        if (part->component->get_enabled() && elapsed > part->start + part->duration)
            part->component->set_enabled(false);
        else if (!part->component->get_enabled() && previous <= part->start && part->start < elapsed)
        {
            BodyOf(character)->WakeUp();
            part->component->set_enabled(true);
        }
    }
    SteerInAir();
    return true;
}

void FlapState::Exit()
{
    SwitchPart(false);
    character->body->PlayState(0);
    character->body->animate = true;
    RestoreOnExit();
    if (onEnd)
        onEnd->Invoke();
}

bool HitboxAttackState::TryActivate()
{
    if (!character->CanInterrupt(priority))
        return false;
    character->SetState(this);
    return true;
}

Ref<AnimStatePlayer> HitboxAttackState::get_AnimStatePlayer()
{
    return character->get_AnimStatePlayer();
}

void HitboxAttackState::Enter()
{
    Ref<AnimStatePlayer> player = get_AnimStatePlayer();
    player->Play(attackAnimState);
    attackLength = player->get_StateLength();
    if (player->GetCurrentState()->mode != 4) // a sequence state ends exactly at its length
        attackLength -= 0.025f;
    elapsed = 0.0f;
    character->body->animate = false;
    AirControlState::Enter();
}

bool HitboxAttackState::UpdateState()
{
    RestoreGravityIfRising();
    const float previous = elapsed;
    elapsed += Time::get_deltaTime();
    if (elapsed > attackLength)
    {
        Exit();
        return false;
    }
    if (hitbox->get_enabled())
    {
        if (elapsed > hitboxStart + hitboxDuration)
            HitboxOff();
    }
    else if (previous <= hitboxStart && hitboxStart < elapsed)
        HitboxOn();
    SteerInAir();
    return true;
}

void HitboxAttackState::HitboxOn()
{
    BodyOf(character)->WakeUp();
    hitbox->set_enabled(true);
}

void HitboxAttackState::HitboxOff()
{
    hitbox->set_enabled(false);
}

void HitboxAttackState::Exit()
{
    HitboxOff();
    character->body->animate = true;
    character->body->PlayState(0);
    RestoreOnExit();
}

Ref<FlapPart> HitboxAttackState::get_Window()
{
    Ref<FlapPart> window = New<FlapPart>();
    window->component = hitbox;
    window->start = hitboxStart;
    window->duration = hitboxDuration;
    return window;
}

void HitboxAttackState::set_Window(Ref<FlapPart> window)
{
    hitbox = window->component;
    hitboxStart = window->start;
    hitboxDuration = window->duration;
}

REDER_CLASS_BEGIN(FlapPart, "", "FlapPart")
    REDER_FIELD(component);
    REDER_FIELD(start);
    REDER_FIELD(duration);
REDER_CLASS_END()
REDER_CLASS_BEGIN(FlapEvent, "", "FlapEvent")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
REDER_CLASS_BEGIN(FlapState, "", "FlapState")
    REDER_FIELD(flapPoseState);
    REDER_FIELD(parts);
    REDER_FIELD(extraFlaps);
    REDER_FIELD(flapIndex);
    REDER_FIELD(flapLength);
    REDER_FIELD(elapsed);
    REDER_FIELD(onFlap);
    REDER_FIELD(onEnd);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartFlap);
REDER_CLASS_END()
REDER_CLASS_BEGIN(HitboxAttackState, "", "HitboxAttackState")
    REDER_FIELD(hitbox);
    REDER_FIELD(attackAnimState);
    REDER_FIELD(hitboxStart);
    REDER_FIELD(hitboxDuration);
    REDER_FIELD(elapsed);
    REDER_FIELD(attackLength);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(HitboxOn);
    REDER_METHOD(HitboxOff);
    REDER_METHOD(get_AnimStatePlayer);
    REDER_METHOD(get_Window);
    REDER_METHOD(set_Window);
REDER_CLASS_END()
