// The event system's RaycastAll for one touch over an overlay canvas of 500 images, 25 x 20
// overlapping 100 x 100 tiles across an 800 x 600 screen, drawn once so that every image has its
// depth: the time and the managed bytes of one ranked cast.
#include <benchmark/benchmark.h>
#include <gc/gc.h>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/textures/ScreenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasManager.h"
#include "engine/ui/bindings/UIBindings.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/events/EventSystem.h"
#include "packages/ui-toolkit/events/GraphicRaycaster.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace toolkit_raycast_bench
{
namespace RE = RederEngine;
using namespace RederEngine::UI;

class BenchScreen : public ScreenManager
{
public:
    int32_t GetWidth() const override { return 800; }
    int32_t GetHeight() const override { return 600; }
};

Ref<RE::GameObject> Managed(::GameObject* native) { return static_cast<RE::GameObject*>(GetOrCreateManagedObject(native)); }

void BM_RaycastAllOverFiveHundredGraphics(benchmark::State& state)
{
    ToolkitTesting::ToolkitWorld world;
    world.Open(nullptr);
    SetScreenManagerFactory([]() -> ScreenManager* { return new BenchScreen(); });
    CreateScreenManager();
    InstallCanvasWillRenderEvent();
    ::GameObject* root = CreateGameObject("Canvas", {"RectTransform", "Canvas"});
    Managed(root)->GetComponent<RE::Canvas>()->set_renderMode(RE::RenderMode::ScreenSpaceOverlay);
    Managed(root)->AddComponent<GraphicRaycaster>();
    for (int32_t i = 0; i < 500; ++i)
    {
        ::GameObject* tile = CreateGameObject("Tile", {"RectTransform", "CanvasRenderer"});
        tile->GetTransform()->SetParent(root->GetTransform(), false);
        Ref<RE::RectTransform> rect = Managed(tile)->GetComponent<RE::RectTransform>();
        rect->set_sizeDelta(RE::Vector2{100, 100});
        rect->set_anchoredPosition(RE::Vector2{float(i % 25) * 32 - 384, float(i / 25) * 30 - 285});
        Managed(tile)->AddComponent<Image>();
    }
    ::UI::GetCanvasManager().UpdateCanvases();
    root->QueryComponent< ::UI::Canvas>()->WaitForBatches();

    Ref<EventSystem> system = Managed(CreateGameObject("Events", {"Transform"}))->AddComponent<EventSystem>();
    Ref<PointerEventRecord> touch = New<PointerEventRecord>(system);
    touch->position = RE::Vector2{400, 300};
    Ref<System::Collections::Generic::List<RaycastResult>> results = New<System::Collections::Generic::List<RaycastResult>>();
    system->RaycastAll(touch, results); // warm the buffers
    size_t bytes = 0, casts = 0;
    for (auto _ : state)
    {
        const size_t before = GC_get_total_bytes();
        system->RaycastAll(touch, results);
        bytes += GC_get_total_bytes() - before;
        ++casts;
    }
    state.counters["hits"] = double(results->get_Count());
    state.counters["managed_bytes_per_cast"] = double(bytes) / double(casts);
    ::UI::GetCanvasHostHooks().sendWillRenderCanvases = nullptr;
    world.Close();
    DestroyScreenManager();
    SetScreenManagerFactory(nullptr);
}
BENCHMARK(BM_RaycastAllOverFiveHundredGraphics)->Unit(benchmark::kMicrosecond);
} // namespace toolkit_raycast_bench
