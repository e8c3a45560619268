// Playback calls over a transform hierarchy: parents before children, each system's sub-emitters
// before the system itself. A sub-emitter is listed once it has been handled, so a sub-emitter
// that is also a child is not handled again as an ordinary system.
#include <algorithm>
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/GameObject.h"
#include "engine/particles/ParticleSystem.h"

namespace
{
using SystemList = dynamic_array<ParticleSystem*>;

bool Contains(const SystemList& list, const ParticleSystem* system) { return std::find(list.begin(), list.end(), system) != list.end(); }

// For the system of root's GameObject and, with withChildren, of every descendant in child
// order: visitSub for each of its sub-emitters (appended to handled), then visitOwn for the
// system unless an earlier one listed it. Stops when a visit returns false. An explicit stack:
// hierarchies can be deep.
template<class VisitSub, class VisitOwn>
void ForEachSystem(Transform& root, bool withChildren, VisitSub&& visitSub, VisitOwn&& visitOwn)
{
    SystemList handled(kMemTempAlloc);
    handled.reserve(32);
    SystemList subEmitters(kMemTempAlloc);
    dynamic_array<Transform*> pending(kMemTempAlloc);
    pending.push_back(&root);
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        GameObject* gameObject = transform->GetGameObjectPtr();
        if (ParticleSystem* system = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr)
        {
            system->CollectSubEmitters(subEmitters);
            for (ParticleSystem* sub : subEmitters)
            {
                if (!Contains(handled, sub))
                    handled.push_back(sub);
                if (!visitSub(*sub))
                    return;
            }
            if (!Contains(handled, system) && !visitOwn(*system))
                return;
        }
        if (!withChildren)
            continue;
        for (int32_t i = transform->GetChildrenCount(); i-- > 0;)
            pending.push_back(&transform->GetChild(i));
    }
}

template<class Visit>
void ForEachSystem(Transform& root, bool withChildren, Visit&& visit)
{
    ForEachSystem(root, withChildren, visit, visit);
}
} // namespace

void ParticleSystem::PlayWithChildren(Transform& root, bool withChildren)
{
    // A sub-emitter only emits what its parent spawns: it is never played from here, only kept
    // in step with its transform.
    ForEachSystem(
        root, withChildren,
        [](ParticleSystem& sub) {
            sub.SyncJobs(false);
            sub.UpdateTransforms();
            sub.SetTransformInterest(true);
            return true;
        },
        [](ParticleSystem& system) {
            GameObject* gameObject = system.GetGameObjectPtr();
            if (gameObject != nullptr && gameObject->IsActive())
                system.SyncJobs(false)->Play(true);
            return true;
        });
}

void ParticleSystem::PauseWithChildren(Transform& root, bool withChildren)
{
    ForEachSystem(root, withChildren, [](ParticleSystem& system) {
        system.SyncJobs(false)->Pause();
        return true;
    });
}

void ParticleSystem::StopWithChildren(Transform& root, bool withChildren, int32_t behaviour)
{
    // Stopping emission leaves sub-emitters running so the particles already spawned finish.
    ForEachSystem(
        root, withChildren,
        [behaviour](ParticleSystem& sub) {
            if (behaviour == 0)
                sub.SyncJobs(true)->Stop(0);
            return true;
        },
        [behaviour](ParticleSystem& system) {
            system.SyncJobs(behaviour == 0)->Stop(behaviour);
            return true;
        });
}

void ParticleSystem::ClearWithChildren(Transform& root, bool withChildren)
{
    ForEachSystem(root, withChildren, [](ParticleSystem& system) {
        system.SyncJobs(false)->Clear();
        return true;
    });
}

bool ParticleSystem::IsAliveWithChildren(Transform& root, bool withChildren)
{
    bool alive = false;
    ForEachSystem(root, withChildren, [&alive](ParticleSystem& system) {
        alive = system.SyncJobs(false)->IsAlive();
        return !alive;
    });
    return alive;
}

void ParticleSystem::SimulateWithChildren(Transform& root, bool withChildren, uint32_t flags, float time)
{
    // A restart simulates the sub-emitters from nothing: they only hold what the parent spawns.
    const float subTime = (flags & 2u) != 0 ? 0.0f : time;
    ForEachSystem(
        root, withChildren,
        [flags, subTime](ParticleSystem& sub) {
            sub.SyncJobs(false)->Simulate(flags, subTime);
            return true;
        },
        [flags, time](ParticleSystem& system) {
            system.SyncJobs(false)->Simulate(flags, time);
            return true;
        });
}
