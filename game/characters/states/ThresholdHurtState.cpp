#include "game/characters/states/ThresholdHurtState.h"

#include "game/characters/core/Character.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/services/audio/SoundKit.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/body/DamageSource.h"
#include "game/characters/core/MarkingForceZone.h"
#include "game/session/config/GameConfig.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/framework/kinds/HitInfo.h"
#include "game/session/progress/StatAchievements.h"
#include "game/characters/body/HealthMeter.h"

using RederEngine::Object;
using RederEngine::Time;

void ThresholdHurtState::ctor()
{
    elementIndex = -1;
    resumeVelocity = -1.0f;
    priority = 2;
}

void ThresholdHurtState::Start()
{
    elementIndex = -1;
    Ref<PoseMeshRenderer> renderer = get_PoseRenderer();
    if (Object::OperatorBool(renderer) && renderer->states)
    {
        Ref<PoseMeshRenderer::ElementState> named = renderer->FindState(elementName);
        for (int32_t i = 0; named && i < renderer->states->get_Length(); ++i)
            if ((*renderer->states)[i].Get() == named.Get())
            {
                elementIndex = i;
                break;
            }
    }
    if (Object::OperatorBool(flash))
        flash->set_enabled(false);
    Ref<ThresholdHurtState> self = this;
    character->health->add_Changed(HealthChangedHandler::FromLambda([self](Ref<HealthMeter> health, float previous) {
        self->OnHealthChanged(health, previous);
    }));
}

void ThresholdHurtState::OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider)
{
    if (Time::get_time() - lastHitTime < kContactInterval)
        return;
    const bool running = Object::OperatorEquals(character->get_CurrentState(), this);
    if (!running && !character->CanInterrupt(priority))
        return;
    if (collider->get_gameObject()->get_layer() != ObjectKindTable::kDamageSourceLayer)
        return;
    Ref<DamageSource> source = collider->GetComponent<DamageSource>();
    if (!Object::OperatorBool(source) || !ObjectKindTable::get_Instance()->Relates(source->get_Kind(), character->kind))
        return;
    Ref<RederEngine::Rigidbody2D> body = Object::OperatorBool(character->body) ? character->body->get_Body() : nullptr;
    source->OnHit(New<HitInfo>(character->kind, body));
    RememberState();
    ApplyHit(collider, source);
}

bool ThresholdHurtState::TakeHit(Ref<RederEngine::Collider2D> collider, Ref<DamageSource> source)
{
    if (!character->CanInterrupt(priority))
        return false;
    RememberState();
    ApplyHit(collider, source);
    return true;
}

void ThresholdHurtState::TakeHitForced(Ref<RederEngine::Collider2D> collider, Ref<DamageSource> source)
{
    if (character->IsDead())
        return;
    RememberState();
    character->StopState();
    ApplyHit(collider, source);
}

void ThresholdHurtState::RememberState()
{
    previousState = character->get_CurrentState();
}

void ThresholdHurtState::ApplyHit(Ref<RederEngine::Collider2D> collider, Ref<DamageSource> source)
{
    Ref<HealthMeter> health = character->health;
    health->set_value(health->get_value() - source->get_Damage());
    if (onHit)
        onHit->Invoke(collider, source);
    ReportKill(source);
}

void ThresholdHurtState::ReportKill(Ref<DamageSource> source)
{
    // The kill statistics count only once the game's statistics asset is loaded.
    Ref<StatAchievements> stats = StatAchievements::get_Instance();
    if (!character->IsDead() || !stats)
        return;
    stats->BeginUpdate();
    if (RederEngine::Object::OperatorBool(previousState) && NameStartsWith(previousState->get_gameObject(), kKillStatePrefix))
        stats->AddToStat(1, 1.0f);
    if (source)
    {
        Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
        Ref<ObjectKindTable> kinds = ObjectKindTable::get_Instance();
        if (config && kinds && kinds->Relates(source->get_Kind(), config->killStatisticsKind) && RecentContactRegistry::WasMarkedRecently(character))
            stats->AddToStat(0, 1.0f);
        Ref<RederEngine::GameObject> sourceObject = source->get_gameObject();
        if (NameStartsWith(sourceObject, kKillSourcePrefixes[0]))
            stats->AddToStat(2, 1.0f);
        else if (NameStartsWith(sourceObject, kKillSourcePrefixes[1]))
            stats->AddToStat(3, 1.0f);
        else if (NameStartsWith(sourceObject, kKillSourcePrefixes[2]))
            stats->AddToStat(4, 1.0f);
    }
    stats->EndUpdate();
}

