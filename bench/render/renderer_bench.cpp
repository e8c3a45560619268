// Renderers: the update manager bringing 10,000 moved mesh renderers up to date (matrices, world
// bounds, scene bounds) on 1, 2 and 8 job workers, and 5,000 visible sprite renderers filling their
// render nodes on the main thread. Counters: nanoseconds per renderer (the moves and the queue
// clearing are outside the timing).
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>
#include "bench/render/RenderBenchStart.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include "engine/render/renderer/SpriteRenderer.h"

namespace
{
constexpr int kMeshRendererCount = 10000;
constexpr int kSpriteRendererCount = 5000;

class BenchMesh : public MeshRendererMeshSource
{
public:
    InstanceID GetMeshInstanceID() const override { return 1; }
    AABB GetLocalBounds() const override { return AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)); }
    int GetSubMeshCount() const override { return 1; }
    AABB GetSubMeshBounds(int) const override { return GetLocalBounds(); }
    uint64_t GetGeometryID() const override { return 1; }
    bool HasPendingDeviceChanges() const override { return false; }
    void CreateGPUBuffersIfDirty() override {}
    void* FillRenderData(PagedBuffer& allocator, MeshRendererMeshSource*) override { return allocator.Reserve(16); }
    void AddUser(MeshRenderer&) override {}
    void RemoveUser(MeshRenderer&) override {}
};

class BenchSprite : public SpriteRendererSpriteSource
{
public:
    BenchSprite()
    {
        renderData.settingsRaw = kSpriteUsableWithoutTexture;
        renderData.subMeshCount = 1;
        renderData.vertexCount = 4;
        renderData.indexCount = 6;
        renderData.Upload();
    }
    InstanceID GetSpriteInstanceID() const override { return 2; }
    Vector2f GetRectSize() const override { return Vector2f(64, 64); }
    Vector4f GetBorder() const override { return Vector4f(0, 0, 0, 0); }
    Vector2f GetPivot() const override { return Vector2f(0.5f, 0.5f); }
    float GetPixelsPerUnit() const override { return 100.0f; }
    AABB GetBounds(bool, bool) const override { return AABB(Vector3f(0, 0, 0), Vector3f(0.32f, 0.32f, 0)); }
    SpriteRendererRenderData& GetRenderData() override { return renderData; }
    void PrepareRenderData() override {}
    bool IsRenderDataReady() const override { return true; }
    void AddUser(SpriteRenderer&) override {}
    void RemoveUser(SpriteRenderer&) override {}

    SpriteRendererRenderData renderData;
};

BenchMesh s_Mesh;
BenchSprite s_Sprite;

void SetUpRendererBench()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    StartRenderBenchEngine([] {
        Renderer::RegisterClass("Core");
        MeshRenderer::RegisterClass("Core");
        SpriteRenderer::RegisterClass("Core");
    });
    GetMessageHandler().BuildSupportMatrix();
    SetMeshRendererMeshResolver([](InstanceID) -> MeshRendererMeshSource* { return &s_Mesh; });
    SetSpriteRendererSpriteResolver([](InstanceID) -> SpriteRendererSpriteSource* { return &s_Sprite; });
}

void BM_RendererUpdateMovedMeshRenderers(benchmark::State& state)
{
    SetUpRendererBench();
    InitializeJobQueuesWithWorkers(int(state.range(0)));
    std::vector<GameObject*> gameObjects;
    std::vector<Transform*> transforms;
    for (int i = 0; i < kMeshRendererCount; ++i)
    {
        GameObject* gameObject = CreateGameObject("Mesh", {"Transform", "MeshRenderer"});
        gameObject->QueryComponent<MeshRenderer>()->SetSharedMesh(1);
        gameObjects.push_back(gameObject);
        transforms.push_back(gameObject->GetTransform());
    }
    RendererUpdateManager& manager = GetRendererUpdateManager();
    manager.UpdateAll(GetRendererScene());
    double seconds = 0.0;
    float offset = 0.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        offset += 1.0f;
        for (size_t i = 0; i < transforms.size(); ++i)
            transforms[i]->SetLocalPosition(Vector3f(float(i), offset, 0.0f));
        manager.AdvanceFrame();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        manager.UpdateAll(GetRendererScene());
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    state.counters["ns_per_renderer"] = seconds * 1e9 / (double(state.iterations()) * kMeshRendererCount);
    state.counters["workers"] = GetJobQueueWorkerCount();
    for (GameObject* gameObject : gameObjects)
        DestroyObjectHighLevel(gameObject);
    ShutdownJobQueues();
}
BENCHMARK(BM_RendererUpdateMovedMeshRenderers)->Arg(1)->Arg(2)->Arg(8)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SpriteRendererNodeFill(benchmark::State& state)
{
    SetUpRendererBench();
    InitializeSynchronousJobQueues();
    std::vector<GameObject*> gameObjects;
    std::vector<SpriteRenderer*> renderers;
    for (int i = 0; i < kSpriteRendererCount; ++i)
    {
        GameObject* gameObject = CreateGameObject("Sprite", {"Transform", "SpriteRenderer"});
        SpriteRenderer* renderer = gameObject->QueryComponent<SpriteRenderer>();
        renderer->SetSprite(2);
        gameObjects.push_back(gameObject);
        renderers.push_back(renderer);
    }
    RenderNodeQueue queue;
    double seconds = 0.0;
    for (auto _ : state)
    {
        queue.nodes.resize_initialized(kSpriteRendererCount);
        auto start = std::chrono::steady_clock::now();
        {
            PagedBuffer allocator(queue.pages);
            RenderNodeFillContext context;
            context.allocator = &allocator;
            for (int i = 0; i < kSpriteRendererCount; ++i)
            {
                context.nodeIndex = uint32_t(i);
                renderers[size_t(i)]->FillRenderNode(queue, context);
            }
        }
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
        state.PauseTiming();
        queue.Clear();
        state.ResumeTiming();
    }
    state.counters["ns_per_node"] = seconds * 1e9 / (double(state.iterations()) * kSpriteRendererCount);
    for (GameObject* gameObject : gameObjects)
        DestroyObjectHighLevel(gameObject);
    ShutdownJobQueues();
}
BENCHMARK(BM_SpriteRendererNodeFill)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
