// Copies of the level's particle-cloud effect kept for reuse: entries in use in a set, free ones
// (inactive, stopped and cleared) on a stack. Besides plain release, an entry can be scattered:
// its live particles are flung outward to vanish within a second, and it goes back to the pool one
// second later, through a wait action. An entry already free is
// never pushed twice, so one effect is never handed to two spawners.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"
#include "api/particles/ParticleSystem.h"
#include "engine/scripting/runtime/ManagedHashSet.h"
#include "engine/scripting/runtime/ManagedStack.h"

class ParticleCloudPool final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ParticleCloudPool, RederEngine::MonoBehaviour);
    static constexpr float kScatterSeconds = 1.0f;
    static constexpr int32_t kEffectSlot = 0;
    static constexpr int32_t kInitialCopies = 2;
    static constexpr float kFlingFactor = 500.0f;
    static constexpr float kCloudLifetime = 100.0f;
    static constexpr float kCloudSpeed = 0.01f;

    class ParticleCloud final : public System::Object
    {
        REDER_CLASS(ParticleCloud, System::Object);
        Ref<RederEngine::GameObject> object;
        Ref<RederEngine::Transform> transform;
        // None when the effect has no particle system of its own.
        Ref<RederEngine::ParticleSystem> system;
        bool pooled;
    };

    // The deferred half of a scatter: held by its wait action until the second is over.
    class PendingRelease final : public System::Object
    {
        REDER_CLASS(PendingRelease, System::Object);
        void Complete();

        Ref<ParticleCloudPool> pool;
        Ref<ParticleCloud> entry;
    };

    void Awake() { Initialise(); }
    // Two pooled copies of the asset registry's particle effect.
    void Initialise();
    Ref<ParticleCloud> Spawn(float x, float y, float z);
    // Stops, clears and pools the entry; one already pooled is left alone. The set of entries in
    // use is not changed.
    void Release(Ref<ParticleCloud> entry);
    void ReleaseAll();
    // Flings the live particles and returns the entry a second later (game clock).
    void Vevov(Ref<ParticleCloud> entry);
    // A slow, long-lived cloud at the local position.
    static void Configure(Ref<ParticleCloud> entry, float x, float y, float z);

    Ref<System::Collections::Generic::HashSet<ParticleCloud>> active;
    Ref<System::Collections::Generic::Stack<ParticleCloud>> free;

private:
    Ref<ParticleCloud> CreateItem();
};