bool ThresholdHurtState::NameStartsWith(Ref<RederEngine::GameObject> object, const char* prefix)
{
    return object->get_name()->StartsWith(Str(prefix));
}

void ThresholdHurtState::OnHealthChanged(Ref<HealthMeter> health, float previous)
{
    const float current = health->get_value();
    if (current >= previous)
        return;
    damageSinceStagger += previous - current;
    lastHitTime = Time::get_time();
    if (character->IsDead())
    {
        Die();
        return;
    }
    if (damageSinceStagger <= staggerThreshold)
    {
        if (Object::OperatorBool(flash))
        {
            flash->set_enabled(false);
            flash->set_enabled(true);
        }
        return;
    }
    Stagger();
}

void ThresholdHurtState::Stagger()
{
    damageSinceStagger = 0.0f;
    // Read before the state change, which ends the walk.
    Ref<CreatureBehaviour> body = character->body;
    resumeVelocity = body->get_IsWalking() ? body->get_Velocity() : std::numeric_limits<float>::quiet_NaN();
    character->SetState(this);
    Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
    player->Play(hurtAnimState);
    remaining = player->get_StateLength();
    Ref<RederEngine::Rigidbody2D> rigidbody = body->get_BodyIfAlive();
    if (Object::OperatorBool(rigidbody))
        rigidbody->set_velocity({0.0f, 0.0f});
}

void ThresholdHurtState::Die()
{
    character->SetState(this);
    Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
    player->Play(-1);
    Ref<WeightedPicker> death = (*player->animStates)[deathAnimState];
    Ref<PoseAnimStatePlayer> pose = get_PoseStatePlayer();
    if (Object::OperatorBool(pose) && death->entries && death->entries->get_Length() == 2)
    {
        // Two parts: the fall, then the lying pose queued behind it; the corpse sinks afterwards.
        Ref<IPoseAnimator> target = pose->get_PoseTarget();
        Ref<WeightedEntry> first = (*death->entries)[0];
        Ref<WeightedEntry> second = (*death->entries)[1];
        target->Play(first->value, 0)->range->speed = first->speed;
        target->Enqueue(second->value)->range->speed = second->speed;
        corpseHold = player->get_StateLength();
        remaining = corpseHold + kSinkSeconds;
    }
    else
    {
        player->Play(deathAnimState);
        corpseHold = remaining = player->get_StateLength();
    }
    Ref<RederEngine::Rigidbody2D> rigidbody = character->body->get_BodyIfAlive();
    if (Object::OperatorBool(rigidbody))
        rigidbody->set_simulated(false);
}

bool ThresholdHurtState::UpdateState()
{
    const float dt = Time::get_deltaTime();
    remaining -= dt;
    if (!character->IsDead())
    {
        if (remaining <= 0.0f)
        {
            Exit();
            if (std::isnan(resumeVelocity))
                character->body->PlayState(0);
            else
                character->body->Walk(-1, resumeVelocity);
        }
        return remaining > 0.0f;
    }
    if (corpseHold > 0.0f)
        corpseHold -= dt;
    else
    {
        sinkSpeed += RederEngine::Physics2D::get_gravity().y * dt;
        Ref<RederEngine::Transform> model = character->get_Model();
        RederEngine::Vector3 p = model->get_localPosition();
        p.y += sinkSpeed * dt;
        model->set_localPosition(p);
    }
    if (remaining <= 0.0f)
        character->DestroySelf();
    return true;
}

