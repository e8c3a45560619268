#include "game/characters/hero/Hero.h"

#include "game/characters/body/MushroomPiece.h"
#include "game/characters/hero/HeroHitReport.h"
#include "game/framework/utils/GameUtils.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <cmath>
#include <cstring>
#include <limits>
#include "api/core/Debug.h"
#include "api/core/DelegateField.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/core/math/Mathf.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "game/characters/core/IEffectTrigger.h"
#include "game/framework/pools/PrefabPool.h"
#include "game/services/audio/SoundKit.h"
#include "game/characters/states/AirArcState.h"
#include "game/characters/core/Character.h"
#include "game/characters/states/CharacterState.h"
#include "game/characters/states/HoldState.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/characters/states/SurfaceState.h"
#include "game/characters/states/GroundPoundState.h"
#include "game/characters/states/DeviceState.h"
#include "game/characters/states/HurtState.h"
#include "game/characters/states/LaunchState.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/body/DamageSource.h"
#include "game/framework/kinds/HitInfo.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/RunningLevel.h"
#include "game/characters/body/CharacterBody.h"
#include "game/characters/body/HealthMeter.h"
#include "game/characters/states/MoveTargetState.h"
#include "game/framework/timing/WaitAction.h"
#include "game/session/progress/CompletionTally.h"
#include "game/characters/states/WallStates.h"
#include "game/framework/timing/TimedEnableGroups.h"

using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;

void Hero::Gear::ResolveParts(Ref<PoseMeshRenderer> renderer)
{
    const int32_t count = partNames ? partNames->get_Count() : 0;
    parts = System::Array<PoseElementState>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*parts)[i] = renderer->FindState(partNames->get_Item(i));
}

void Hero::Gear::SetVisible(bool visible)
{
    if (parts.Get() == nullptr)
        return;
    for (int32_t i = 0; i < parts->get_Length(); ++i)
        (*parts)[i]->set_Visible(visible); // an unknown part name is a null reference
}

bool Hero::ThrowGear::CanUse()
{
    return RederEngine::Object::OperatorBool(tool) && tool->CanUse();
}

void Hero::PoundGear::ResolveParts(Ref<PoseMeshRenderer> renderer)
{
    Gear::ResolveParts(renderer);
    if (RederEngine::Object::OperatorBool(poundEffect))
        poundEffect->set_enabled(false);
}

void Hero::PoundGear::SetEquipped(bool on, Ref<GroundPoundState> groundPound)
{
    SetVisible(on);
    if (RederEngine::Object::OperatorBool(poundEffect))
        poundEffect->set_enabled(false);
    if (!on)
        return;
    groundPound->poundEffect = poundEffect;
    groundPound->landingEffectIndex = landingEffectIndex;
}

void Hero::PoundGear::TriggerEffect(Ref<RederEngine::Component> effect)
{
    Ref<IEffectTrigger> trigger = As<IEffectTrigger>(effect);
    if (RederEngine::Object::OperatorBool(effect) && trigger.Get() != nullptr)
        trigger->Trigger();
}

void Hero::ctor()
{
    effectPrefabIndex = 2;
    landAnimation = 8;
    airJumpEnabled = true;
    steerLockUntil = -1.0f;
}

void Hero::Start()
{
    Ref<Hero> self(this);
    launchState->launched = LaunchedHandler::Bind(self, &Hero::OnLaunched);
    airState->airEvent = AirEventHandler::Bind(self, &Hero::OnAirStateEvent);
    if (RederEngine::Object::OperatorBool(mountState))
        mountState->releaseFilter = ReleaseFilter::Bind(self, &Hero::OnMountReleased);
    get_Character()->add_AlertChanged(CharacterAlertHandler::Bind(self, &Hero::OnAlertChanged));
    if (RederEngine::Object::OperatorBool(deviceState))
        deviceState->holdingChanged = AbilityFlagHandler::Bind(self, &Hero::PlaySoundPairA);
    if (RederEngine::Object::OperatorBool(standState))
        standState->onSurfaceChanged = SurfaceHandler::Bind(self, &Hero::PlaySoundPairB);
    hurtState->hitFilter = HurtState::HitFilter::Bind(self, &Hero::OnHurtStateDamage);
    if (RederEngine::Object::OperatorBool(groundPound))
        groundPound->events = AbilityEventHandler::Bind(self, &Hero::OnGroundPoundEvent);
    if (RederEngine::Object::OperatorBool(dust))
        dust->Stop();
    InitGear();
}

