#include "game/world/pieces/ParticleCloudPool.h"

#include "api/core/Transform.h"
#include "game/framework/timing/WaitAction.h"
#include "game/session/context/AssetRegistry.h"

namespace
{
bool HasSystem(const Ref<ParticleCloudPool::ParticleCloud>& entry) { return RederEngine::Object::OperatorBool(entry->system); }

// Every live particle leaves fast and vanishes within a second.
void FlingParticles(const Ref<RederEngine::ParticleSystem>& system)
{
    using Particle = RederEngine::ParticleSystem::Particle;
    const int32_t count = system->get_particleCount();
    if (count <= 0)
        return;
    Ref<System::Array<Particle>> particles = System::Array<Particle>::New(count);
    const int32_t read = system->GetParticles(particles, count);
    for (int32_t i = 0; i < read; ++i)
    {
        Particle& particle = (*particles)[i];
        particle.velocity = particle.velocity * ParticleCloudPool::kFlingFactor;
        particle.remainingLifetime = 1.0f;
        particle.startLifetime = 1.0f;
    }
    system->SetParticles(particles, read);
}
} // namespace

void ParticleCloudPool::Initialise()
{
    active = New<System::Collections::Generic::HashSet<ParticleCloud>>();
    free = New<System::Collections::Generic::Stack<ParticleCloud>>();
    for (int32_t i = 0; i < kInitialCopies; ++i)
        Release(CreateItem());
}

Ref<ParticleCloudPool::ParticleCloud> ParticleCloudPool::CreateItem()
{
    Ref<ParticleCloud> entry = New<ParticleCloud>();
    entry->object = AssetRegistry::SpawnAs<RederEngine::GameObject>(kEffectSlot);
    entry->transform = entry->object->get_transform();
    entry->transform->SetParent(get_transform(), false);
    entry->system = entry->object->GetComponent<RederEngine::ParticleSystem>();
    return entry;
}

Ref<ParticleCloudPool::ParticleCloud> ParticleCloudPool::Spawn(float x, float y, float z)
{
    // A new copy starts pooled like the first ones: stopped, cleared, inactive.
    if (free->get_Count() == 0)
        Release(CreateItem());
    Ref<ParticleCloud> entry = free->Pop();
    entry->transform->set_localPosition({x, y, z});
    entry->object->SetActive(true);
    entry->pooled = false;
    if (HasSystem(entry))
    {
        entry->system->get_emission().set_enabled(true);
        entry->system->Play(true);
    }
    active->Add(entry);
    return entry;
}

void ParticleCloudPool::Release(Ref<ParticleCloud> entry)
{
    if (entry->pooled)
        return;
    if (HasSystem(entry))
    {
        entry->system->Stop(true, RederEngine::ParticleSystemStopBehavior::kStopEmitting);
        entry->system->Clear(true);
    }
    entry->object->SetActive(false);
    entry->pooled = true;
    free->Push(entry);
}

void ParticleCloudPool::ReleaseAll()
{
    for (const Ref<ParticleCloud>& entry : *active)
        Release(entry);
    active->Clear();
}

void ParticleCloudPool::Configure(Ref<ParticleCloud> entry, float x, float y, float z)
{
    entry->transform->set_localPosition({x, y, z});
    if (!HasSystem(entry))
        return;
    RederEngine::ParticleSystem::MainModule main = entry->system->GetMainModule();
    main.set_startLifetime(RederEngine::ParticleSystem::MinMaxCurve(kCloudLifetime));
    main.set_startSpeed(RederEngine::ParticleSystem::MinMaxCurve(kCloudSpeed));
}

void ParticleCloudPool::Vevov(Ref<ParticleCloud> entry)
{
    if (HasSystem(entry))
        FlingParticles(entry->system);
    Ref<PendingRelease> pending = New<PendingRelease>();
    pending->pool = this;
    pending->entry = entry;
    WaitAction::CallAfter(System::Action::Bind(pending, &PendingRelease::Complete), kScatterSeconds);
}

void ParticleCloudPool::PendingRelease::Complete()
{
    // The level may have been unloaded during the wait.
    if (!RederEngine::Object::OperatorBool(pool) || !RederEngine::Object::OperatorBool(entry->object))
        return;
    // Only an entry still in use: one released meanwhile would otherwise stand twice on the free
    // stack and be handed to two spawners.
    if (pool->active->Remove(entry))
        pool->Release(entry);
}

REDER_CLASS_BEGIN(ParticleCloudPool::ParticleCloud, "", "ParticleCloud")
    REDER_FIELD(object);
    REDER_FIELD(transform);
    REDER_FIELD(system);
    REDER_FIELD(pooled);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ParticleCloudPool::PendingRelease, "", "PendingRelease")
    REDER_FIELD(pool);
    REDER_FIELD(entry);
    REDER_METHOD(Complete);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ParticleCloudPool, "", "ParticleCloudPool")
    REDER_FIELD(active);
    REDER_FIELD(free);
    REDER_METHOD(Awake);
    REDER_METHOD(Initialise);
    REDER_METHOD(Spawn);
    REDER_METHOD(Release);
    REDER_METHOD(ReleaseAll);
    REDER_METHOD(Vevov);
    REDER_METHOD(Configure);
REDER_CLASS_END()