int32_t ThresholdHurtState::GetCharacterKind()
{
    return character->kind;
}

void ThresholdHurtState::ResetBody()
{
    OnFeedback();
    Ref<RederEngine::Rigidbody2D> rigidbody = character->body->get_BodyIfAlive();
    if (!Object::OperatorBool(rigidbody))
        return;
    rigidbody->set_simulated(false);
    rigidbody->set_simulated(true);
}

Ref<PoseAnimStatePlayer> ThresholdHurtState::get_PoseStatePlayer()
{
    return As<PoseAnimStatePlayer>(character->get_AnimStatePlayer());
}

Ref<PoseMeshRenderer> ThresholdHurtState::get_PoseRenderer()
{
    Ref<PoseAnimStatePlayer> player = get_PoseStatePlayer();
    if (!Object::OperatorBool(player))
        return nullptr;
    return As<PoseMeshRenderer>(player->get_PoseTarget());
}

void ThresholdHurtState::UpdateElementVisibility()
{
    if (elementIndex < 0)
        return;
    Ref<PoseMeshRenderer> renderer = get_PoseRenderer();
    if (Object::OperatorBool(renderer))
        renderer->SetElementVisible(elementIndex, character->health->get_value() > 1.0f);
}

int32_t HealthFeedbackHurtState::GetSwitchIndex()
{
    const int32_t points = static_cast<int32_t>(std::nearbyint(character->health->get_value()));
    return std::clamp(points - 1, 0, soundSwitchStates->get_Length() - 1);
}

void HealthFeedbackHurtState::OnFeedback()
{
    const int32_t state = (*soundSwitchStates)[GetSwitchIndex()];
    Ref<PoseMeshRenderer> renderer = get_PoseRenderer();
    Ref<RederEngine::GameObject> soundObject = Object::OperatorBool(renderer) ? renderer->get_gameObject() : character->get_gameObject();
    AkSoundEngine::SetSwitch(static_cast<uint32_t>(soundSwitchGroup), static_cast<uint32_t>(state), soundObject);
    UpdateElementVisibility();
}

REDER_CLASS_BEGIN(ContactHitHandler, "", "ContactHitHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ThresholdHurtState, "", "ThresholdHurtState")
    REDER_FIELD(deathAnimState);
    REDER_FIELD(hurtAnimState);
    REDER_FIELD(remaining);
    REDER_FIELD(lastHitTime);
    REDER_FIELD(sinkSpeed);
    REDER_FIELD(corpseHold);
    REDER_FIELD(elementName);
    REDER_FIELD(staggerThreshold);
    REDER_FIELD(flash);
    REDER_FIELD(elementIndex);
    REDER_FIELD(damageSinceStagger);
    REDER_FIELD(resumeVelocity);
    REDER_FIELD(priority);
    REDER_FIELD(onHit);
    REDER_FIELD(previousState);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TryStart);
    REDER_METHOD(UpdateState);
    REDER_METHOD(get_Priority);
    REDER_METHOD(set_Priority);
    REDER_METHOD(OnFeedback);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(TakeHit);
    REDER_METHOD(TakeHitForced);
    REDER_METHOD(ApplyHit);
    REDER_METHOD(RememberState);
    REDER_METHOD(ReportKill);
    REDER_METHOD(OnHealthChanged);
    REDER_METHOD(GetCharacterKind);
    REDER_METHOD(IsRunning);
    REDER_METHOD(RefreshFeedback);
    REDER_METHOD(ResetBody);
    REDER_METHOD(get_PoseStatePlayer);
    REDER_METHOD(get_PoseRenderer);
    REDER_METHOD(UpdateElementVisibility);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HealthFeedbackHurtState, "", "HealthFeedbackHurtState")
    REDER_FIELD(soundSwitchGroup);
    REDER_FIELD(soundSwitchStates);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnFeedback);
    REDER_METHOD(GetSwitchIndex);
REDER_CLASS_END()