void Hero::Update()
{
    if (IsGrounded() || (RederEngine::Object::OperatorBool(wallState) && wallState->IsActive()))
        airJumps = 1;
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    if (config && config->developerInput)
        ReadInput();
    if (RederEngine::Object::OperatorBool(dust))
        UpdateParticles();
}

Ref<Character> Hero::get_Character()
{
    return airState->character;
}

Ref<CreatureBehaviour> Hero::get_Body()
{
    return get_Character()->body;
}

Ref<CharacterBody> Hero::get_CharacterBody()
{
    return get_Body()->physicsBody;
}

Ref<RederEngine::Rigidbody2D> Hero::get_BodyRigidbody()
{
    return get_CharacterBody()->body;
}

Ref<RederEngine::Transform> Hero::get_Model()
{
    return get_Character()->get_Model();
}

Ref<PoseAnimStatePlayer> Hero::get_PoseAnimStatePlayer()
{
    return As<PoseAnimStatePlayer>(get_Character()->get_AnimStatePlayer());
}

bool Hero::RunFirstAction(float speed)
{
    if (!RederEngine::Object::OperatorBool(animationState) || !get_PoseAnimStatePlayer())
        return false;
    return animationState->PlayPose(0, animationPriority, 0, speed);
}

Ref<IPoseAnimator> Hero::get_PoseTarget()
{
    Ref<PoseAnimStatePlayer> player = get_PoseAnimStatePlayer();
    return player ? player->get_PoseTarget() : nullptr;
}

Ref<MoveTargetState> Hero::get_WalkState()
{
    return airState->walk;
}

Ref<HealthMeter> Hero::get_Health()
{
    return get_Character()->health;
}

Vector2 Hero::get_Velocity()
{
    return get_BodyRigidbody()->get_velocity();
}

Vector3 Hero::get_FrontPoint()
{
    return get_Character()->GetMidPoint();
}

void Hero::SetFrontPoint(float x, float y, float z)
{
    get_Character()->SetFrontPoint({x, y, z});
}

Vector3 Hero::get_ModelPosition()
{
    return get_Model()->get_position();
}

Vector3 Hero::get_ModelLocalPosition()
{
    return get_Model()->get_localPosition();
}

RederEngine::Quaternion Hero::get_ModelLocalRotation()
{
    return get_Model()->get_localRotation();
}

void Hero::set_ModelLocalRotation(RederEngine::Quaternion value)
{
    get_Model()->set_localRotation(value);
}

Vector3 Hero::get_ModelLocalScale()
{
    return get_Model()->get_localScale();
}

void Hero::set_ModelLocalScale(Vector3 value)
{
    get_Model()->set_localScale(value);
}

bool Hero::get_BodyWalkFlag()
{
    return get_Body()->get_IsWalking();
}

bool Hero::IsGrounded()
{
    return get_CharacterBody()->get_IsGrounded();
}

bool Hero::IsDeviceActive()
{
    return RederEngine::Object::OperatorBool(deviceState) && deviceState->IsActive();
}

void Hero::ReleaseDevice()
{
    deviceState->Release();
}

bool Hero::IsIdleOrWalking()
{
    if (!IsGrounded())
        return false;
    Ref<CharacterState> current = get_Character()->get_CurrentState();
    return !RederEngine::Object::OperatorBool(current) || RederEngine::Object::OperatorEquals(current, airState->walk);
}

bool Hero::CanBeInterruptedAt()
{
    return IsGrounded() && get_Character()->CanInterrupt(interruptPriority);
}

int32_t Hero::get_MaxHealth()
{
    return RederEngine::Mathf::RoundHalfEvenToInteger(get_Health()->get_max());
}

int32_t Hero::get_CurrentHealth()
{
    return RederEngine::Mathf::RoundHalfEvenToInteger(get_Health()->get_value());
}

void Hero::SetHealth(int32_t value)
{
    get_Health()->set_value(static_cast<float>(value));
}

WalkArgs Hero::get_LastMoveCommand()
{
    return airState->walk->get_Target();
}

Ref<Hero::ThrowGear> Hero::get_CurrentThrowGear()
{
    return throwGears->get_Item(throwGearIndex);
}

Ref<Hero::PoundGear> Hero::get_CurrentPoundGear()
{
    return poundGears->get_Item(poundGearIndex);
}

bool Hero::get_PoundGearUsable()
{
    // A hero whose prefab lists no pound gear cannot pound (the touch control's swipe still asks).
    return poundGears && poundGearIndex >= 0 && poundGearIndex < poundGears->get_Count() && get_CurrentPoundGear()->usable;
}

