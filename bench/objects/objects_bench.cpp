// Object registry throughput: creating, looking up by instance ID and destroying 1M objects
// ("per_object" is the time of one operation), and transform writes and world reads in one large
// hierarchy ("per_transform").
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/objects/Component.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"

namespace
{
constexpr int kObjectCount = 1000000;

benchmark::Counter PerObject()
{
    return benchmark::Counter(kObjectCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::vector<Object*> CreateObjects()
{
    std::vector<Object*> objects;
    objects.reserve(kObjectCount);
    for (int i = 0; i < kObjectCount; ++i)
        objects.push_back(NewObject<Reder::Component>());
    return objects;
}

void DestroyObjects(const std::vector<Object*>& objects)
{
    for (Object* object : objects)
        DestroyObject(object);
}

// One round before timing, so the memory is already the process's: creation is measured warm.
void WarmUp()
{
    DestroyObjects(CreateObjects());
}

void CreateObjectsBench(benchmark::State& state)
{
    WarmUp();
    for (auto _ : state)
    {
        std::vector<Object*> objects = CreateObjects();
        state.PauseTiming();
        DestroyObjects(objects);
        state.ResumeTiming();
    }
    state.counters["per_object"] = PerObject();
}

void ResolveInstanceIDBench(benchmark::State& state)
{
    std::vector<Object*> objects = CreateObjects();
    std::vector<InstanceID> ids;
    ids.reserve(objects.size());
    for (Object* object : objects)
        ids.push_back(object->GetInstanceID());
    for (auto _ : state)
        for (InstanceID id : ids)
            benchmark::DoNotOptimize(ResolveInstanceID(id));
    state.counters["per_object"] = PerObject();
    DestroyObjects(objects);
}

void DestroyObjectsBench(benchmark::State& state)
{
    WarmUp();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<Object*> objects = CreateObjects();
        state.ResumeTiming();
        DestroyObjects(objects);
    }
    state.counters["per_object"] = PerObject();
}

constexpr int kTransformCount = 10000;
constexpr int kHierarchyDepth = 8;

// 10,000 transforms in one tree, filled level by level with four children per node, so the
// deepest transforms have seven ancestors.
std::vector<Transform*> BuildHierarchy()
{
    std::vector<Transform*> transforms;
    transforms.reserve(kTransformCount);
    std::vector<int> depths;
    for (int i = 0; i < kTransformCount; ++i)
    {
        GameObject* gameObject = CreateGameObject("node", {"Transform"});
        Transform* transform = gameObject->GetTransform();
        int parent = (i - 1) / 4;
        int depth = i == 0 ? 1 : depths[size_t(parent)] + 1;
        if (i != 0)
            transform->SetParent(transforms[size_t(parent)], false);
        transforms.push_back(transform);
        depths.push_back(depth);
    }
    if (depths.back() > kHierarchyDepth)
        std::abort();
    return transforms;
}

void SetLocalPositionsAndReadWorldPositionsBench(benchmark::State& state)
{
    std::vector<Transform*> transforms = BuildHierarchy();
    float offset = 0.0f;
    for (auto _ : state)
    {
        offset += 1.0f;
        for (Transform* transform : transforms)
            transform->SetLocalPosition(Vector3f(offset, 0.5f, -offset));
        for (Transform* transform : transforms)
            benchmark::DoNotOptimize(transform->GetPosition());
    }
    state.counters["per_transform"] = benchmark::Counter(kTransformCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    DestroyObjectHighLevel(&transforms[0]->GetGameObject());
}

BENCHMARK(CreateObjectsBench)->Unit(benchmark::kMillisecond);
BENCHMARK(ResolveInstanceIDBench)->Unit(benchmark::kMillisecond);
BENCHMARK(DestroyObjectsBench)->Unit(benchmark::kMillisecond);
BENCHMARK(SetLocalPositionsAndReadWorldPositionsBench)->Unit(benchmark::kMicrosecond);
} // namespace

// behaviour_bench.cpp
void RegisterBehaviourBenchClasses();

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RegisterCoreModuleClasses();
    RegisterBehaviourBenchClasses();
    InitializeTypeRegistry();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CallTypeCleanupCallbacks();
    RunRuntimeStaticCleanUp();
    return 0;
}
