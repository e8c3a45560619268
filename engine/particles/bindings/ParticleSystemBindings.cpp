#include "engine/particles/bindings/ParticleSystemBindings.h"

#include <iterator>
#include "engine/objects/GameObject.h"
#include "engine/particles/ParticleScriptArrays.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/particles/bindings/ParticleScriptValues.h"
#include "engine/particles/bindings/ParticleSystemABI.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace particle_bindings
{
using namespace icall;

static_assert(sizeof(ParticleABI) == sizeof(ManagedParticleRecord) && offsetof(ParticleABI, startColor) == offsetof(ManagedParticleRecord, color) &&
                  offsetof(ParticleABI, flags) == offsetof(ManagedParticleRecord, flags),
              "scripts' particles are the native records");
static_assert(sizeof(EmitParamsABI) == sizeof(ManagedEmitParams) &&
                  offsetof(EmitParamsABI, applyShapeToPosition) == offsetof(ManagedEmitParams, applyShapeToPosition),
              "scripts' emit parameters are the native record");

const ManagedParticleRecord* In(const ParticleABI* particle) { return reinterpret_cast<const ManagedParticleRecord*>(particle); }
const ManagedEmitParams* In(const EmitParamsABI* parameters) { return reinterpret_cast<const ManagedEmitParams*>(parameters); }

// ---- System calls: a missing system raises an empty NullReferenceException.

ParticleSystem& GetParticleSystemFromScripting(System::Object* self) { return GetNativeSelf<ParticleSystem>(self); }

// Hierarchy calls start at the system's transform; a system without one acts alone.
template<class Each, class Alone>
void OverHierarchy(ParticleSystem& system, Each&& each, Alone&& alone)
{
    GameObject* gameObject = system.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (transform != nullptr)
        each(*transform);
    else
        alone(*system.SyncJobs(false));
}

bool GetIsPlaying(System::Object* self) { return GetParticleSystemFromScripting(self).SyncJobs(false)->IsPlaying(); }
int32_t GetParticleCount(System::Object* self) { return int32_t(GetParticleSystemFromScripting(self).SyncJobs(false)->GetParticleCount()); }
float GetTime(System::Object* self) { return GetParticleSystemFromScripting(self).SyncJobs(false)->GetState().loopTime; }
uint32_t GetRandomSeed(System::Object* self) { return GetParticleSystemFromScripting(self).GetReadOnlyState().randomSeed; }
void SetRandomSeed(System::Object* self, uint32_t seed) { GetParticleSystemFromScripting(self).SyncJobs(false)->SetRandomSeed(seed); }
bool GetUseAutoRandomSeed(System::Object* self) { return GetParticleSystemFromScripting(self).GetReadOnlyState().autoRandomSeed; }
void SetUseAutoRandomSeed(System::Object* self, bool value) { GetParticleSystemFromScripting(self).SyncJobs(false)->GetReadOnlyState().autoRandomSeed = value; }

// The particle class must exist for the records to be the managed elements.
void RequireParticleClass()
{
    if (FindManagedClassOrLogError("RederEngine.ParticleSystemModule.dll", "RederEngine", "ParticleSystem/Particle") == nullptr)
        ThrowManagedException(MakeArgumentException("Cannot unmarshal. No scripting class type for element!"));
}

ManagedParticleRecord* Elements(System::ArrayBase* particles)
{
    return static_cast<ManagedParticleRecord*>(ManagedArrayElementAddress(particles, 0, int32_t(sizeof(ManagedParticleRecord))));
}

void SetParticles(System::Object* self, System::ArrayBase* particles, int32_t size, int32_t offset)
{
    ParticleSystem& system = GetParticleSystemFromScripting(self);
    const int64_t length = particles != nullptr ? int64_t(ManagedArrayLength(particles)) : 0;
    const int64_t count = ResolveSetParticlesCount(size, length);
    system.SyncJobs(true);
    // A null or empty array still sets the count to the offset.
    const ManagedParticleRecord none{};
    system.SetParticles(count > 0 ? Elements(particles) : &none, count, offset);
    RequireParticleClass();
}

int32_t GetParticles(System::Object* self, System::ArrayBase* particles, int32_t size, int32_t offset)
{
    ParticleSystem& system = GetParticleSystemFromScripting(self);
    RequireArgument(particles, "particles");
    system.SyncJobs(false);
    const int64_t length = int64_t(ManagedArrayLength(particles));
    const int64_t count = ResolveGetParticlesCount(size, length, offset, int64_t(system.GetParticleCount()));
    if (count > 0)
        system.GetParticles(Elements(particles), count, offset);
    RequireParticleClass();
    return int32_t(count);
}

void Simulate(System::Object* self, float t, bool withChildren, bool restart, bool fixedTimeStep)
{
    const uint32_t flags = (restart ? 2u : 0u) + (fixedTimeStep ? kParticleStepFixed : 0u);
    OverHierarchy(
        GetParticleSystemFromScripting(self), [&](Transform& root) { ParticleSystem::SimulateWithChildren(root, withChildren, flags, t); },
        [&](ParticleSystem& system) { system.Simulate(flags, t); });
}

void Play(System::Object* self, bool withChildren)
{
    OverHierarchy(
        GetParticleSystemFromScripting(self), [&](Transform& root) { ParticleSystem::PlayWithChildren(root, withChildren); }, [](ParticleSystem& system) { system.Play(true); });
}

void Pause(System::Object* self, bool withChildren)
{
    OverHierarchy(
        GetParticleSystemFromScripting(self), [&](Transform& root) { ParticleSystem::PauseWithChildren(root, withChildren); }, [](ParticleSystem& system) { system.Pause(); });
}

void Stop(System::Object* self, bool withChildren, int32_t behaviour)
{
    OverHierarchy(
        GetParticleSystemFromScripting(self), [&](Transform& root) { ParticleSystem::StopWithChildren(root, withChildren, behaviour); },
        [&](ParticleSystem& system) { system.Stop(behaviour); });
}

void Clear(System::Object* self, bool withChildren)
{
    OverHierarchy(
        GetParticleSystemFromScripting(self), [&](Transform& root) { ParticleSystem::ClearWithChildren(root, withChildren); }, [](ParticleSystem& system) { system.Clear(); });
}

bool IsAlive(System::Object* self, bool withChildren)
{
    ParticleSystem& system = *GetParticleSystemFromScripting(self).SyncJobs(true);
    bool alive = false;
    OverHierarchy(
        system, [&](Transform& root) { alive = ParticleSystem::IsAliveWithChildren(root, withChildren); },
        [&](ParticleSystem& alone) { alive = alone.IsAlive(); });
    return alive;
}

void Emit(System::Object* self, int32_t count) { GetParticleSystemFromScripting(self).SyncJobs(true)->EmitParticlesExternal(count); }
void EmitWithParams(System::Object* self, const EmitParamsABI* parameters, int32_t count)
{
    GetParticleSystemFromScripting(self).SyncJobs(true)->EmitWithParameters(*In(parameters), count);
}
void EmitOld(System::Object* self, const ParticleABI* particle) { GetParticleSystemFromScripting(self).SyncJobs(true)->EmitParticle(*In(particle)); }

// ---- Module views: a missing system answers the plain getters with 0 or false and raises a
// NullReferenceException with the views' message from every other call.

ParticleSystem* FindSystem(System::Object* system) { return static_cast<ParticleSystem*>(GetCachedPtr(system)); }

ParticleSystem& ViewSystem(System::Object* system)
{
    ParticleSystem* native = FindSystem(system);
    if (native == nullptr)
        ThrowManagedException(MakeNullReferenceExceptionWithMessage("Do not create your own module instances, get them from a ParticleSystem instance"));
    return *native;
}

float GetDuration(System::Object* system)
{
    const ParticleSystem* native = FindSystem(system);
    return native != nullptr ? native->GetReadOnlyState().lengthInSec : 0.0f;
}

bool GetLoop(System::Object* system)
{
    const ParticleSystem* native = FindSystem(system);
    return native != nullptr && native->GetReadOnlyState().looping;
}

void GetStartDelay(System::Object* system, MinMaxCurveABI* out) { MinMaxCurveToScripting(ViewSystem(system).GetReadOnlyState().startDelay, *out); }
void GetStartLifetime(System::Object* system, MinMaxCurveABI* out) { MinMaxCurveToScripting(ViewSystem(system).GetModules().initial.startLifetime, *out); }
void GetStartSpeed(System::Object* system, MinMaxCurveABI* out) { MinMaxCurveToScripting(ViewSystem(system).GetModules().initial.startSpeed, *out); }
void GetStartSizeX(System::Object* system, MinMaxCurveABI* out) { MinMaxCurveToScripting(ViewSystem(system).GetModules().initial.startSize, *out); }
void GetStartColor(System::Object* system, MinMaxGradientABI* out) { MinMaxGradientToScripting(ViewSystem(system).GetModules().initial.startColor, *out); }

void SetStartLifetime(System::Object* system, const MinMaxCurveABI* in)
{
    ParticleSystem& native = *ViewSystem(system).SyncJobs(false);
    MinMaxCurve curve = native.GetModules().initial.startLifetime;
    MinMaxCurveFromScripting(*in, curve);
    SetStartLifetimeFromScript(native, curve);
    native.MarkModifiedByScript();
}

void SetStartSpeed(System::Object* system, const MinMaxCurveABI* in)
{
    ParticleSystem& native = *ViewSystem(system).SyncJobs(false);
    MinMaxCurve curve = native.GetModules().initial.startSpeed;
    MinMaxCurveFromScripting(*in, curve);
    SetStartSpeedFromScript(native, curve);
    native.MarkModifiedByScript();
}

void SetStartColor(System::Object* system, const MinMaxGradientABI* in)
{
    ParticleSystem& native = *ViewSystem(system).SyncJobs(false);
    MinMaxGradientFromScripting(*in, native.GetModules().initial.startColor);
    native.MarkModifiedByScript();
}

void SetCustomSimulationSpace(System::Object* system, System::Object* transform)
{
    ParticleSystem& native = ViewSystem(system);
    native.SetCustomSimulationSpace(InstanceIDOfManagedObject(transform));
    native.MarkModifiedByScript();
}

void SetEmissionEnabled(System::Object* system, bool value)
{
    ParticleSystem& native = *ViewSystem(system).SyncJobs(false);
    native.GetModules().emission.SetEnabled(value);
    native.MarkModifiedByScript();
}

bool GetEmissionEnabled(System::Object* system)
{
    const ParticleSystem* native = FindSystem(system);
    return native != nullptr && native->GetModules().emission.GetEnabled();
}

void SetSkinnedMeshRenderer(System::Object* system, System::Object* renderer)
{
    ParticleSystem& native = *ViewSystem(system).SyncJobs(false);
    native.GetModules().shape.SetSkinnedMeshRenderer(InstanceIDOfManagedObject(renderer));
    native.MarkModifiedByScript();
}

ParticleSystemRenderer& GetParticleSystemRendererFromScripting(System::Object* self) { return GetNativeSelf<ParticleSystemRenderer>(self); }

int32_t GetMeshCount(System::Object* self) { return GetParticleSystemRendererFromScripting(self).GetMeshCount(); }
} // namespace particle_bindings

