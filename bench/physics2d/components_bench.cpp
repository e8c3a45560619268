// The 2D physics components stepped through the manager: "pile500", 500 unit boxes piled on a
// ground box, and "triggers2000", 2,000 trigger pairs that stay touching and report Stay every
// step. Each runs with the contact report serial (0) and in jobs (1); every iteration is one
// Simulate, and the counters give its p50 and p95 in milliseconds.
// Queries among 1,000 static boxes: "Raycasts10000" and "OverlapPoints10000", 10,000 queries per
// iteration; "PolygonRebuild200", one rebuild of a 200-point star-shaped polygon collider.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/objects/ComponentRequirements.h"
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
#include "engine/physics2d/PhysicsContacts2D.h"
#include "engine/physics2d/PhysicsManager2D.h"
#include "engine/physics2d/PhysicsQuery2D.h"
#include "engine/physics2d/PhysicsScene2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace
{
// The object model with the 2D physics module, started once per benchmark run.
class ComponentWorld
{
public:
    explicit ComponentWorld(bool jobs)
    {
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        RegisterPhysics2DClasses();
        InitializeTypeRegistry();
        ClearComponentRequirementTables();
        GetMessageHandler().Reset();
        GetMessageHandler().NumberMessages(TypeOf<Object>());
        ResolveGameManagerTypes();
        CallTypeInitializeCallbacks();
        GetMessageHandler().BuildSupportMatrix();
        CallTypePostInitializeCallbacks();
        TimeManager* time = NewObject<TimeManager>();
        time->ResetToDefaults();
        SetGameManagerByIndex(kManagerTimeManager, time);
        m_Settings = NewObject<Physics2DSettings>();
        m_Settings->ResetToDefaults();
        m_Settings->GetJobOptions().useMultithreading = jobs;
        m_Settings->ApplyToSolver();
        SetGameManagerByIndex(kManagerPhysics2DSettings, m_Settings);
    }

    ~ComponentWorld()
    {
        dynamic_array<Object*> gameObjects(kMemTempAlloc);
        CollectObjectsOfType(TypeOf<GameObject>(), gameObjects, false);
        for (Object* gameObject : gameObjects)
            DestroyObjectHighLevel(gameObject);
        dynamic_array<Object*> leftovers(kMemTempAlloc);
        CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
        for (Object* object : leftovers)
            DestroyObject(object);
        for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
            SetGameManagerByIndex(slot, nullptr);
        CallTypeCleanupCallbacks();
        GetMessageHandler().Reset();
    }

    GameObject& Box(float x, float y, float width, float height, int32_t bodyType, bool trigger)
    {
        GameObject& gameObject = *CreateGameObject("Box", {"Transform"});
        gameObject.GetTransform()->SetPosition(Vector3f(x, y, 0.0f));
        core::string error;
        if (bodyType >= 0)
            static_cast<Rigidbody2D*>(AddComponent(gameObject, TypeOf<Rigidbody2D>(), nullptr, error))->SetBodyType(bodyType, false);
        BoxCollider2D& box = *static_cast<BoxCollider2D*>(AddComponent(gameObject, TypeOf<BoxCollider2D>(), nullptr, error));
        box.SetSize(Vector2f(width, height));
        box.SetIsTrigger(trigger);
        return gameObject;
    }

    void Step()
    {
        PhysicsManager2D& manager = *GetPhysicsManager2DInstance();
        manager.Simulate(*manager.GetPhysicsScene(manager.GetDefaultPhysicsScene()), 0.02f);
    }

private:
    Physics2DSettings* m_Settings;
};

void ReportPercentiles(benchmark::State& state, std::vector<double>& milliseconds)
{
    if (milliseconds.empty())
        return;
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["p50_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["p95_ms"] = milliseconds[std::min(milliseconds.size() - 1, milliseconds.size() * 95 / 100)];
}

template<class Build>
void MeasureSteps(benchmark::State& state, Build build, int32_t warmUpSteps)
{
    ComponentWorld world(state.range(0) != 0);
    build(world);
    for (int32_t i = 0; i < warmUpSteps; ++i)
        world.Step();
    std::vector<double> milliseconds;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        world.Step();
        milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    ReportPercentiles(state, milliseconds);
    PhysicsManager2D& manager = *GetPhysicsManager2DInstance();
    state.counters["pairs"] = manager.GetPhysicsScene(manager.GetDefaultPhysicsScene())->GetContacts().GetPairCount();
}

void Pile500(benchmark::State& state)
{
    MeasureSteps(state, [](ComponentWorld& world) {
        world.Box(0.0f, -0.5f, 60.0f, 1.0f, kRigidbodyStatic, false);
        for (int32_t i = 0; i < 500; ++i)
            world.Box(-12.0f + 1.05f * float(i % 25), 0.6f + 1.05f * float(i / 25), 1.0f, 1.0f, kRigidbodyDynamic, false);
    }, 60);
}
BENCHMARK(Pile500)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);

void Triggers2000(benchmark::State& state)
{
    MeasureSteps(state, [](ComponentWorld& world) {
        for (int32_t i = 0; i < 2000; ++i)
        {
            float x = 3.0f * float(i % 50);
            float y = 3.0f * float(i / 50);
            world.Box(x, y, 1.0f, 1.0f, kRigidbodyStatic, false);
            Rigidbody2D& body = *world.Box(x + 0.25f, y, 1.0f, 1.0f, kRigidbodyDynamic, true).QueryComponent<Rigidbody2D>();
            body.SetGravityScale(0.0f);
            body.SetSleepMode(0);
        }
    }, 2);
}
BENCHMARK(Triggers2000)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);

