// The engine-object operations game scripts run every frame: the null test of an alive and of a
// destroyed object, the generic component lookup (hit and miss) and the transform's position,
// each against a minimal engine side so the managed cost shows.
#include <benchmark/benchmark.h>
#include <bit>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/bindings/GameObjectABI.h"
#include "engine/scripting/bindings/TransformABI.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace
{
using namespace RederEngine;

System::Object* g_BenchFound = nullptr;
icall::Vector3ABI g_BenchPosition{1.0f, 2.0f, 3.0f};
int g_BenchNative = 0;

void BenchFastPath(System::Object*, System::Object*, void* slotEnd)
{
    static_cast<System::Object**>(slotEnd)[-1] = g_BenchFound;
}
void BenchGetPosition(System::Object*, icall::Vector3ABI* result) { *result = g_BenchPosition; }
void BenchSetPosition(System::Object*, const icall::Vector3ABI* value) { g_BenchPosition = *value; }

void BenchCreateGameObject(System::Object* self, ManagedStringRef)
{
    static_cast<RederEngine::Object*>(self)->m_CachedPtr = &g_BenchNative;
}

void EnterBenchEngineSide()
{
    EnterInternalCall<icall::GameObject_Internal_CreateGameObject::Function>(icall::GameObject_Internal_CreateGameObject::kName, &BenchCreateGameObject);
    EnterInternalCall<icall::GameObject_GetComponentFastPath::Function>(icall::GameObject_GetComponentFastPath::kName, &BenchFastPath);
    EnterInternalCall<icall::Transform_get_position_Injected::Function>(icall::Transform_get_position_Injected::kName, &BenchGetPosition);
    EnterInternalCall<icall::Transform_set_position_Injected::Function>(icall::Transform_set_position_Injected::kName, &BenchSetPosition);
}

void BM_ObjectEqualsNull(benchmark::State& state)
{
    Ref<RederEngine::Object> object = New<RederEngine::Object>();
    object->m_CachedPtr = state.range(0) ? &g_BenchNative : nullptr;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(object);
        bool isNull = object == nullptr;
        benchmark::DoNotOptimize(isNull);
    }
    state.SetLabel(state.range(0) ? "alive" : "destroyed");
}
BENCHMARK(BM_ObjectEqualsNull)->Arg(1)->Arg(0);

void BM_GetComponentGeneric(benchmark::State& state)
{
    EnterBenchEngineSide();
    Ref<GameObject> owner = New<GameObject>();
    Ref<Transform> transform = New<Transform>();
    g_BenchFound = state.range(0) ? transform.Get() : nullptr;
    for (auto _ : state)
    {
        Ref<Transform> found = owner->GetComponent<Transform>();
        benchmark::DoNotOptimize(found);
    }
    g_BenchFound = nullptr;
    state.SetLabel(state.range(0) ? "hit" : "miss");
}
BENCHMARK(BM_GetComponentGeneric)->Arg(1)->Arg(0);

void BM_TransformPositionGet(benchmark::State& state)
{
    EnterBenchEngineSide();
    Ref<Transform> transform = New<Transform>();
    for (auto _ : state)
    {
        Vector3 position = transform->get_position();
        benchmark::DoNotOptimize(position);
    }
}
BENCHMARK(BM_TransformPositionGet);

void BM_TransformPositionSet(benchmark::State& state)
{
    EnterBenchEngineSide();
    Ref<Transform> transform = New<Transform>();
    Vector3 position{4.0f, 5.0f, 6.0f};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(position);
        transform->set_position(position);
    }
}
BENCHMARK(BM_TransformPositionSet);
} // namespace