void RegisterParticleSystemInternalCalls()
{
    using namespace particle_bindings;
    RegisterInternalCall<icall::ParticleSystem_get_isPlaying>(&GetIsPlaying);
    RegisterInternalCall<icall::ParticleSystem_get_particleCount>(&GetParticleCount);
    RegisterInternalCall<icall::ParticleSystem_get_time>(&GetTime);
    RegisterInternalCall<icall::ParticleSystem_get_randomSeed>(&GetRandomSeed);
    RegisterInternalCall<icall::ParticleSystem_set_randomSeed>(&SetRandomSeed);
    RegisterInternalCall<icall::ParticleSystem_get_useAutoRandomSeed>(&GetUseAutoRandomSeed);
    RegisterInternalCall<icall::ParticleSystem_set_useAutoRandomSeed>(&SetUseAutoRandomSeed);
    RegisterInternalCall<icall::ParticleSystem_SetParticles>(&SetParticles);
    RegisterInternalCall<icall::ParticleSystem_GetParticles>(&GetParticles);
    RegisterInternalCall<icall::ParticleSystem_Simulate>(&Simulate);
    RegisterInternalCall<icall::ParticleSystem_Play>(&Play);
    RegisterInternalCall<icall::ParticleSystem_Pause>(&Pause);
    RegisterInternalCall<icall::ParticleSystem_Stop>(&Stop);
    RegisterInternalCall<icall::ParticleSystem_Clear>(&Clear);
    RegisterInternalCall<icall::ParticleSystem_IsAlive>(&IsAlive);
    RegisterInternalCall<icall::ParticleSystem_Emit_Internal>(&Emit);
    RegisterInternalCall<icall::ParticleSystem_Emit_Injected>(&EmitWithParams);
    RegisterInternalCall<icall::ParticleSystem_Internal_EmitOld>(&EmitOld);
}

