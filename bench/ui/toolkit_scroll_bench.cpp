// A scroll view over a column of 500 image rows: each iteration is one frame of a drag followed
// by coasting (the scroll view's LateUpdate and the canvas rebuilds it causes), over a cycle of
// 30 dragged and 90 coasting frames at 60 frames a second of unscaled time.
#include <benchmark/benchmark.h>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/LinearLayoutGroup.h"
#include "packages/ui-toolkit/core/ScrollRect.h"
#include "packages/ui-toolkit/events/EventSystem.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace toolkit_scroll_bench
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

void BM_ScrollViewDraggedAndCoasting(benchmark::State& state)
{
    ToolkitTesting::ToolkitWorld world;
    world.Open(nullptr);
    ::GameObject* canvas = CreateGameObject("Canvas", {"RectTransform", "Canvas"});
    ::GameObject* view = UIObject("View", canvas);
    Managed(view)->GetComponent<RE::RectTransform>()->set_sizeDelta(RE::Vector2{400, 600});
    ::GameObject* content = UIObject("Content", view);
    Ref<RE::RectTransform> contentRect = Managed(content)->GetComponent<RE::RectTransform>();
    contentRect->set_anchorMin(RE::Vector2{0.5f, 1});
    contentRect->set_anchorMax(RE::Vector2{0.5f, 1});
    contentRect->set_pivot(RE::Vector2{0.5f, 1});
    contentRect->set_sizeDelta(RE::Vector2{400, 500 * 32});
    Managed(content)->AddComponent<VerticalLayoutGroup>()->SetGap(2);
    for (int32_t i = 0; i < 500; ++i)
        Managed(UIObject("Row", content))->AddComponent<Image>();
    Ref<ScrollRect> scroll = Managed(view)->AddComponent<ScrollRect>();
    scroll->set_content(contentRect);
    RE::Canvas::SendWillRenderCanvases();

    Ref<EventSystem> system = Managed(CreateGameObject("Events", {"Transform"}))->AddComponent<EventSystem>();
    Ref<PointerEventRecord> pointer = New<PointerEventRecord>(system);
    ToolkitTesting::s_UnscaledDeltaTime = 1.0f / 60;
    int64_t frame = 0;
    for (auto _ : state)
    {
        const int64_t phase = frame++ % 120;
        if (phase == 0)
        {
            pointer->position = RE::Vector2{0, 0};
            scroll->HandleBeginDrag(pointer);
        }
        if (phase < 30)
        {
            pointer->position = RE::Vector2{0, float(phase) * 20};
            scroll->HandleDrag(pointer);
        }
        if (phase == 30)
            scroll->HandleEndDrag(pointer);
        scroll->LateUpdate();
        RE::Canvas::SendWillRenderCanvases();
    }
    state.counters["content_y"] = contentRect->get_anchoredPosition().y;
    world.Close();
}
BENCHMARK(BM_ScrollViewDraggedAndCoasting)->Unit(benchmark::kMillisecond);
} // namespace toolkit_scroll_bench