Ref<Hero> Hero::FromComponent(Ref<RederEngine::Component> component)
{
    if (!RederEngine::Object::OperatorBool(component))
        return nullptr;
    return component->GetComponent<Hero>();
}

Ref<Hero> Hero::FromCollider(Ref<RederEngine::Collider2D> collider)
{
    return FromComponent(collider->get_attachedRigidbody());
}

Ref<Hero> Hero::FromCollision(Ref<RederEngine::Collision2D> collision)
{
    return FromComponent(collision->get_rigidbody());
}

void Hero::InitGear()
{
    Ref<PoseMeshRenderer> renderer = As<PoseMeshRenderer>(get_PoseTarget());
    if (throwGears && RederEngine::Object::OperatorBool(renderer))
        for (int32_t i = 0; i < throwGears->get_Count(); ++i)
        {
            throwGears->get_Item(i)->ResolveParts(renderer);
            throwGears->get_Item(i)->SetVisible(false);
        }
    if (poundGears && RederEngine::Object::OperatorBool(renderer))
        for (int32_t i = 0; i < poundGears->get_Count(); ++i)
        {
            poundGears->get_Item(i)->ResolveParts(renderer);
            poundGears->get_Item(i)->SetVisible(false);
        }
    EquipThrowGear(1);
    EquipPoundGear(1);
}

namespace
{
// Selected indices come from stored and synced records: one out of range keeps the equipped gear.
template<class List>
bool IsGearIndex(const Ref<List>& list, int32_t index, const char* kind)
{
    if (list && index >= 0 && index < list->get_Count())
        return true;
    RederEngine::Debug::LogWarning(Str((std::string("Hero: no ") + kind + " gear " + std::to_string(index) + "; the equipped gear stays").c_str()));
    return false;
}
} // namespace

void Hero::EquipThrowGear(int32_t index)
{
    if (!IsGearIndex(throwGears, index, "throw"))
        return;
    if (throwGearIndex >= 0 && throwGearIndex < throwGears->get_Count())
        get_CurrentThrowGear()->SetVisible(false);
    throwGearIndex = index;
    Ref<ThrowGear> gear = get_CurrentThrowGear();
    gear->SetVisible(true);
    SetSoundSwitch(throwGearSwitchGroup, gear->switchState);
    if (throwGearChanged)
        throwGearChanged->Invoke(gear->parts && gear->parts->get_Length() > 0 ? (*gear->parts)[0] : nullptr);
}

void Hero::EquipPoundGear(int32_t index)
{
    if (!IsGearIndex(poundGears, index, "pound"))
        return;
    if (poundGearIndex >= 0 && poundGearIndex < poundGears->get_Count())
        get_CurrentPoundGear()->SetEquipped(false, groundPound);
    poundGearIndex = index;
    Ref<PoundGear> gear = get_CurrentPoundGear();
    gear->SetEquipped(true, groundPound);
    SetSoundSwitch(poundGearSwitchGroup, gear->switchState);
}

void Hero::PlayEquipVariant(int32_t variant, float duration)
{
    Ref<PoseAnimStatePlayer> player = get_PoseAnimStatePlayer();
    Ref<WeightedEntry> entry = (*(*player->animStates)[equipAnimationState]->entries)[variant];
    animationState->PlayPose(entry->value, animationPriority, 1, entry->speed);
    player->currentIndex = -1;
    if (duration >= 0.0f)
        animationState->endTime = Time::get_time() + duration;
    get_BodyRigidbody()->set_velocity({0.0f, 0.0f});
}

void Hero::EquipThrowGearAnimated(int32_t index, float duration)
{
    EquipThrowGear(index);
    PlayEquipVariant(0, duration);
}

void Hero::EquipPoundGearAnimated(int32_t index, float duration)
{
    EquipPoundGear(index);
    PlayEquipVariant(1, duration);
}

bool Hero::PlayFirstStateAnimation()
{
    Ref<PoseAnimStatePlayer> player = get_PoseAnimStatePlayer();
    if (player)
    {
        Ref<WeightedEntry> entry = (*(*player->animStates)[0]->entries)[0];
        if (!animationState->PlayPose(entry->value, animationPriority, 1, entry->speed))
            return false;
        player->currentIndex = -1;
    }
    // A hero whose player plays no poses holds in its own state 0 until he is released.
    else if (!animationState->PlayState(0, animationPriority, 1))
        return false;
    get_BodyRigidbody()->set_velocity({0.0f, 0.0f});
    return true;
}

