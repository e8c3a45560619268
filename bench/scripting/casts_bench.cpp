// Type tests against a plain virtual call: GetComponent<T> on an object of 8 components (the
// wanted one last; also the query alone, without the managed call), a managed `as` to an
// interface, and failed casts to a class and to an interface. Each is nanoseconds per test.
#include <benchmark/benchmark.h>
#include "api/core/GameObject.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/services/ComponentQueries.h"
#include "packages/ui-toolkit/core/AspectRatioFitter.h"
#include "packages/ui-toolkit/core/ContentSizeFitter.h"
#include "packages/ui-toolkit/core/LayoutElement.h"
#include "packages/ui-toolkit/core/LinearLayoutGroup.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace
{
namespace RE = RederEngine;
using namespace RederEngine::UI;

struct EightComponents
{
    EightComponents()
    {
        world.Open(nullptr);
        owner = static_cast<RE::GameObject*>(GetOrCreateManagedObject(CreateGameObject("Eight", {"RectTransform", "CanvasRenderer"})));
        for (int i = 0; i < 3; ++i)
            element = owner->AddComponent<LayoutElement>();
        owner->AddComponent<ContentSizeFitter>();
        owner->AddComponent<AspectRatioFitter>();
        owner->AddComponent<HorizontalLayoutGroup>();
    }
    ~EightComponents() { world.Close(); }
    ToolkitTesting::ToolkitWorld world;
    Ref<RE::GameObject> owner;
    Ref<LayoutElement> element;
};

void BM_VirtualCall(benchmark::State& state)
{
    EightComponents objects;
    ILayoutSizeProvider* provider = objects.element.Get();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(provider);
        benchmark::DoNotOptimize(provider->LayoutPriority());
    }
}
BENCHMARK(BM_VirtualCall);

void BM_GetComponentOfEight(benchmark::State& state)
{
    EightComponents objects;
    for (auto _ : state)
        benchmark::DoNotOptimize(objects.owner->GetComponent<HorizontalLayoutGroup>().Get());
}
BENCHMARK(BM_GetComponentOfEight);

// The same query without the managed call around it: what the component query itself costs.
void BM_ComponentQueryOfEight(benchmark::State& state)
{
    EightComponents objects;
    GameObject& native = *static_cast<GameObject*>(GetCachedPtr(objects.owner.Get()));
    System::Type* type = RE::TypeOfClass<HorizontalLayoutGroup>().Get();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(type);
        benchmark::DoNotOptimize(GetComponentFastPathForScript(native, type));
    }
}
BENCHMARK(BM_ComponentQueryOfEight);

void BM_AsInterface(benchmark::State& state)
{
    EightComponents objects;
    Ref<RE::Component> component = objects.element;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(component);
        benchmark::DoNotOptimize(As<ILayoutIgnorable>(component).Get());
    }
}
BENCHMARK(BM_AsInterface);

void BM_FailedCastToClass(benchmark::State& state)
{
    EightComponents objects;
    Ref<RE::Component> component = objects.element;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(component);
        benchmark::DoNotOptimize(As<HorizontalLayoutGroup>(component).Get());
    }
}
BENCHMARK(BM_FailedCastToClass);

void BM_FailedCastToInterface(benchmark::State& state)
{
    EightComponents objects;
    Ref<RE::Component> component = objects.element;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(component);
        benchmark::DoNotOptimize(As<ILayoutSelfDriver>(component).Get());
    }
}
BENCHMARK(BM_FailedCastToInterface);
} // namespace

int main(int argc, char** argv)
{
    ToolkitTesting::StartToolkitEngine();
    ToolkitTesting::StartToolkitRuntime(ManagedAssemblyEntry{nullptr, nullptr});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ToolkitTesting::StopToolkitEngine();
    return 0;
}
