#include "game/world/elements/ProjectileLauncher.h"
#include "game/world/elements/LaunchRecycler.h"

#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/framework/pools/PoolSlot.h"
#include "game/session/context/GameContext.h"

using RederEngine::Object;
using RederEngine::Vector2;
using RederEngine::Vector3;

Vector2 ProjectileLauncher::LaunchVelocity(int32_t mode, Vector2 velocity, Ref<RederEngine::Transform> from)
{
    if (mode == kMirrored)
    {
        const Vector3 scale = from->get_localScale();
        return {scale.x > 0.0f ? velocity.x : -velocity.x, scale.y > 0.0f ? velocity.y : -velocity.y};
    }
    if (mode == kTurned)
    {
        const Vector3 turned = from->TransformDirection({velocity.x, velocity.y, 0.0f});
        return {turned.x, turned.y};
    }
    return velocity;
}

void ProjectileLauncher::Start()
{
    set_enabled(false);
    if (!entries)
        return;
    for (int32_t i = 0; i < entries->get_Length(); ++i)
        if (Object::OperatorBool((*entries)[i].projectile))
            (*entries)[i].projectile->PrepareEffects();
}

void ProjectileLauncher::Fire(int32_t index)
{
    if (index < 0 || !entries || index >= entries->get_Length())
        return;
    pendingIndex = index;
    fireTime = RederEngine::Time::get_time() + (*entries)[index].delay;
    set_enabled(true);
}

void ProjectileLauncher::Update()
{
    if (RederEngine::Time::get_time() < fireTime)
        return;
    set_enabled(false);
    Launch((*entries)[pendingIndex]);
}

Ref<ProjectileBase> ProjectileLauncher::Launch(const ProjectileLaunchEntry& entry)
{
    Ref<LaunchRecycler> recycler = New<LaunchRecycler>();
    recycler->entry = entry;
    if (!Object::OperatorBool(entry.projectile))
        return nullptr;
    const Vector2 v = LaunchVelocity(velocityMode, entry.velocity, origin);
    Ref<ProjectileBase> copy = GameContext::get_Instance()->Spawn<ProjectileBase>(entry.projectile);
    // A reused copy starts with the prefab's lifetime.
    copy->timer = entry.projectile->timer;
    copy->SetVelocity(v.x, v.y);
    Ref<RederEngine::Transform> t = copy->get_transform();
    t->SetParent(origin->get_parent(), false);
    t->set_position(origin->TransformPoint(entry.localPoint));
    if (!hitHandler)
    {
        hitHandler = New<ProjectileHitEvent>();
        hitHandler->AddCallback(RederEngine::Events::RederAction1<RederEngine::Component>::Bind(Ref<ProjectileLauncher>(this), &ProjectileLauncher::OnProjectileHit));
    }
    copy->hitEvent = hitHandler;
    copy->onFinished = ProjectileFinishedHandler::Bind(recycler, &LaunchRecycler::Recycle);
    return copy;
}

void ProjectileLauncher::OnProjectileHit(Ref<RederEngine::Component> target)
{
    if (onProjectileHit)
        onProjectileHit->Invoke(target, FirstIntegerField(target));
}

int32_t ProjectileLauncher::FirstIntegerField(Ref<RederEngine::Component> target)
{
    if (!target)
        return 0;
    for (const ManagedClass* klass : target->GetManagedClass()->ancestorChain)
        for (const ManagedField* field : klass->fields)
            if ((field->attributes & kFieldStatic) == 0 && field->type.klass && field->type.klass->typeCode == kManagedTypeI4 && !field->type.byRef)
                return *reinterpret_cast<const int32_t*>(reinterpret_cast<const uint8_t*>(target.Get()) + field->offset);
    return 0;
}

void DelayedPoolSpawner::Start()
{
    set_enabled(false);
    if (entries)
        for (int32_t i = 0; i < entries->get_Length(); ++i)
            if (Ref<PoolSlot> slot = (*entries)[i].slot; slot && Object::OperatorBool(slot->pool))
                slot->Prepare();
    if (!Object::OperatorBool(origin))
        origin = get_transform();
}

void DelayedPoolSpawner::Fire(int32_t index)
{
    if (index < 0 || !entries || index >= entries->get_Length())
        return;
    const float delay = (*entries)[index].delay;
    if (delay <= 0.0f)
        return SpawnEntry(index);
    pendingIndex = index;
    fireTime = RederEngine::Time::get_time() + delay;
    set_enabled(true);
}

void DelayedPoolSpawner::Update()
{
    if (RederEngine::Time::get_time() < fireTime)
        return;
    set_enabled(false);
    SpawnEntry(pendingIndex);
}

void DelayedPoolSpawner::SpawnEntry(int32_t index)
{
    const Vector3 at = origin->get_position();
    (*entries)[index].slot->Spawn(nullptr, at.x, at.y, at.z);
}

REDER_CLASS_BEGIN(ProjectileLauncher, "", "ProjectileLauncher")
    REDER_FIELD(origin);
    REDER_FIELD(velocityMode);
    REDER_FIELD(entries);
    REDER_FIELD(onProjectileHit);
    REDER_FIELD_ACCESS(fireTime, kFieldPrivate);
    REDER_FIELD_ACCESS(pendingIndex, kFieldPrivate);
    REDER_FIELD_ACCESS(hitHandler, kFieldPrivate);
    REDER_METHOD(LaunchVelocity);
    REDER_METHOD(Start);
    REDER_METHOD(Fire);
    REDER_METHOD(Cancel);
    REDER_METHOD(Update);
    REDER_METHOD(Launch);
    REDER_METHOD(OnProjectileHit);
    REDER_METHOD(FirstIntegerField);
REDER_CLASS_END()

REDER_VALUE_TYPE_BEGIN(PoolSpawnEntry, "", "PoolSpawnEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(delay);
    REDER_FIELD(slot);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(DelayedPoolSpawner, "", "DelayedPoolSpawner")
    REDER_FIELD(entries);
    REDER_FIELD(origin);
    REDER_FIELD_ACCESS(fireTime, kFieldPrivate);
    REDER_FIELD_ACCESS(pendingIndex, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Fire);
    REDER_METHOD(Cancel);
    REDER_METHOD(Update);
REDER_CLASS_END()