void RegisterParticleSystemMainModuleInternalCalls()
{
    using namespace particle_bindings;
    RegisterInternalCall<icall::MainModule_GetDuration>(&GetDuration);
    RegisterInternalCall<icall::MainModule_GetLoop>(&GetLoop);
    RegisterInternalCall<icall::MainModule_GetStartDelay>(&GetStartDelay);
    RegisterInternalCall<icall::MainModule_GetStartLifetime>(&GetStartLifetime);
    RegisterInternalCall<icall::MainModule_SetStartLifetime>(&SetStartLifetime);
    RegisterInternalCall<icall::MainModule_GetStartSpeed>(&GetStartSpeed);
    RegisterInternalCall<icall::MainModule_SetStartSpeed>(&SetStartSpeed);
    RegisterInternalCall<icall::MainModule_GetStartSizeX>(&GetStartSizeX);
    RegisterInternalCall<icall::MainModule_GetStartColor>(&GetStartColor);
    RegisterInternalCall<icall::MainModule_SetStartColor>(&SetStartColor);
    RegisterInternalCall<icall::MainModule_SetCustomSimulationSpace>(&SetCustomSimulationSpace);
}

void RegisterParticleSystemEmissionModuleInternalCalls()
{
    RegisterInternalCall<icall::EmissionModule_SetEnabled>(&particle_bindings::SetEmissionEnabled);
    RegisterInternalCall<icall::EmissionModule_GetEnabled>(&particle_bindings::GetEmissionEnabled);
}

void RegisterParticleSystemShapeModuleInternalCalls()
{
    RegisterInternalCall<icall::ShapeModule_SetSkinnedMeshRenderer>(&particle_bindings::SetSkinnedMeshRenderer);
}

void RegisterParticleSystemRendererInternalCalls()
{
    RegisterInternalCall<icall::ParticleSystemRenderer_Internal_GetMeshCount>(&particle_bindings::GetMeshCount);
}

const InternalCallClassEntry kParticleSystemBindingClasses[] = {
    {"RederEngine.ParticleSystem", &RegisterParticleSystemInternalCalls},
    {"RederEngine.ParticleSystem/MainModule", &RegisterParticleSystemMainModuleInternalCalls},
    {"RederEngine.ParticleSystem/EmissionModule", &RegisterParticleSystemEmissionModuleInternalCalls},
    {"RederEngine.ParticleSystem/ShapeModule", &RegisterParticleSystemShapeModuleInternalCalls},
    {"RederEngine.ParticleSystemRenderer", &RegisterParticleSystemRendererInternalCalls},
};
const size_t kParticleSystemBindingClassCount = std::size(kParticleSystemBindingClasses);
