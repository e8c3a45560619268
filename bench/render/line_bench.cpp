// Line strips for one camera: 50 line renderers of 500 points each prepared in one batch (one
// transient buffer, one geometry job per line) on the null device, jobs on 0 and 3 workers, and
// the buffer recycled at each frame end. Counter: microseconds per view, vertices per second.
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>
#include "bench/render/RenderBenchStart.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/render/renderer/LineRenderer.h"

namespace
{
constexpr int kLines = 50;
constexpr int kPoints = 500;

void SetUpLineBench()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    StartRenderBenchEngine([] {
        Renderer::RegisterClass("Core");
        LineRenderer::RegisterClass("Core");
    });
    GetMessageHandler().BuildSupportMatrix();
}

void BM_LineStripsPerCamera(benchmark::State& state)
{
    SetUpLineBench();
    InitializeJobQueuesWithWorkers(int(state.range(0)));
    std::vector<BaseRenderer*> lines;
    std::vector<GameObject*> gameObjects;
    for (int l = 0; l < kLines; ++l)
    {
        GameObject* gameObject = CreateGameObject("Line", {"Transform", "LineRenderer"});
        LineRenderer* line = gameObject->QueryComponent<LineRenderer>();
        line->SetPositionCount(kPoints);
        for (int i = 0; i < kPoints; ++i)
            line->SetPosition(i, Vector3f(float(i) * 0.1f, std::sin(float(i) * 0.2f + float(l)), float(l)));
        line->GetWritableParameters().numCornerVertices = 2;
        gameObjects.push_back(gameObject);
        lines.push_back(line);
    }
    RendererUpdateCameraData camera;
    camera.worldToView.SetTranslate(Vector3f(0.0f, 0.0f, -10.0f));
    GfxDevice& device = *GetGfxDevice();
    int64_t vertices = 0;
    for (auto _ : state)
    {
        for (BaseRenderer* line : lines)
            static_cast<LineRenderer*>(line)->QueueUpdate();
        LineRenderer::PrepareGeometry(lines.data(), int(lines.size()), camera);
        device.EndAllGeometryJobs();
        vertices += static_cast<LineRenderer*>(lines[0])->GetGeometry().vertexCount * int64_t(kLines);
        RecycleTransientGeometryBuffers(device);
    }
    state.SetItemsProcessed(vertices);
    for (GameObject* gameObject : gameObjects)
        DestroyObjectHighLevel(gameObject);
    ShutdownJobQueues();
}
BENCHMARK(BM_LineStripsPerCamera)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
