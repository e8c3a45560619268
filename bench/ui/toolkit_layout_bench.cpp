// A vertical layout group of 500 rows (and of 100 and 2000, to see how a rebuild grows), each a
// text and an image under a layout element: the time of one immediate layout rebuild and the
// managed bytes a steady rebuild allocates, and 100 layout requests a frame through the rebuild
// queue.
#include <benchmark/benchmark.h>
#include <gc/gc.h>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "packages/ui-toolkit/core/LayoutElement.h"
#include "packages/ui-toolkit/core/LayoutRebuildRequest.h"
#include "packages/ui-toolkit/core/LinearLayoutGroup.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Text.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace
{
namespace RE = RederEngine;
using namespace RederEngine::UI;

Ref<RE::GameObject> Managed(::GameObject* native) { return static_cast<RE::GameObject*>(GetOrCreateManagedObject(native)); }

::GameObject* UIObject(const char* name, ::GameObject* parent)
{
    ::GameObject* made = CreateGameObject(name, {"RectTransform", "CanvasRenderer"});
    if (parent != nullptr)
        made->GetTransform()->SetParent(parent->GetTransform(), false);
    return made;
}

// The column of rows under a canvas; returns the column's game object.
::GameObject* BuildColumn(int rows)
{
    ::GameObject* canvas = CreateGameObject("Canvas", {"RectTransform", "Canvas"});
    ::GameObject* column = UIObject("Column", canvas);
    Managed(column)->GetComponent<RE::RectTransform>()->set_sizeDelta(RE::Vector2{400, 40.0f * float(rows)});
    Managed(column)->AddComponent<VerticalLayoutGroup>()->SetGap(2);
    for (int i = 0; i < rows; ++i)
    {
        ::GameObject* row = UIObject("Row", column);
        Ref<LayoutElement> element = Managed(row)->AddComponent<LayoutElement>();
        element->SetMinHeight(30);
        element->SetPreferredWidth(380);
        Managed(row)->AddComponent<HorizontalLayoutGroup>();
        Managed(UIObject("Label", row))->AddComponent<Text>()->SetText(Str("Row"));
        Managed(UIObject("Icon", row))->AddComponent<Image>();
    }
    RE::Canvas::SendWillRenderCanvases();
    return column;
}

void BM_RebuildLayoutNow(benchmark::State& state)
{
    ToolkitTesting::ToolkitWorld world;
    world.Open(nullptr);
    Ref<RE::RectTransform> column = Managed(BuildColumn(int(state.range(0))))->GetComponent<RE::RectTransform>();
    LayoutRebuildRequest::RebuildLayoutNow(column); // warm the pools
    size_t bytes = 0, rebuilds = 0;
    for (auto _ : state)
    {
        const size_t before = GC_get_total_bytes();
        LayoutRebuildRequest::RebuildLayoutNow(column);
        bytes += GC_get_total_bytes() - before;
        ++rebuilds;
    }
    state.counters["managed_bytes_per_rebuild"] = double(bytes) / double(rebuilds);
    world.Close();
}
// 500 rows first: the figure the other two are read against.
BENCHMARK(BM_RebuildLayoutNow)->Arg(500)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_HundredRequestsAFrame(benchmark::State& state)
{
    ToolkitTesting::ToolkitWorld world;
    world.Open(nullptr);
    Ref<RE::RectTransform> column = Managed(BuildColumn(500))->GetComponent<RE::RectTransform>();
    Ref<RE::RectTransform> rows[100];
    for (int i = 0; i < 100; ++i)
        rows[i] = dynamic_cast<RE::RectTransform*>(column->GetChild(i * 5).Get());
    for (auto _ : state)
    {
        for (const Ref<RE::RectTransform>& row : rows)
            LayoutRebuildRequest::RequestLayout(row);
        RE::Canvas::SendWillRenderCanvases();
    }
    world.Close();
}
BENCHMARK(BM_HundredRequestsAFrame)->Unit(benchmark::kMillisecond);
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
