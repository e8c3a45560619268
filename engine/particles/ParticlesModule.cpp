#include "engine/particles/ParticlesModule.h"
#include "engine/core/memory/Memory.h"
#include "engine/objects/ComponentRequirements.h"

namespace
{
void (*s_SyncAll)() = nullptr;

class ParticlesModule : public IParticleSystem
{
public:
    void SyncAllJobs() override
    {
        if (s_SyncAll != nullptr)
            s_SyncAll();
    }
};

ParticlesModule* s_Module = nullptr;
ParticleForceFieldList* s_ForceFields = nullptr;
const ModuleRequiredComponents kParticleSystemModule = {nullptr, 0};
} // namespace

void RegisterParticleSystemModule(ModuleRegistrationCallbacks& registry)
{
    registry.modules.push_back(&kParticleSystemModule);
    registry.initialize.RegisterCallback([](void*) { InitializeParticleSystemModule(); });
    registry.secondStage.RegisterCallback([](void*) {});
    registry.cleanup.RegisterCallback([](void*) { CleanupParticleSystemModule(); });
}

void InitializeParticleSystemModule()
{
    if (s_Module != nullptr)
        return;
    s_Module = REDER_NEW(ParticlesModule, kMemParticles)();
    s_ForceFields = REDER_NEW(ParticleForceFieldList, kMemParticles)(kMemParticles);
    SetParticleSystemInterface(s_Module);
}

void CleanupParticleSystemModule()
{
    if (s_Module == nullptr)
        return;
    SetParticleSystemInterface(nullptr);
    REDER_DELETE(s_ForceFields, kMemParticles);
    REDER_DELETE(s_Module, kMemParticles);
    s_ForceFields = nullptr;
    s_Module = nullptr;
}

ParticleForceFieldList* GetParticleForceFields()
{
    return s_ForceFields;
}

void SetParticleSyncAllFunction(void (*syncAll)())
{
    s_SyncAll = syncAll;
}
