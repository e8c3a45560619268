#include "game/world/elements/ShooterElement.h"

#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/ProjectileBase.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/session/context/GameContext.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/framework/timing/WaitAction.h"
#include "game/framework/utils/CollectionUtil.h"

using RederEngine::Quaternion;
using RederEngine::Transform;
using RederEngine::Vector3;

void PendingShot::Launch()
{
    // A shooter removed before the launch has no visual left to pose.
    if (!RederEngine::Object::OperatorBool(shooter))
        return;
    shooter->Fire();
    if (endRapid)
        shooter->EndRapid();
}

void ShooterElement::ctor()
{
    localRotation = Quaternion::get_identity();
}

void ShooterElement::StartInLevel(Ref<LevelRuntime> runtime)
{
    gameContext = GameContext::get_Instance();
    visual = CreateVisual(runtime->get_SpaceRoot());
    timer = initialDelay;
    levelRuntime = runtime;
}

void ShooterElement::Recycle(Ref<RederEngine::Object> object)
{
    gameContext->Recycle(get_Settings()->returnPoolKey, object, kRecycleCapacity);
}

Ref<ShooterSettings> ShooterElement::get_Settings()
{
    if (settings.Get() == nullptr || !RederEngine::Object::OperatorBool(settings->visualPrefab))
        settings = settingsHolder->settings;
    return settings;
}

Ref<Transform> ShooterElement::VisualTransform()
{
    return visual->get_Target()->get_transform();
}

Ref<System::Object> ShooterElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 0:
    {
        Ref<Transform> parent = Cast<Transform>(value);
        VisualTransform()->SetParent(RederEngine::Object::OperatorBool(parent) ? parent : levelRuntime->get_SpaceRoot(), true);
        break;
    }
    case 1:
        Shoot();
        break;
    case 2:
    {
        StopPending();
        Ref<PoseAnimStatePlayer> pose = As<PoseAnimStatePlayer>(visual);
        if (RederEngine::Object::OperatorBool(pose))
            pose->get_PoseTarget()->Stop();
        break;
    }
    default:
        break;
    }
    return nullptr;
}

Ref<Transform> ShooterElement::GetReference(Ref<LevelSpace> space)
{
    if (RederEngine::Object::OperatorBool(anchor))
        return anchor->get_TargetTransform();
    return ResolveTransform(this, space);
}

Vector3 ShooterElement::GetWorldPoint(Ref<LevelSpace> space)
{
    if (RederEngine::Object::OperatorBool(anchor))
        return anchor->get_TargetTransform()->TransformPoint(localPosition);
    if (space.Get() == nullptr)
        return localPosition;
    return space->get_SpaceRoot()->TransformPoint(localPosition);
}

void ShooterElement::SetWorldPoint(Ref<LevelSpace> space, Vector3 point)
{
    localPosition = GetReference(space)->InverseTransformPoint(point);
}

Quaternion ShooterElement::GetWorldRotation(Ref<LevelSpace> space)
{
    return GetReference(space)->get_rotation() * localRotation;
}

void ShooterElement::SetWorldRotation(Ref<LevelSpace> space, Quaternion rotation)
{
    localRotation = Quaternion::Inverse(GetReference(space)->get_rotation()) * rotation;
}

void ShooterElement::ApplyPose(Ref<Transform> transform)
{
    transform->set_position(GetWorldPoint(nullptr));
    transform->set_rotation(GetWorldRotation(nullptr));
    ApplyFlip(transform, flip);
}

void ShooterElement::ApplyFlip(Ref<Transform> transform, bool flipped)
{
    Vector3 scale = transform->get_localScale();
    if ((scale.x < 0.0f) == flipped)
        return;
    scale.x = -scale.x;
    transform->set_localScale(scale);
}

Ref<AnimStatePlayer> ShooterElement::CreateVisual(Ref<Transform> parent)
{
    Ref<ShooterSettings> s = get_Settings();
    s->projectilePrefab->PrepareEffects();
    Ref<AnimStatePlayer> made = GameUtils::InstantiateTyped(s->visualPrefab);
    if (RederEngine::Object::OperatorBool(anchor))
        parent = anchor->get_TargetTransform();
    Ref<Transform> t = made->get_Target()->get_transform();
    t->SetParent(parent, true);
    t->set_localPosition(localPosition);
    t->set_localRotation(localRotation);
    ApplyFlip(t, flip);
    return made;
}

Ref<Transform> ShooterElement::CreateVisualTransform(Ref<Transform> parent)
{
    Ref<AnimStatePlayer> made = CreateVisual(parent);
    return RederEngine::Object::OperatorBool(made) ? made->get_Target()->get_transform() : nullptr;
}

void ShooterElement::StopPending()
{
    if (pendingWait)
        pendingWait->Stop();
}