void Hero::StopAnimationState()
{
    if (animationState->IsActive())
        get_Character()->StopState();
}

int32_t Hero::AbsorbDamage(int32_t amount)
{
    if (!timedEffects->IsActive(0))
        return amount;
    timedEffects->Expire(0);
    StartProtectionLostEffect();
    return amount - 1;
}

bool Hero::TakeDamage(int32_t amount)
{
    const int32_t damage = AbsorbDamage(amount);
    if (!get_Character()->TryChangeState(hurtState))
        return false;
    hurtState->ApplyHit(nullptr, nullptr, static_cast<float>(damage));
    ReportHurt();
    return true;
}

bool Hero::TakeHit(Ref<DamageSource> attack, Ref<RederEngine::Collider2D> collider)
{
    return TakeHitWithDamage(attack, collider, attack->get_Damage());
}

bool Hero::TakeHitWithDamage(Ref<DamageSource> attack, Ref<RederEngine::Collider2D> collider, float amount)
{
    const int32_t damage = AbsorbDamage(RederEngine::Mathf::RoundHalfEvenToInteger(amount));
    if (!get_Character()->TryChangeState(hurtState))
        return false;
    hurtState->ApplyHit(collider, attack, static_cast<float>(damage));
    ReportHurt();
    return true;
}

void Hero::RaiseHit(int32_t kind, bool fatal)
{
    Ref<HeroHitHandler> handlers = hitReported;
    if (handlers)
        handlers->Invoke({this, kind, Str(DamageCause::kText), fatal, false, 0});
}

void Hero::ReportHurt()
{
    RaiseHit(HeroHitReport::kHurt, get_CurrentHealth() == 0);
}

void Hero::Die(int32_t animation)
{
    RaiseHit(HeroHitReport::kDied, true);
    if (RederEngine::Object::OperatorBool(animationState))
        animationState->PlayState(animation, animationPriority, 1);
}

void Hero::DieWithAnimation(int32_t animation, float speed)
{
    RaiseHit(HeroHitReport::kDied, true);
    animationState->PlayPose(animation, animationPriority, 1, speed);
}

void Hero::Kill()
{
    get_BodyRigidbody()->set_simulated(false);
    Die(deathAnimation);
}

void Hero::KillInPlace()
{
    Die(deathAnimation);
}

void Hero::ExitAfter(float delay)
{
    animationState->PlayState(get_Character()->get_AnimStatePlayer()->get_CurrentIndex(), animationPriority, 1);
    Ref<Hero> self = this;
    WaitAction::CallAfter(System::Action::FromLambda([self] {
                              // A level unloaded meanwhile took the hero with it.
                              if (RederEngine::Object::OperatorBool(self))
                                  self->OnExitDelayElapsed();
                          }),
                          delay);
}

void Hero::OnExitDelayElapsed()
{
    get_Character()->StopState();
    Die(14);
    get_BodyRigidbody()->set_simulated(false);
}

bool Hero::ActivateProtection()
{
    if (IsProtected())
        return false;
    timedEffects->Activate(0, std::numeric_limits<float>::infinity());
    if (!IsProtected())
        return false; // a hero set up without its protection group
    CompletionTallies::Count(6, 1);
    return true;
}

bool Hero::IsProtected()
{
    return timedEffects->IsActive(0);
}

void Hero::SetProtection(bool on)
{
    if (on)
        timedEffects->Activate(0, std::numeric_limits<float>::infinity());
    else
        timedEffects->Expire(0);
}

void Hero::StartProtectionLostEffect()
{
    timedEffects->Activate(1, kProtectionLostSeconds);
}

void Hero::ForwardHit(Ref<DamageSource> source, Ref<RederEngine::Collider2D> collider)
{
    hurtState->TakeHit(collider, source);
}

void Hero::ForwardHitWithDamage(Ref<DamageSource> source, Ref<RederEngine::Collider2D> collider, float damage)
{
    hurtState->TakeHitForced(collider, source, damage);
}

bool Hero::TouchesCollider(Ref<RederEngine::Collision2D> collision)
{
    if (!RederEngine::Object::OperatorBool(vulnerableCollider))
        return true;
    // The receiver's own collider is the contact's other collider.
    Ref<System::Array<RederEngine::ContactPoint2D>> contacts;
    const int32_t count = GameUtils::GetContacts(collision, contacts);
    const int32_t own = vulnerableCollider->GetInstanceID();
    for (int32_t i = 0; i < count; ++i)
        if ((*contacts)[i].otherCollider == own)
            return true;
    return false;
}

