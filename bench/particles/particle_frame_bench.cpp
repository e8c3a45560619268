// One frame of 200 particle systems of 500 live particles each: BeginUpdateAll and EndUpdateAll,
// with the synchronous executor (argument 0) and with 1, 2 and all job workers.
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

// Systems emitting 100 a second with a 5 s lifetime: 500 alive once warmed up.
std::vector<GameObject*> MakeSystems()
{
    std::vector<GameObject*> owners;
    for (int i = 0; i < kSystems; ++i)
    {
        GameObject* owner = CreateGameObject("Emitter", {"Transform"});
        ParticleSystem* system = static_cast<ParticleSystem*>(AddComponentUnchecked(*owner, TypeOf<ParticleSystem>()));
        system->GetReadOnlyState().autoRandomSeed = false;
        system->GetReadOnlyState().randomSeed = uint32_t(i);
        system->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 100.0f);
        system->GetModules().initial.startLifetime.Reset(kMinMaxCurveScalar, 5.0f);
        system->Stop(0);
        system->Play();
        owners.push_back(owner);
    }
    return owners;
}

void BM_ParticleFrame(benchmark::State& state)
{
    const int workers = int(state.range(0));
    if (workers == 0)
        InitializeSynchronousJobQueues();
    else
        InitializeJobQueuesWithWorkers(workers);
    StartObjectModel();
    std::vector<GameObject*> owners = MakeSystems();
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
    size_t live = 0;
    for (auto _ : state)
    {
        times.time += times.deltaTime;
        ParticleSystemBeginUpdateAll(times);
        ParticleSystemEndUpdateAll();
    }
    for (ParticleSystem* system : GetParticleSystemManager().systems)
        live += system->GetParticleCount();
    const double cores = workers == 0 ? 1.0 : double(workers);
    state.counters["particles"] = double(live);
    state.counters["particles_per_second_per_core"] =
        benchmark::Counter(double(live) / cores, benchmark::Counter::kIsIterationInvariantRate);
    for (GameObject* owner : owners)
        DestroyObjectHighLevel(owner);
    GetParticleSystemManager().systems.clear();
    CleanupObjectRegistry();
    ShutdownJobQueues();
}
} // namespace

BENCHMARK(BM_ParticleFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(int(std::thread::hardware_concurrency()))->Unit(benchmark::kMillisecond)->UseRealTime();
