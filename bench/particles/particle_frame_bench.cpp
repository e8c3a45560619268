// One frame of 200 particle systems of 500 live particles each: BeginUpdateAll and EndUpdateAll,
// with the synchronous executor (argument 0) and with 1, 2 and all job workers; the same frame
// with the colour, force, rotation, rotation-by-speed, size-by-speed and speed-limit modules on
// and ten of the systems colliding with a plane;
// and 16 systems of 10,000 particles with start values, a size curve and a 4 × 4 texture sheet.
#include <benchmark/benchmark.h>
#include <thread>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/particles/ParticleSystemManager.h"

namespace
{
constexpr int kSystems = 200;
constexpr int kParticles = 500;

void StartObjectModel()
{
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    ParticleSystem::RegisterClass("ParticleSystem");
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();
}

// count systems of particles live particles each once warm: particles / 5 a second, 5 s each.
enum FrameModules
{
    kNoModules,
    kSheetModules,
    kCoreModules,
};

// The modules the core owns, each with a setting that makes it work every step.
void EnableCoreModules(ParticleSystemModules& m)
{
    m.color.enabled = true;
    m.force.enabled = true;
    m.force.y.Reset(kMinMaxCurveTwoScalars, -2.0f);
    m.rotation.enabled = true;
    m.rotationBySpeed.enabled = true;
    m.sizeBySpeed.enabled = true;
    m.clampVelocity.enabled = true;
    m.clampVelocity.dampen = 0.5f;
    m.clampVelocity.drag.Reset(kMinMaxCurveScalar, 0.1f);
}

std::vector<GameObject*> MakeSystems(int count, int particles, FrameModules modules)
{
    std::vector<GameObject*> owners;
    GameObject* ground = CreateGameObject("Ground", {"Transform"});
    ground->QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, -1.0f, 0.0f));
    owners.push_back(ground);
    for (int i = 0; i < count; ++i)
    {
        GameObject* owner = CreateGameObject("Emitter", {"Transform"});
        ParticleSystem* system = static_cast<ParticleSystem*>(AddComponentUnchecked(*owner, TypeOf<ParticleSystem>()));
        system->GetReadOnlyState().autoRandomSeed = false;
        system->GetReadOnlyState().randomSeed = uint32_t(i);
        ParticleSystemModules& m = system->GetModules();
        m.emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, float(particles) / 5.0f);
        m.initial.startLifetime.Reset(kMinMaxCurveScalar, 5.0f);
        m.initial.maxNumParticles = particles;
        if (modules == kCoreModules)
            EnableCoreModules(m);
        if (modules == kCoreModules && i < 10)
        {
            m.collision.enabled = true;
            m.collision.planes[0] = PPtr<Transform>(ground->QueryComponent<Transform>());
        }
        if (modules == kSheetModules)
        {
            m.initial.startSpeed.Reset(kMinMaxCurveTwoScalars, 4.0f);
            m.initial.startSize.Reset(kMinMaxCurveTwoScalars, 2.0f);
            m.initial.startRotation.Reset(kMinMaxCurveTwoScalars, 3.0f);
            m.size.enabled = true;
            m.uv.enabled = true;
            m.uv.tilesX = m.uv.tilesY = 4;
        }
        system->Stop(0);
        system->Play();
        owners.push_back(owner);
    }
    return owners;
}

// Frames of count systems until each holds particles, then the timed frames; with modules the
// texture-sheet frames of every system are computed after each frame, as drawing would.
void RunFrames(benchmark::State& state, int count, int particles, FrameModules modules)
{
    const int workers = int(state.range(0));
    if (workers == 0)
        InitializeSynchronousJobQueues();
    else
        InitializeJobQueuesWithWorkers(workers);
    StartObjectModel();
    std::vector<GameObject*> owners = MakeSystems(count, particles, modules);
    ParticleFrameTimes times;
    times.deltaTime = times.unscaledDeltaTime = 1.0f / 60.0f;
    times.maximumParticleDeltaTime = 0.03f;
    // Warm up to the steady count.
    for (int i = 0; i < 330; ++i)
    {
        times.time += times.deltaTime;
        ParticleSystemBeginUpdateAll(times);
        ParticleSystemEndUpdateAll();
    }
    std::vector<float> sheetFrames(size_t(particles) + 4);
    size_t live = 0;
    for (auto _ : state)
    {
        times.time += times.deltaTime;
        ParticleSystemBeginUpdateAll(times);
        ParticleSystemEndUpdateAll();
        if (modules == kSheetModules)
            for (ParticleSystem* system : GetParticleSystemManager().systems)
                system->GetModules().uv.Update(system->GetParticles(), sheetFrames.data());
    }
    for (ParticleSystem* system : GetParticleSystemManager().systems)
        live += system->GetParticleCount();
    const double cores = workers == 0 ? 1.0 : double(workers);
    state.counters["particles"] = double(live);
    state.counters["particles_per_second"] = benchmark::Counter(double(live), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["particles_per_second_per_core"] =
        benchmark::Counter(double(live) / cores, benchmark::Counter::kIsIterationInvariantRate);
    for (GameObject* owner : owners)
        DestroyObjectHighLevel(owner);
    GetParticleSystemManager().systems.clear();
    CleanupObjectRegistry();
    ShutdownJobQueues();
}

void BM_ParticleFrame(benchmark::State& state)
{
    RunFrames(state, kSystems, kParticles, kNoModules);
}

void BM_ParticleCoreModulesFrame(benchmark::State& state)
{
    RunFrames(state, kSystems, kParticles, kCoreModules);
}

void BM_ParticleModulesFrame(benchmark::State& state)
{
    RunFrames(state, 16, 10000, kSheetModules);
}
} // namespace

BENCHMARK(BM_ParticleModulesFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(int(std::thread::hardware_concurrency()))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParticleCoreModulesFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(int(std::thread::hardware_concurrency()))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParticleFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(int(std::thread::hardware_concurrency()))->Unit(benchmark::kMillisecond)->UseRealTime();