void Hero::OnHazardCollision(Ref<RederEngine::Collision2D> collision)
{
    const int32_t layer = collision->get_gameObject()->get_layer();
    if ((layer != 7 && layer != 0) || !TouchesCollider(collision) || get_CurrentHealth() == 0)
        return;
    get_Character()->StopState();
    Ref<DamageSource> source = RunningLevel::HazardSource();
    if (RederEngine::Object::OperatorBool(source))
        source->set_Kind(kHazardKind);
    hurtState->ApplyHit(nullptr, source, kHazardDamage);
    get_BodyRigidbody()->set_simulated(false);
}

void Hero::add_HitReported(Ref<HeroHitHandler> handler)
{
    ExchangeDelegateField(hitReported, handler, true);
}

void Hero::remove_HitReported(Ref<HeroHitHandler> handler)
{
    ExchangeDelegateField(hitReported, handler, false);
}

void Hero::add_UseRequested(Ref<HeroUseHandler> handler)
{
    ExchangeDelegateField(useRequested, handler, true);
}

void Hero::remove_UseRequested(Ref<HeroUseHandler> handler)
{
    ExchangeDelegateField(useRequested, handler, false);
}

void Hero::PlayFinishAnimation(bool flag)
{
    animationState->PlayState(flag ? 0 : 13, animationPriority, 1);
    SetProtection(false);
}

void Hero::PlayAnimationAndStop()
{
    animationState->PlayState(15, animationPriority, 1);
    const Vector2 v = get_BodyRigidbody()->get_velocity();
    get_BodyRigidbody()->set_velocity({0.0f, v.y});
}

bool Hero::EnterHeldState()
{
    RaiseHit(HeroHitReport::kDied, true);
    return animationState->PlayState(deathAnimation, animationPriority, 1);
}

Ref<WaitAction> Hero::GrabbedBy(Ref<RederEngine::Component> catcher, float seconds)
{
    (void)catcher;
    animationState->PlayState(get_Character()->get_AnimStatePlayer()->get_CurrentIndex(), animationPriority, 1);
    return WaitAction::CallAfter(System::Action::Bind(Ref<Hero>(this), &Hero::LeaveScriptedState), seconds);
}

void Hero::LeaveScriptedState()
{
    if (RederEngine::Object::OperatorBool(animationState) && animationState->IsActive())
        get_Character()->ResetState();
}

void Hero::PlayIdleAnimation()
{
    get_Character()->StopState();
    animationState->PlayState(idleAnimation, airState->get_Priority(), 1);
}

void Hero::SetTint(RederEngine::Color colour)
{
    if (!RederEngine::Object::OperatorBool(deviceState) || !deviceState->appearance)
        return; // a model without pose renderers keeps its material colour
    Ref<HeroAppearance> appearance = deviceState->appearance;
    for (Ref<PoseMeshRenderer> renderer : {appearance->front, appearance->back})
        if (RederEngine::Object::OperatorBool(renderer))
            renderer->SetColor(colour.r, colour.g, colour.b, colour.a);
}

RederEngine::Color Hero::GetTint()
{
    if (!RederEngine::Object::OperatorBool(deviceState) || !deviceState->appearance || !RederEngine::Object::OperatorBool(deviceState->appearance->front))
        return {1.0f, 1.0f, 1.0f, 1.0f};
    return deviceState->appearance->front->get_Color();
}

Ref<RederEngine::GameObject> Hero::SoundObject()
{
    Ref<PoseMeshRenderer> target = As<PoseMeshRenderer>(get_PoseTarget());
    return RederEngine::Object::OperatorBool(target) ? target->get_gameObject() : get_gameObject();
}

void Hero::PostSound(uint32_t id)
{
    AkSoundEngine::PostEvent(id, SoundObject());
}

void Hero::SetSoundSwitch(uint32_t group, uint32_t state)
{
    AkSoundEngine::SetSwitch(group, state, nullptr); // globally, not for one emitter
}

void Hero::PostSoundGlobal(uint32_t id)
{
    AkSoundEngine::PostEvent(id, nullptr);
}

void Hero::UpdateParticles()
{
    const bool wanted = IsGrounded() && get_Body()->get_IsWalking();
    if (wanted == dust->get_isPlaying())
        return;
    if (wanted)
        dust->Play();
    else
        dust->Stop();
}

void Hero::SpawnEffectAt(Ref<RederEngine::Transform> transform)
{
    if (RederEngine::Object::OperatorBool(transform))
        SpawnEffectAtPoint(transform->get_position());
}