void ShooterElement::Update()
{
    timer -= RederEngine::Time::get_deltaTime();
    if (timer >= 0.0f)
        return;
    step += 1;
    const int32_t count = CollectionUtil::LengthOrZero(intervals);
    if (step > count)
    {
        timer += cyclePause;
        step = 0;
    }
    else
        timer += (*intervals)[step - 1];
    Shoot();
}

void ShooterElement::Shoot()
{
    Ref<PendingShot> shot = New<PendingShot>();
    shot->shooter = this;
    shot->endRapid = RapidCheck();
    pendingWait = WaitAction::CallAfter(System::Action::Bind(shot, &PendingShot::Launch), get_Settings()->fireDelay);
}

void ShooterElement::PlayPoseOfRapidState(int32_t variant)
{
    // Only a pose player lists pose animations for its states.
    Ref<PoseAnimStatePlayer> pose = As<PoseAnimStatePlayer>(visual);
    if (RederEngine::Object::OperatorBool(pose))
        pose->PlayVariantAt(kRapidState, variant);
}

bool ShooterElement::RapidCheck()
{
    const int32_t states = CollectionUtil::LengthOrZero(visual->animStates);
    if (states > 2 && timer < get_Settings()->fireDelay)
    {
        if (rapid)
            return false;
        rapid = true;
        visual->PlayState(-1, false);
        PlayPoseOfRapidState(0);
        return false;
    }
    if (rapid)
        return true;
    visual->PlayStateVariant(1);
    return false;
}

void ShooterElement::EndRapid()
{
    visual->Play(0);
    rapid = false;
    PlayPoseOfRapidState(1);
}

void ShooterElement::Fire()
{
    Ref<ShooterSettings> s = get_Settings();
    Ref<ProjectileBase> projectile = gameContext->Spawn(s->projectilePrefab);
    Ref<Transform> muzzle = VisualTransform();
    const Vector3 up = muzzle->get_upDirection();
    Ref<Transform> placed = projectile->get_transform();
    placed->SetParent(levelRuntime->get_SpaceRoot(), true);
    placed->set_position(muzzle->get_position() + up * s->muzzleDistance);
    // A pooled copy may come back with a spent fuse.
    projectile->timer = s->projectilePrefab->timer;
    const float ratio = gameContext->gravityRootB;
    projectile->SetVelocity(up.x * speed * ratio, up.y * speed * ratio);
    projectile->get_gameObject()->set_layer(kProjectileLayer);
    projectile->onFinished = ProjectileFinishedHandler::Bind(Ref<ShooterElement>(this), &ShooterElement::ReturnProjectile);
}

void ShooterElement::ReturnProjectile(Ref<ProjectileBase> projectile)
{
    gameContext->Recycle(get_Settings()->projectilePrefab, projectile, kProjectilePoolSize);
}

REDER_CLASS_BEGIN(ShooterSettings, "", "ShooterSettings")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(visualPrefab);
    REDER_FIELD(returnPoolKey);
    REDER_FIELD(projectilePrefab);
    REDER_FIELD(fireDelay);
    REDER_FIELD(muzzleDistance);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(ShooterSettingsHolder, "", "ShooterSettingsHolder")
    REDER_FIELD(settings);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PendingShot, "", "PendingShot")
    REDER_FIELD(shooter);
    REDER_FIELD(endRapid);
    REDER_METHOD(Launch);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ShooterElement, "", "ShooterElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(timer);
    REDER_FIELD(cyclePause);
    REDER_FIELD(intervals);
    REDER_FIELD(initialDelay);
    REDER_FIELD(speed);
    REDER_FIELD(step);
    REDER_FIELD(localPosition);
    REDER_FIELD(localRotation);
    REDER_FIELD(visual);
    REDER_FIELD(settings);
    REDER_FIELD(settingsHolder);
    REDER_FIELD(anchor);
    REDER_FIELD(rapid);
    REDER_FIELD(gameContext);
    REDER_FIELD(levelRuntime);
    REDER_FIELD(flip);
    REDER_FIELD(pendingWait);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInLevel);
    REDER_METHOD(Recycle);
    REDER_METHOD(get_Settings);
    REDER_METHOD(OnInput);
    REDER_METHOD(GetWorldPoint);
    REDER_METHOD(SetWorldPoint);
    REDER_METHOD(GetWorldRotation);
    REDER_METHOD(SetWorldRotation);
    REDER_METHOD(ApplyPose);
    REDER_METHOD(CreateVisual);
    REDER_METHOD(CreateVisualTransform);
    REDER_METHOD(StopPending);
    REDER_METHOD(ApplyFlip);
    REDER_METHOD(Update);
    REDER_METHOD(Shoot);
    REDER_METHOD(RapidCheck);
    REDER_METHOD(EndRapid);
    REDER_METHOD(Fire);
    REDER_METHOD(ReturnProjectile);
REDER_CLASS_END()
