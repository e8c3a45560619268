// Coroutines started through the managed MonoBehaviour.StartCoroutine and finished by the engine:
// each of 1,000 scripts starts one that yields null once, and the next frame's pass of the
// delayed calls finishes them. The counter gives nanoseconds per coroutine started and finished.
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

namespace BenchCoroutines
{
class Blinker : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Blinker, RederEngine::MonoBehaviour);
    Ref<System::Collections::IEnumerator> BlinkOnce()
    {
        ++blinks;
        co_yield nullptr;
        ++blinks;
    }
    int32_t blinks;
};

REDER_CLASS_BEGIN(Blinker, "BenchCoroutines", "Blinker")
    REDER_METHOD(BlinkOnce);
    REDER_FIELD(blinks);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterCoroutineBenchScripts)
    REDER_ASSEMBLY_CLASS(Blinker);
REDER_ASSEMBLY_END()
} // namespace BenchCoroutines

namespace
{
constexpr int kCoroutineBenchScripts = 1000;
ManualClock s_CoroutineBenchClock;
TimeManager* s_CoroutineBenchTime = nullptr;
DelayedCallManager* s_CoroutineBenchDelayed = nullptr;

void StartCoroutineBenchEngine()
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
    RuntimeInitialize("Reder Root Domain");
    LoadManagedAssembly({"Assembly-Bench.dll", &BenchCoroutines::RegisterCoroutineBenchScripts});
    RegisterMonoBehaviourInternalCalls();

    RegisterCoreModuleClasses();
    MonoManager::RegisterClass("Core");
    RegisterScriptComponentClasses();
    InitializeTypeRegistry();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    InstallManagedObjectBinding();
    Behaviour::InitializeClass();

    SetClock(&s_CoroutineBenchClock);
    s_CoroutineBenchTime = NewObject<TimeManager>();
    SetGameManagerByIndex(kManagerTimeManager, s_CoroutineBenchTime);
    s_CoroutineBenchDelayed = NewObject<DelayedCallManager>();
    SetGameManagerByIndex(kManagerDelayedCallManager, s_CoroutineBenchDelayed);
    MonoManager* manager = NewObject<MonoManager>();
    manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "Assembly-Bench.dll"}, {2, 2, 1});
    LogCapture quiet; // the engine API does not have every class the lookup tables name yet
    manager->AwakeAfterLoad(kAwakeAfterLoad);
}

void BM_CoroutineStartedAndFinished(benchmark::State& state)
{
    MonoScript* script = CreateMonoScriptForClass(BenchCoroutines::Blinker::ClassOf());
    std::vector<BenchCoroutines::Blinker*> scripts;
    std::vector<GameObject*> gameObjects;
    for (int i = 0; i < kCoroutineBenchScripts; ++i)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags("Blinker", true, 0, {});
        auto* behaviour = NewObject<MonoBehaviour>();
        gameObject->AppendComponentUnattached(*behaviour);
        behaviour->SetScript(script);
        behaviour->AwakeAfterLoad(kAwakeAfterActivation);
        scripts.push_back(static_cast<BenchCoroutines::Blinker*>(behaviour->GetInstance()));
        gameObjects.push_back(gameObject);
    }
    for (auto _ : state)
    {
        for (BenchCoroutines::Blinker* blinker : scripts)
            blinker->StartCoroutine(blinker->BlinkOnce());
        s_CoroutineBenchClock.AdvanceSeconds(0.02);
        s_CoroutineBenchTime->Update();
        s_CoroutineBenchDelayed->RunDueCalls(kRunDynamicFrameRate);
    }
    state.counters["ns_per_coroutine"] =
        benchmark::Counter(double(state.iterations()) * kCoroutineBenchScripts, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (scripts.front()->blinks != 2 * int32_t(state.iterations()))
        state.SkipWithError("a coroutine did not finish in the next frame");
    s_CoroutineBenchDelayed->DropAllCalls();
    for (GameObject* gameObject : gameObjects)
        DestroyObjectHighLevel(gameObject);
}
BENCHMARK(BM_CoroutineStartedAndFinished)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    StartCoroutineBenchEngine();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
