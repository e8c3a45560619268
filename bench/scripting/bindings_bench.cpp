// Internal calls as a managed wrapper makes them: resolved once into the wrapper's slot, then one
// indirect call. Transform.position's getter and the generic GetComponent's fast path, in
// nanoseconds per call.
#include <benchmark/benchmark.h>
#include "api/core/CoreModule.h"
#include "api/core/Transform.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/bindings/GameObjectABI.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/TransformABI.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"

namespace
{
GameObject* s_GameObject = nullptr;

void StartEngine()
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
    SetInternalCallClassList(kCoreBindingClasses, kCoreBindingClassCount);
    RegisterAllInternalCalls();
    RuntimeInitialize("Reder Root Domain");

    RegisterCoreModuleClasses();
    MonoManager::RegisterClass("Core");
    RegisterScriptComponentClasses();
    InitializeTypeRegistry();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    InstallManagedObjectBinding();
    MonoManager* manager = NewObject<MonoManager>();
    manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll"}, {2, 2});
    LogCapture quiet; // the engine API does not have every class the lookup tables name yet
    manager->AwakeAfterLoad(kAwakeAfterLoad);
    s_GameObject = CreateGameObject("Bench", {"Transform"});
    s_GameObject->GetTransform()->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
}

void BM_TransformGetPosition(benchmark::State& state)
{
    System::Object* transform = GetOrCreateManagedObject(s_GameObject->GetTransform());
    icall::Vector3ABI position;
    for (auto _ : state)
    {
        InternalCall<icall::Transform_get_position_Injected>()(transform, &position);
        benchmark::DoNotOptimize(position);
    }
    state.counters["ns_per_call"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TransformGetPosition);

void BM_GetComponentFastPathOfTransform(benchmark::State& state)
{
    System::Object* gameObject = GetOrCreateManagedObject(s_GameObject);
    System::Object* type = ManagedClassTypeObject(RederEngine::Transform::ClassOf());
    System::Object* result = nullptr;
    for (auto _ : state)
    {
        InternalCall<icall::GameObject_GetComponentFastPath>()(gameObject, type, &result + 1);
        benchmark::DoNotOptimize(result);
    }
    state.counters["ns_per_call"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetComponentFastPathOfTransform);
} // namespace

int main(int argc, char** argv)
{
    StartEngine();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