void Hero::SpawnHitEffectAt(Ref<System::Object> hit)
{
    Ref<RederEngine::Rigidbody2D> body = As<RederEngine::Rigidbody2D>(Cast<HitInfo>(hit)->body);
    if (!RederEngine::Object::OperatorBool(body))
        return;
    const RederEngine::Vector2 centre = body->get_worldCenterOfMass();
    SpawnEffectAtPoint({centre.x, centre.y, 0.0f});
}

Ref<PrefabPool> Hero::get_EffectPool()
{
    if (!RederEngine::Object::OperatorBool(effectsOwner))
        return nullptr;
    // The owner's member `pool`, read through its registered field; an owner without one may be
    // the pool itself or hold it on its object.
    ManagedField* field = FindManagedField(effectsOwner->GetManagedClass(), "pool");
    if (field && (ManagedFieldAttributes(field) & kFieldStatic) == 0 && !ManagedFieldType(field)->byRef &&
        ManagedClassIsSubclassOf(ManagedFieldType(field)->klass, PrefabPool::ClassOf()))
    {
        System::Object* member = nullptr;
        std::memcpy(&member, reinterpret_cast<const char*>(effectsOwner.Get()) + ManagedFieldOffset(field), sizeof(member));
        return As<PrefabPool>(Ref<System::Object>(member));
    }
    Ref<PrefabPool> pool = As<PrefabPool>(effectsOwner);
    return RederEngine::Object::OperatorBool(pool) ? pool : effectsOwner->GetComponent<PrefabPool>();
}

void Hero::SpawnEffectAtPoint(RederEngine::Vector3 position)
{
    Ref<PrefabPool> pool = get_EffectPool();
    if (!RederEngine::Object::OperatorBool(pool))
        return;
    Ref<RederEngine::Transform> parent = get_Model()->get_parent();
    const RederEngine::Vector3 at = RederEngine::Object::OperatorBool(parent) ? parent->InverseTransformPoint(position) : position;
    pool->Spawn(effectPrefabIndex, parent, at.x, at.y, at.z);
}

void Hero::OnGroundPoundEvent(int32_t code)
{
    switch (code)
    {
    case 1:
        get_CurrentPoundGear()->PlayStartEffect();
        break;
    case 2:
    {
        const bool special = RederEngine::Object::OperatorBool(standState) && standState->specialGround;
        PostSound(special ? poundLandSoundSpecial : poundLandSound);
        Ref<PoundGear> gear = get_CurrentPoundGear();
        gear->PlayLandEffect();
        if (gear->switchState != 0)
            PostSound(gear->switchState);
        break;
    }
    case 3:
        if (poundLanded)
            poundLanded->Invoke(groundPound);
        break;
    default:
        break;
    }
}

void Hero::OnAirStateEvent(int32_t code)
{
    if (code == 0)
        return;
    Ref<AnimStatePlayer> player = get_Character()->get_AnimStatePlayer();
    player->Play(0);
    player->PlayStateVariant(landAnimation);
}

void Hero::PlaySoundPairA(bool flag)
{
    PostSound(flag ? soundOnA : soundOffA);
}

void Hero::PlaySoundPairB(bool flag)
{
    PostSound(flag ? soundOnB : soundOffB);
}

void Hero::OnBounceEvent(Ref<System::Object>, int32_t code)
{
    if (code == 5)
        airJumps = 1;
    else
        Bounce();
}

void Hero::OnBounceEventWithPoundEffect(Ref<System::Object> sender, int32_t code)
{
    OnBounceEvent(sender, code);
    groundPound->SpawnLandingEffect();
}

void Hero::OnAlertChanged(Ref<Character>, bool alert)
{
    if (alert || hurtState->IsActive())
        return;
    get_Character()->StopState();
    TakeDamage(static_cast<int32_t>(kHazardDamage));
}

bool Hero::OnHurtStateDamage(Ref<HurtState::HitArgs> hit)
{
    // A touch that the hurt state accepted becomes the hero's own damage, so that it is reported;
    // the source already took its hit, so it is not passed on again.
    TakeDamage(RederEngine::Mathf::RoundHalfEvenToInteger(hit->damage));
    return true;
}

bool Hero::OnMountReleased(Ref<RederEngine::Component>)
{
    return false; // the mount ends and the hero stands idle
}

