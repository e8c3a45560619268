// Playback calls over a transform hierarchy: each system once, parents before children.
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/GameObject.h"
#include "engine/particles/ParticleSystem.h"

namespace
{
// Calls visit for the system of root's GameObject and, with withChildren, of every descendant in
// child order, until it returns false. An explicit stack: hierarchies can be deep.
template<class Visit>
void ForEachSystem(Transform& root, bool withChildren, Visit&& visit)
{
    dynamic_array<Transform*> pending(kMemTempAlloc);
    pending.push_back(&root);
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        GameObject* gameObject = transform->GetGameObjectPtr();
        ParticleSystem* system = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
        if (system != nullptr && !visit(*system->SyncJobs(false)))
            return;
        if (!withChildren)
            continue;
        for (int32_t i = transform->GetChildrenCount(); i-- > 0;)
            pending.push_back(&transform->GetChild(i));
    }
}
} // namespace

void ParticleSystem::PlayWithChildren(Transform& root, bool withChildren)
{
    ForEachSystem(root, withChildren, [](ParticleSystem& system) {
        system.Play(true);
        return true;
    });
}

void ParticleSystem::PauseWithChildren(Transform& root, bool withChildren)
{
    ForEachSystem(root, withChildren, [](ParticleSystem& system) {
        system.Pause();
        return true;
    });
}

void ParticleSystem::StopWithChildren(Transform& root, bool withChildren, int32_t behaviour)
{
    ForEachSystem(root, withChildren, [behaviour](ParticleSystem& system) {
        system.SyncJobs(behaviour == 0);
        system.Stop(behaviour);
        return true;
    });
}

void ParticleSystem::ClearWithChildren(Transform& root, bool withChildren)
{
    ForEachSystem(root, withChildren, [](ParticleSystem& system) {
        system.Clear();
        return true;
    });
}

bool ParticleSystem::IsAliveWithChildren(Transform& root, bool withChildren)
{
    bool alive = false;
    ForEachSystem(root, withChildren, [&alive](ParticleSystem& system) {
        alive = system.IsAlive();
        return !alive;
    });
    return alive;
}

void ParticleSystem::SimulateWithChildren(Transform& root, bool withChildren, uint32_t flags, float time)
{
    ForEachSystem(root, withChildren, [flags, time](ParticleSystem& system) {
        system.Simulate(flags, time);
        return true;
    });
}
