// Script components over the engine API: the Update pass of 10,000 scripts, and 10,000 running
// coroutines that yield null, stepped by the frame-rate pass of the delayed calls. Counters give
// nanoseconds per script call per frame.
#include <benchmark/benchmark.h>
#include <vector>
#include "api/core/CoreModule.h"
#include "api/core/MonoBehaviour.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/time/Clock.h"
#include "engine/objects/BehaviourManager.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoBehaviourBindings.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedCoroutine.h"

namespace Bench
{
class Spinner : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Spinner, RederEngine::MonoBehaviour);
    void Update() { ++turns; }
    int32_t turns;
};

class Looper : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Looper, RederEngine::MonoBehaviour);
    Ref<System::Collections::IEnumerator> Loop()
    {
        for (;;)
        {
            ++turns;
            co_yield nullptr;
        }
    }
    int32_t turns;
};

REDER_CLASS_BEGIN(Spinner, "Bench", "Spinner")
    REDER_METHOD(Update);
    REDER_FIELD(turns);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Looper, "Bench", "Looper")
    REDER_METHOD(Loop);
    REDER_FIELD(turns);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterBenchScripts)
    REDER_ASSEMBLY_CLASS(Spinner);
    REDER_ASSEMBLY_CLASS(Looper);
REDER_ASSEMBLY_END()
} // namespace Bench

namespace
{
constexpr int kScriptCount = 10000;
ManualClock s_Clock;
TimeManager* s_Time = nullptr;
DelayedCallManager* s_Delayed = nullptr;

void StartEngine()
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
    RuntimeInitialize("Reder Root Domain");
    LoadManagedAssembly({"Assembly-Bench.dll", &Bench::RegisterBenchScripts});
    RegisterMonoBehaviourInternalCalls();

    RegisterCoreModuleClasses();
    MonoManager::RegisterClass("Core");
    RegisterScriptComponentClasses();
    InitializeTypeRegistry();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    InstallManagedObjectBinding();
    Behaviour::InitializeClass();

    SetClock(&s_Clock);
    s_Time = NewObject<TimeManager>();
    SetGameManagerByIndex(kManagerTimeManager, s_Time);
    s_Delayed = NewObject<DelayedCallManager>();
    SetGameManagerByIndex(kManagerDelayedCallManager, s_Delayed);
    MonoManager* manager = NewObject<MonoManager>();
    manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "Assembly-Bench.dll"}, {2, 2, 1});
    LogCapture quiet; // the engine API does not have every class the lookup tables name yet
    manager->AwakeAfterLoad(kAwakeAfterLoad);
}

void NextFrame()
{
    s_Clock.AdvanceSeconds(0.02);
    s_Time->Update();
}

std::vector<MonoBehaviour*> MakeScripts(ManagedClass* klass)
{
    MonoScript* script = CreateMonoScriptForClass(klass);
    std::vector<MonoBehaviour*> behaviours;
    for (int i = 0; i < kScriptCount; ++i)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags("Script", true, 0, {});
        auto* behaviour = NewObject<MonoBehaviour>();
        gameObject->AppendComponentUnattached(*behaviour);
        behaviour->SetScript(script);
        behaviour->AwakeAfterLoad(kAwakeAfterActivation);
        behaviours.push_back(behaviour);
    }
    return behaviours;
}

void DestroyScripts(const std::vector<MonoBehaviour*>& behaviours)
{
    s_Delayed->DropAllCalls();
    for (MonoBehaviour* behaviour : behaviours)
        DestroyObjectHighLevel(behaviour->GetGameObjectPtr());
}

void BM_UpdateOf10000Scripts(benchmark::State& state)
{
    std::vector<MonoBehaviour*> behaviours = MakeScripts(Bench::Spinner::ClassOf());
    s_Delayed->RunDueCalls(kRunStartupFrame); // Start before the measured frames
    for (auto _ : state)
        GetBehaviourManagerInstance().Update();
    state.counters["ns_per_call"] =
        benchmark::Counter(double(state.iterations()) * kScriptCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    DestroyScripts(behaviours);
}
BENCHMARK(BM_UpdateOf10000Scripts)->Unit(benchmark::kMicrosecond);

void BM_10000CoroutinesYieldingNull(benchmark::State& state)
{
    std::vector<MonoBehaviour*> behaviours = MakeScripts(Bench::Looper::ClassOf());
    for (MonoBehaviour* behaviour : behaviours)
        behaviour->StartCoroutineFromEnumerator(ManagedObjectStart(static_cast<Bench::Looper*>(behaviour->GetInstance())->Loop().Get()));
    for (auto _ : state)
    {
        NextFrame();
        s_Delayed->RunDueCalls(kRunDynamicFrameRate);
    }
    state.counters["ns_per_call"] =
        benchmark::Counter(double(state.iterations()) * kScriptCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    DestroyScripts(behaviours);
}
BENCHMARK(BM_10000CoroutinesYieldingNull)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    StartEngine();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
