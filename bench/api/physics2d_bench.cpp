// Game scripts' most frequent 2D physics calls through the managed wrappers, after the first call
// resolved each wrapper's slot: a body's velocity read and write, and a ray cast into a caller's
// array that meets five boxes, in nanoseconds per call.
#include <benchmark/benchmark.h>
#include "api/core/CoreModule.h"
#include "api/physics2d/Physics2D.h"
#include "api/physics2d/Physics2DModule.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2DModule.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/bindings/Physics2DBindings.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/serialize/StoredValueConverters.h"

namespace
{
Ref<RederEngine::Rigidbody2D> s_BenchBody;

GameObject& MakeBenchBox(const Vector2f& position, int32_t bodyType)
{
    GameObject& gameObject = *CreateGameObject("Box", {"Transform"});
    gameObject.GetTransform()->SetPosition(Vector3f(position.x, position.y, 0.0f));
    core::string error;
    static_cast<Rigidbody2D*>(AddComponent(gameObject, TypeOf<Rigidbody2D>(), nullptr, error))->SetBodyType(bodyType, false);
    static_cast<BoxCollider2D*>(AddComponent(gameObject, TypeOf<BoxCollider2D>(), nullptr, error))->SetSize(Vector2f(1.0f, 1.0f));
    return gameObject;
}

void StartPhysics2DBench()
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RegisterStoredValueConverters();
    RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
    static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
    classes.insert(classes.end(), kPhysics2DBindingClasses, kPhysics2DBindingClasses + kPhysics2DBindingClassCount);
    SetInternalCallClassList(classes.data(), classes.size());
    RegisterAllInternalCalls();
    RuntimeInitialize("Reder Root Domain");
    LoadManagedAssembly(kPhysics2DModuleAssembly);

    RegisterCoreModuleClasses();
    RegisterPhysics2DClasses();
    MonoManager::RegisterClass("Core");
    RegisterScriptComponentClasses();
    InitializeTypeRegistry();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();
    InstallManagedObjectBinding();
    TimeManager* time = NewObject<TimeManager>();
    time->ResetToDefaults();
    SetGameManagerByIndex(kManagerTimeManager, time);
    Physics2DSettings* settings = NewObject<Physics2DSettings>();
    settings->ResetToDefaults();
    SetGameManagerByIndex(kManagerPhysics2DSettings, settings);
    MonoManager* manager = NewObject<MonoManager>();
    manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "RederEngine.Physics2DModule.dll"}, {2, 2, 2});
    LogCapture quiet; // the engine API does not have every class the lookup tables name yet
    manager->AwakeAfterLoad(kAwakeAfterLoad);

    GameObject& body = MakeBenchBox({0.0f, 10.0f}, kRigidbodyDynamic);
    s_BenchBody = static_cast<RederEngine::Rigidbody2D*>(GetOrCreateManagedObject(body.QueryComponent<Rigidbody2D>()));
    for (int32_t i = 0; i < 5; ++i)
        MakeBenchBox({2.0f + 2.0f * float(i), 0.0f}, kRigidbodyStatic);
}

void BM_Rigidbody2DVelocityGet(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(s_BenchBody->get_velocity());
    state.counters["ns_per_call"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Rigidbody2DVelocityGet);

void BM_Rigidbody2DVelocitySet(benchmark::State& state)
{
    float x = 0.0f;
    for (auto _ : state)
    {
        s_BenchBody->set_velocity({x, 1.0f});
        x += 1.0f;
    }
    state.counters["ns_per_call"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Rigidbody2DVelocitySet);

void BM_Physics2DRaycastNonAllocFiveHits(benchmark::State& state)
{
    Ref<System::Array<RederEngine::RaycastHit2D>> results = System::Array<RederEngine::RaycastHit2D>::New(8);
    for (auto _ : state)
        benchmark::DoNotOptimize(RederEngine::Physics2D::RaycastNonAlloc({0.0f, 0.0f}, {1.0f, 0.0f}, results, 100.0f, -1));
    state.counters["hits"] = double(RederEngine::Physics2D::RaycastNonAlloc({0.0f, 0.0f}, {1.0f, 0.0f}, results, 100.0f, -1));
    state.counters["ns_per_call"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Physics2DRaycastNonAllocFiveHits);
} // namespace

int main(int argc, char** argv)
{
    StartPhysics2DBench();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
