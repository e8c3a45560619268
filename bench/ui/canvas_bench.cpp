// One overlay canvas of 2,000 quads and 40 text-sized meshes (100 glyph quads each) on the null
// device: the canvas update (sync, collect, sort, batch, geometry) when one renderer changes a
// frame, by 1, 2 and 8 job-queue workers; and the draw calls the batching makes for a growing
// number of elements over four textures.
#include <benchmark/benchmark.h>
#include <vector>
#include "bench/render/RenderBenchStart.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/textures/ScreenManager.h"
#include "engine/textures/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasManager.h"
#include "engine/ui/CanvasRenderer.h"

namespace
{
class BenchScreen : public ScreenManager
{
public:
    int32_t GetWidth() const override { return 1920; }
    int32_t GetHeight() const override { return 1080; }
};

int s_Workers = -1;

void UseWorkers(int workers)
{
    if (workers == s_Workers)
        return;
    if (s_Workers >= 0)
    {
        StopJobQueueWorkers();
        ShutdownJobQueues();
    }
    InitializeJobQueuesWithWorkers(workers);
    s_Workers = workers;
}

// n quads of size w x h in a row from (x, y), one sub-mesh.
Mesh* QuadsMesh(int n, float x, float y, float w, float h)
{
    Mesh* mesh = NewObject<Mesh>(kMemGeometry);
    std::vector<Vector3f> positions;
    std::vector<ColorRGBA32> colors;
    std::vector<uint32_t> indices;
    for (int q = 0; q < n; ++q)
    {
        const float left = x + float(q) * w;
        const uint32_t b = uint32_t(positions.size());
        positions.insert(positions.end(), {Vector3f(left, y, 0), Vector3f(left, y + h, 0), Vector3f(left + w, y + h, 0), Vector3f(left + w, y, 0)});
        colors.insert(colors.end(), 4, ColorRGBA32(255, 255, 255, 255));
        indices.insert(indices.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
    }
    mesh->SetPositions(positions.data(), positions.size());
    mesh->SetColors32(colors.data(), colors.size());
    mesh->SetIndices(-1, kPrimitiveTriangles, indices.data(), indices.size(), true, 0);
    return mesh;
}

struct CanvasBenchScene
{
    UI::Canvas* canvas = nullptr;
    std::vector<UI::CanvasRenderer*> renderers;
    std::vector<GameObject*> objects;
};

void StartCanvasBenchEngine()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    StartRenderBenchEngine([] {
        Mesh::RegisterClass("Core");
        Texture::RegisterClass("Textures");
        Texture2D::RegisterClass("Textures");
        UI::Canvas::RegisterClass("UI");
        UI::CanvasRenderer::RegisterClass("UI");
        UI::CanvasGroup::RegisterClass("UI");
    });
    GetMessageHandler().BuildSupportMatrix();
    SetScreenManagerFactory([]() -> ScreenManager* { return new BenchScreen(); });
    CreateScreenManager();
}

// elements quads on a grid (every fourth texture alike) plus texts glyph strips.
CanvasBenchScene MakeScene(int elements, int texts)
{
    StartCanvasBenchEngine();
    static Material* s_Material = Material::CreateMaterial(MakeBenchShader("UI/Bench", {nullptr}), 0);
    static std::vector<Texture2D*> s_Textures;
    while (s_Textures.size() < 4)
        s_Textures.push_back(NewObject<Texture2D>());
    CanvasBenchScene scene;
    GameObject* canvasObject = CreateGameObjectWithHideFlags("Canvas", false, 0, {"RectTransform", "Canvas"});
    scene.canvas = canvasObject->QueryComponent<UI::Canvas>();
    scene.canvas->SetRenderMode(UI::kRenderModeOverlay);
    canvasObject->Activate();
    scene.objects.push_back(canvasObject);
    auto add = [&](Mesh* mesh, int texture) {
        GameObject* element = CreateGameObjectWithHideFlags("Element", false, 0, {"RectTransform", "CanvasRenderer"});
        element->GetTransform()->SetParent(canvasObject->GetTransform(), false);
        element->Activate();
        UI::CanvasRenderer* renderer = element->QueryComponent<UI::CanvasRenderer>();
        renderer->SetMesh(mesh);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(s_Material, 0);
        renderer->SetTexture(s_Textures[size_t(texture % 4)]);
        scene.renderers.push_back(renderer);
    };
    for (int i = 0; i < elements; ++i)
        add(QuadsMesh(1, float(i % 50) * 30.0f - 750.0f, float(i / 50) * 24.0f - 500.0f, 28.0f, 22.0f), i);
    for (int t = 0; t < texts; ++t)
        add(QuadsMesh(100, -900.0f, float(t) * 25.0f - 500.0f, 9.0f, 20.0f), 0);
    UI::GetCanvasManager().UpdateCanvases();
    scene.canvas->WaitForBatches();
    return scene;
}

void DestroyScene(CanvasBenchScene& scene)
{
    UI::GetCanvasManager().UpdateCanvases();
    for (UI::CanvasRenderer* renderer : scene.renderers)
        DestroyObjectHighLevel(&renderer->GetGameObject());
    DestroyObjectHighLevel(scene.objects[0]);
}

void BM_CanvasUpdateOneChange(benchmark::State& state)
{
    UseWorkers(int(state.range(0)));
    CanvasBenchScene scene = MakeScene(2000, 40);
    size_t next = 0;
    for (auto _ : state)
    {
        UI::CanvasRenderer* changed = scene.renderers[next++ % scene.renderers.size()];
        changed->SetColor(ColorRGBAf(1.0f, float(next % 7) / 7.0f, 0.5f, 1.0f));
        UI::GetCanvasManager().UpdateCanvases();
        scene.canvas->WaitForBatches();
    }
    state.counters["draw_calls"] = double(scene.canvas->GetBatchOutput().m_UsedDrawCalls);
    DestroyScene(scene);
}
BENCHMARK(BM_CanvasUpdateOneChange)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CanvasDrawCallsByElements(benchmark::State& state)
{
    UseWorkers(2);
    CanvasBenchScene scene = MakeScene(int(state.range(0)), 0);
    for (auto _ : state)
    {
        scene.renderers[0]->SetColor(ColorRGBAf(1, 1, 1, 1));
        UI::GetCanvasManager().UpdateCanvases();
        scene.canvas->WaitForBatches();
    }
    state.counters["elements"] = double(state.range(0));
    state.counters["draw_calls"] = double(scene.canvas->GetBatchOutput().m_UsedDrawCalls);
    DestroyScene(scene);
}
BENCHMARK(BM_CanvasDrawCallsByElements)->Arg(100)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