REDER_CLASS_BEGIN(HeroUseHandler, "", "HeroUseHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
REDER_CLASS_BEGIN(PoundLandedHandler, "", "PoundLandedHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GearTool, "", "GearTool")
    REDER_METHOD(CanUse);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Hero::Gear, "", "Gear")
    // The gear lists are written in the hero's prefab.
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(partNames);
    REDER_FIELD(parts);
    REDER_METHOD(ResolveParts);
    REDER_METHOD(SetVisible);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Hero::ThrowGear, "", "ThrowGear")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(tool);
    REDER_FIELD(switchState);
    REDER_METHOD(CanUse);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Hero::PoundGear, "", "PoundGear")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(usable);
    REDER_FIELD(poundEffect);
    REDER_FIELD(landingEffectIndex);
    REDER_FIELD(switchState);
    REDER_FIELD(landEffect);
    REDER_FIELD(startEffect);
    REDER_METHOD(SetEquipped);
    REDER_METHOD(PlayStartEffect);
    REDER_METHOD(PlayLandEffect);
    REDER_METHOD(TriggerEffect);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Hero::ThrowGearChangedEvent, "", "ThrowGearChangedEvent")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Hero, "", "Hero")
    REDER_FIELD(godMode);
    REDER_FIELD(launchSound);
    REDER_FIELD(jumpSound);
    REDER_FIELD(wallReleaseSound);
    REDER_FIELD(soundOnA);
    REDER_FIELD(soundOffA);
    REDER_FIELD(poundLandSound);
    REDER_FIELD(poundLandSoundSpecial);
    REDER_FIELD(poundGearSwitchGroup);
    REDER_FIELD(throwGearSwitchGroup);
    REDER_FIELD(soundOnB);
    REDER_FIELD(soundOffB);
    REDER_FIELD(effectsOwner);
    REDER_FIELD(standProbe);
    REDER_FIELD(effectPrefabIndex);
    REDER_FIELD(deathAnimation);
    REDER_FIELD(animationPriority);
    REDER_FIELD(idleAnimation);
    REDER_FIELD(interruptPriority);
    REDER_FIELD(landAnimation);
    REDER_FIELD(equipAnimationState);
    REDER_FIELD(vulnerableCollider);
    REDER_FIELD(airJumpEnabled);
    REDER_FIELD(recordValue);
    REDER_FIELD(throwGearChanged);
    REDER_FIELD(dust);
    REDER_FIELD(steerLockUntil);
    REDER_FIELD(lastBounceTime);
    REDER_FIELD(commandsBlockedUntil);
    REDER_FIELD(airJumps);
    REDER_FIELD(throwGearIndex);
    REDER_FIELD(poundGearIndex);
    REDER_FIELD(launchState);
    REDER_FIELD(groundPound);
    REDER_FIELD(poundGears);
    REDER_FIELD(hurtState);
    REDER_FIELD(airState);
    REDER_FIELD(throwGears);
    REDER_FIELD(deviceState);
    REDER_FIELD(wallState);
    REDER_FIELD(standState);
    REDER_FIELD(mountState);
    REDER_FIELD(animationState);
    REDER_FIELD(timedEffects);
    REDER_FIELD_ACCESS(hitReported, kFieldPrivate);
    REDER_FIELD_ACCESS(useRequested, kFieldPrivate);
    REDER_FIELD(poundLanded);
    REDER_FIELD(lastGodToggleTime);
    REDER_NESTED(Gear);
    REDER_NESTED(ThrowGear);
    REDER_NESTED(PoundGear);
    REDER_NESTED(ThrowGearChangedEvent);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(ReadInput);
    REDER_METHOD(get_Character);
    REDER_METHOD(get_Body);
    REDER_METHOD(get_CharacterBody);
    REDER_METHOD(get_BodyRigidbody);
    REDER_METHOD(get_Model);
    REDER_METHOD(get_PoseAnimStatePlayer);
    REDER_METHOD(get_WalkState);
    REDER_METHOD(get_Health);
    REDER_METHOD(get_Velocity);
    REDER_METHOD(get_FrontPoint);
    REDER_METHOD(SetFrontPoint);
    REDER_METHOD(get_ModelPosition);
    REDER_METHOD(get_ModelLocalPosition);
    REDER_METHOD(get_ModelLocalRotation);
    REDER_METHOD(set_ModelLocalRotation);
    REDER_METHOD(get_ModelLocalScale);
    REDER_METHOD(set_ModelLocalScale);
    REDER_METHOD(get_BodyWalkFlag);
    REDER_METHOD(IsGrounded);
    REDER_METHOD(IsDeviceActive);
    REDER_METHOD(ReleaseDevice);
    REDER_METHOD(IsIdleOrWalking);
    REDER_METHOD(CanBeInterruptedAt);
    REDER_METHOD(CanAct);
    REDER_METHOD(CanAirJump);
    REDER_METHOD(get_MaxHealth);
    REDER_METHOD(get_CurrentHealth);
    REDER_METHOD(SetHealth);
    REDER_METHOD(IsDead);
    REDER_METHOD(get_LastMoveCommand);
    REDER_METHOD(get_GodMode);
    REDER_METHOD(set_GodMode);
    REDER_METHOD(get_ThrowGearIndex);
    REDER_METHOD(get_PoundGearIndex);
    REDER_METHOD(get_CurrentThrowGear);
    REDER_METHOD(get_CurrentPoundGear);
    REDER_METHOD(get_PoundGearUsable);
    REDER_METHOD(FromComponent);
    REDER_METHOD(FromCollider);
    REDER_METHOD(FromCollision);
    REDER_METHOD(HandleCommand);
    REDER_METHOD(Jump);
    REDER_METHOD(DoubleJump);
    REDER_METHOD(Bounce);
    REDER_METHOD(RunFirstAction);
    REDER_METHOD(Launch);
    REDER_METHOD(OnLaunchContact);
    REDER_METHOD(OnLaunched);
    REDER_METHOD(LockSteering);
    REDER_METHOD(StopWalking);
    REDER_METHOD(EnterStopState);
    REDER_METHOD(EnterHeldState);
    REDER_METHOD(GrabbedBy);
    REDER_METHOD(LeaveScriptedState);
    REDER_METHOD(PlaceAt);
    REDER_METHOD(SetModelRotation);
    REDER_METHOD(StopMovement);
    REDER_METHOD(StopAbilities);
    REDER_METHOD(ClearWalkTarget);
    REDER_METHOD(StopHorizontal);
    REDER_METHOD(ResetSteeringLock);
    REDER_METHOD(RefillAirJump);
    REDER_METHOD(InitGear);
    REDER_METHOD(EquipThrowGear);
    REDER_METHOD(EquipPoundGear);
    REDER_METHOD(EquipThrowGearAnimated);
    REDER_METHOD(EquipPoundGearAnimated);
    REDER_METHOD(PlayFirstStateAnimation);
    REDER_METHOD(StopAnimationState);
    REDER_METHOD(TakeDamage);
    REDER_METHOD(TakeHit);
    REDER_METHOD(TakeHitWithDamage);
    REDER_METHOD(AbsorbDamage);
    REDER_METHOD(ReportHurt);
    REDER_METHOD(Die);
    REDER_METHOD(DieWithAnimation);
    REDER_METHOD(Kill);
    REDER_METHOD(KillInPlace);
    REDER_METHOD(ExitAfter);
    REDER_METHOD(OnExitDelayElapsed);
    REDER_METHOD(ActivateProtection);
    REDER_METHOD(IsProtected);
    REDER_METHOD(SetProtection);
    REDER_METHOD(StartProtectionLostEffect);
    REDER_METHOD(ForwardHit);
    REDER_METHOD(ForwardHitWithDamage);
    REDER_METHOD(OnCollisionEnter2D);
    REDER_METHOD(OnHazardCollision);
    REDER_METHOD(TouchesCollider);
    REDER_METHOD(add_HitReported);
    REDER_METHOD(remove_HitReported);
    REDER_METHOD(add_UseRequested);
    REDER_METHOD(remove_UseRequested);
    REDER_METHOD(PlayFinishAnimation);
    REDER_METHOD(PlayAnimationAndStop);
    REDER_METHOD(PlayIdleAnimation);
    REDER_METHOD(SetTint);
    REDER_METHOD(GetTint);
    REDER_METHOD(PostSound);
    REDER_METHOD(SetSoundSwitch);
    REDER_METHOD(PostSoundGlobal);
    REDER_METHOD(SpawnEffectAt);
    REDER_METHOD(SpawnHitEffectAt);
    REDER_METHOD(OnGroundPoundEvent);
    REDER_METHOD(OnAirStateEvent);
    REDER_METHOD(PlaySoundPairA);
    REDER_METHOD(PlaySoundPairB);
    REDER_METHOD(OnBounceEvent);
    REDER_METHOD(OnBounceEventWithPoundEffect);
    REDER_METHOD(UpdateParticles);
    REDER_METHOD(OnAlertChanged);
    REDER_METHOD(OnMountReleased);
    REDER_METHOD(OnHurtStateDamage);
REDER_CLASS_END()
