// The component that owns one particle effect on a GameObject: its main settings, its 22 modules
// and its particle storage. The storage carries a reference count shared with the renderer's
// geometry jobs; whoever releases the last reference frees the storage and the modules.
#pragma once
#include "engine/objects/Component.h"
#include "engine/particles/ParticleSystemModules.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ParticleSystemReadOnlyState.h"

class ParticleSystem : public Reder::Component
{
    REDER_DECLARE_CLASS(ParticleSystem, Reder::Component)
    REDER_DECLARE_TRANSFER()
public:
    static constexpr int32_t kVersion = 6;

    explicit ParticleSystem(MemLabelId label);
    ~ParticleSystem() override;

    // Main settings and modules to their defaults.
    void ResetToDefaults() override;
    // The component check, then looping/prewarm/start-delay rules and the modules' checks.
    void CheckConsistency() override;

    ParticleSystemReadOnlyState& GetReadOnlyState() { return *m_ReadOnlyState; }
    const ParticleSystemReadOnlyState& GetReadOnlyState() const { return *m_ReadOnlyState; }
    ParticleSystemModules& GetModules() { return *m_Modules; }
    const ParticleSystemModules& GetModules() const { return *m_Modules; }
    ParticleSystemParticles& GetParticles() { return *m_Particles; }
    const ParticleSystemParticles& GetParticles() const { return *m_Particles; }

    // A geometry job's hold on the storage (and the modules).
    ParticleSystemParticles* AcquireParticles();
    // Drops one hold; the last one frees the storage and the modules it came with.
    static void ReleaseParticles(ParticleSystemParticles* particles, ParticleSystemModules* modules);

private:
    ParticleSystemParticles* m_Particles;
    ParticleSystemReadOnlyState* m_ReadOnlyState;
    ParticleSystemModules* m_Modules;
};

template<class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kVersion);
    m_ReadOnlyState->Transfer(transfer);
    m_Modules->Transfer(transfer);
}
