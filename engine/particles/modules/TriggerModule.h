// Trigger volumes: each step the particles are tested against up to six colliders and, for the
// particles inside, outside, entering and leaving, the chosen action is taken: nothing, kill, or
// record the index for the scripts' "OnParticleTrigger". Kills and records also fire the trigger
// sub-emitters. 2D colliders are tested through the 2D physics module, 3D ones through the 3D
// physics module's particle queries.
#pragma once
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/objects/Component.h"
#include "engine/objects/PPtr.h"
#include "engine/particles/ParticleSystemModule.h"

class Collider;
class Collider2D;
class ParticleSystemParticles;

enum TriggerAction : int32_t
{
    kTriggerIgnore = 0,
    kTriggerKill = 1,
    kTriggerCallback = 2,
};

// The colliders of one step, resolved on the main thread before the job.
struct ParticleTriggerColliders
{
    explicit ParticleTriggerColliders(MemLabelId label) : colliders2D(label), colliders3D(label) {}
    dynamic_array<Collider2D*> colliders2D;
    dynamic_array<Collider*> colliders3D;
    // Some reference named a collider (a 3D one included): without any, every particle is outside.
    bool any = false;
};

class TriggerModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxCollisionShapes = 6;

    explicit TriggerModule(MemLabelId label);
    // The actions' and radius defaults; the references stay.
    void ResetToDefaults() override;

    static const char* GetTypeString() { return "TriggerModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Main thread: each reference's GameObject's first 3D or 2D collider (loaded objects only).
    void ResolveColliders(ParticleTriggerColliders& out) const;
    // Whether the particles keep whether they were inside last step.
    bool TracksHistory() const { return enter == kTriggerCallback || exit == kTriggerKill || exit == kTriggerCallback; }
    // Fires the trigger sub-emitters of particle p.
    using RaiseEvent = void (*)(void* context, size_t p);
    // Particles [fromIndex, toIndex) after a step of dt; simulationToWorld takes positions to world space
    // (null for a world-space system).
    void Update(const ParticleTriggerColliders& colliders, ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, float dt,
                const Matrix4x4f* simulationToWorld, RaiseEvent raiseEvent, void* context) const;

    int32_t inside = kTriggerKill;
    int32_t outside = kTriggerIgnore;
    int32_t enter = kTriggerIgnore;
    int32_t exit = kTriggerIgnore;
    float radiusScale = 1.0f;
    PPtr<Reder::Component> collisionShapes[kMaxCollisionShapes];

private:
    // Each particle of [fromIndex, toIndex) inside any collider (one flag per particle).
    void TestOverlaps(const ParticleTriggerColliders& colliders, const ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, float dt,
                      const Matrix4x4f* simulationToWorld, dynamic_array<uint8_t>& insideFlags) const;
};