// 1,000 static unit boxes on a 40 x 25 grid, 2 units apart.
void BuildQueryGrid(ComponentWorld& world)
{
    for (int32_t i = 0; i < 1000; ++i)
        world.Box(2.0f * float(i % 40), 2.0f * float(i / 40), 1.0f, 1.0f, -1, false);
}

void Raycasts10000(benchmark::State& state)
{
    ComponentWorld world(false);
    BuildQueryGrid(world);
    PhysicsSceneHandle2D scene = GetPhysicsManager2DInstance()->GetDefaultPhysicsScene();
    ContactFilter filter;
    RaycastHit2D hits[4];
    int64_t found = 0;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < 10000; ++i)
        {
            Vector2f origin(-5.0f, 0.5f + float(i % 97) * 0.5f);
            Vector2f direction(1.0f, float(i % 13) * 0.01f - 0.06f);
            found += PhysicsQuery2D::RaycastNonAlloc_Binding(scene, origin, direction, 100.0f, filter, hits, 4);
        }
    }
    benchmark::DoNotOptimize(found);
    state.counters["queries_per_s"] = benchmark::Counter(10000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Raycasts10000)->Unit(benchmark::kMillisecond);

void OverlapPoints10000(benchmark::State& state)
{
    ComponentWorld world(false);
    BuildQueryGrid(world);
    PhysicsSceneHandle2D scene = GetPhysicsManager2DInstance()->GetDefaultPhysicsScene();
    ContactFilter filter;
    int64_t found = 0;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < 10000; ++i)
        {
            Vector2f point(float(i % 80) * 1.0f + 0.1f, float(i % 50) * 1.0f + 0.1f);
            found += PhysicsQuery2D::OverlapPoint_Binding(scene, point, filter) != nullptr;
        }
    }
    benchmark::DoNotOptimize(found);
    state.counters["queries_per_s"] = benchmark::Counter(10000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(OverlapPoints10000)->Unit(benchmark::kMillisecond);

void PolygonRebuild200(benchmark::State& state)
{
    ComponentWorld world(false);
    GameObject& gameObject = *CreateGameObject("Polygon", {"Transform"});
    core::string error;
    PolygonCollider2D& polygon = *static_cast<PolygonCollider2D*>(AddComponent(gameObject, TypeOf<PolygonCollider2D>(), nullptr, error));
    std::vector<Vector2f> points;
    for (int32_t i = 0; i < 200; ++i)
    {
        float angle = float(i) * 6.2831853f / 200.0f;
        float radius = (i % 2) == 0 ? 10.0f : 7.0f;
        points.push_back(Vector2f(radius * std::cos(angle), radius * std::sin(angle)));
    }
    polygon.SetPoints(points.data(), points.size());
    for (auto _ : state)
        polygon.Recreate(nullptr);
    state.counters["shapes"] = double(polygon.GetShapes().size());
}
BENCHMARK(PolygonRebuild200)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    InitializeJobQueues();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ShutdownJobQueues();
    return 0;
}
