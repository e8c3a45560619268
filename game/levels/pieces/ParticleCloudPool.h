// Particle-system objects kept for reuse: entries in use in a set, free ones on a stack. Besides
// plain release, an entry can be scattered: it goes back to the pool one second later, through a
// pending-release record run by a wait action. Stand-in for the gameplay pool: entries are plain
// objects here, the particle system's stop, clear and particle flinging come with that pool.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedHashSet.h"
#include "engine/scripting/runtime/ManagedStack.h"
#include "game/framework/timing/GameAction.h"

// A plain wait: nothing happens until it completes.
class ScatterWait final : public TimedAction
{
    REDER_CLASS(ScatterWait, TimedAction);
    void ctor(float seconds) { TimedAction::ctor(seconds); }
    void Apply(float, float) override {}
};

class ParticleCloudPool final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ParticleCloudPool, RederEngine::MonoBehaviour);
    static constexpr float kScatterSeconds = 1.0f;

    class Entry final : public System::Object
    {
        REDER_CLASS(Entry, System::Object);
        Ref<RederEngine::GameObject> object;
        Ref<RederEngine::Transform> transform;
    };

    // The deferred half of a scatter: returns the entry when the wait completes.
    class PendingRelease final : public System::Object
    {
        REDER_CLASS(PendingRelease, System::Object);
        void Complete(Ref<System::Object> sender, Ref<ActionEventArgs> args);
        Ref<ParticleCloudPool> pool;
        Ref<Entry> entry;
    };

    void Initialise();
    Ref<Entry> Spawn(float x, float y, float z);
    void Release(Ref<Entry> entry);
    void ReleaseAll();
    Ref<TimedAction> ScatterAndRelease(Ref<Entry> entry);

    Ref<System::Collections::Generic::HashSet<Entry>> inUse;
    Ref<System::Collections::Generic::Stack<Entry>> free;

private:
    Ref<Entry> CreateEntry();
};
