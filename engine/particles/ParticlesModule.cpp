#include "engine/particles/ParticlesModule.h"
#include "engine/core/memory/Memory.h"
#include <cstring>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/random/RandomState.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/particles/ParticleSystemManager.h"
#include "engine/particles/modules/ParticlePropertyBindings.h"

namespace
{
class ParticlesModule : public IParticleSystem
{
public:
    void SyncAllJobs() override
    {
        ParticleSystemSyncAll();
    }
};

ParticlesModule* s_Module = nullptr;
ParticleForceFieldList* s_ForceFields = nullptr;
ParticleSystemPropertyBinding* s_PropertyBinding = nullptr;
// A particle system and its renderer place their particles by the GameObject's Transform.
const RequiredComponentPair kParticleRequiredComponents[] = {{"ParticleSystem", "Transform"}, {"ParticleSystemRenderer", "Transform"}};
const RequiredComponentList kParticleSystemModule = {kParticleRequiredComponents, 2};

const char* const kBeginStepName = "PreLateUpdate/ParticleSystemBeginUpdateAll";
const char* const kEndStepName = "PostLateUpdate/ParticleSystemEndUpdateAll";

void BeginUpdateAllStep()
{
    ParticleSystemBeginUpdateAll(GetParticleFrameTimesFromTimeManager());
    ParticleSystemFlushColliderContacts();
}

void SetStep(const char* name, PlayerLoopStepTable::NativeStepFunction function)
{
    for (int i = 0; i < kPlayerLoopStepCount; ++i)
        if (std::strcmp(GetPlayerLoopStepName(i), name) == 0)
            GetPlayerLoopStepTable().nativeSteps[i] = function;
}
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
    // Only the animation module binds particle curves through it.
    if (GetAnimationModuleInterface() != nullptr)
        s_PropertyBinding = REDER_NEW(ParticleSystemPropertyBinding, kMemParticles)();
    SetParticleSystemInterface(s_Module);
    SeedRandomState(GetParticleSystemManager().random);
    SetStep(kBeginStepName, &BeginUpdateAllStep);
    SetStep(kEndStepName, &ParticleSystemEndUpdateAll);
    RegisterParticleSystemTransformInterests();
    CallbackArray<>& completeUpdate = GetGlobalCallbacks().updateAllParticleSystems;
    if (!completeUpdate.IsRegistered(&ParticleSystemCompleteUpdate))
        completeUpdate.RegisterCallback(&ParticleSystemCompleteUpdate);
}

void CleanupParticleSystemModule()
{
    if (s_Module == nullptr)
        return;
    // Geometry jobs still queued read the particles that go with the module.
    ParticleSystem::WaitForGeometryJobs();
    SetParticleSystemInterface(nullptr);
    SetStep(kBeginStepName, nullptr);
    SetStep(kEndStepName, nullptr);
    GetGlobalCallbacks().updateAllParticleSystems.UnregisterCallback(&ParticleSystemCompleteUpdate);
    UnregisterParticleSystemTransformInterests();
    REDER_DELETE(s_PropertyBinding, kMemParticles);
    s_PropertyBinding = nullptr;
    REDER_DELETE(s_ForceFields, kMemParticles);
    REDER_DELETE(s_Module, kMemParticles);
    s_ForceFields = nullptr;
    s_Module = nullptr;
}

ParticleForceFieldList* GetParticleForceFields()
{
    return s_ForceFields;
}

ParticleSystemPropertyBinding* GetParticleSystemPropertyBinding()
{
    return s_PropertyBinding;
}

