// Render nodes: 10,000 mesh renderers with two built materials each filled into a camera's node
// queue by jobs, the way the culling results hand visible renderers to the render loops. First
// argument: 0 on the scheduling thread alone, 1 on every worker; second: how many materials the
// renderers share (4: every node takes references on the same few counts; 1000: spread out).
// Counter: nanoseconds per node (fill only; the queue is cleared outside the timing).
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>
#include "bench/render/RenderBenchStart.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/render/nodes/BaseRenderer.h"
#include "engine/shaders/SerializedShader.h"

namespace
{
constexpr int kRendererCount = 10000;
constexpr uint32_t kRenderersPerJob = 1024;

class BenchMeshRenderer : public BaseRenderer
{
public:
    BenchMeshRenderer(InstanceID first, InstanceID second) : BaseRenderer(kRendererMesh), m_Materials{first, second} {}
    uint32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context) override
    {
        RenderNode& node = queue.nodes[context.nodeIndex];
        InitRenderNode(*this, node, context.lodFade);
        FillRenderNodeMaterialListThreaded(*this, *context.allocator, node);
        return context.nodeIndex;
    }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 2; }
    InstanceID GetMaterialID(int index) const override { return m_Materials[index]; }

private:
    InstanceID m_Materials[2];
};

struct NodeFillJob
{
    RenderNodeQueue* queue;
    std::vector<BenchMeshRenderer*>* renderers;
};

void FillNodeRange(void* data, uint32_t jobIndex)
{
    NodeFillJob& job = *static_cast<NodeFillJob*>(data);
    PagedBuffer allocator(job.queue->pages);
    uint32_t first = jobIndex * kRenderersPerJob;
    uint32_t end = std::min<uint32_t>(first + kRenderersPerJob, uint32_t(job.renderers->size()));
    RenderNodeFillContext context;
    context.allocator = &allocator;
    for (uint32_t i = first; i < end; ++i)
    {
        context.nodeIndex = i;
        (*job.renderers)[i]->FillRenderNode(*job.queue, context);
    }
}

void SetUpRenderBench()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    StartRenderBenchEngine(nullptr);
    SetErrorShader(MakeBenchShader("Bench/Mesh", {nullptr}));
}

void BM_ThreadedNodeFill(benchmark::State& state)
{
    SetUpRenderBench();
    if (state.range(0) == 0)
        InitializeSynchronousJobQueues();
    else
        InitializeJobQueues();
    Shader* shader = MakeBenchShader("Bench/Mesh", {nullptr});
    std::vector<Material*> materials(size_t(state.range(1)));
    for (Material*& material : materials)
    {
        material = Material::CreateMaterial(shader, 0);
        material->AcquireSharedMaterialData()->Release();   // built before the jobs read it
    }
    std::vector<BenchMeshRenderer*> renderers;
    for (int i = 0; i < kRendererCount; ++i)
        renderers.push_back(new BenchMeshRenderer(materials[size_t(i) % materials.size()]->GetInstanceID(),
                                                  materials[size_t(i + 1) % materials.size()]->GetInstanceID()));

    RenderNodeQueue queue;
    NodeFillJob job{&queue, &renderers};
    const uint32_t jobCount = (kRendererCount + kRenderersPerJob - 1) / kRenderersPerJob;
    double seconds = 0.0;
    for (auto _ : state)
    {
        queue.nodes.resize_initialized(kRendererCount);
        auto start = std::chrono::steady_clock::now();
        JobFence fence;
        ScheduleJobForEach(fence, FillNodeRange, &job, jobCount);
        SyncFence(fence);
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
        state.PauseTiming();
        queue.Clear();
        state.ResumeTiming();
    }
    state.counters["ns_per_node"] = seconds * 1e9 / (double(state.iterations()) * kRendererCount);
    state.counters["workers"] = GetJobQueueWorkerCount();
    for (BenchMeshRenderer* renderer : renderers)
        delete renderer;
    for (Material* material : materials)
        DestroyObject(material);
    DestroyObject(shader);
    ShutdownJobQueues();
}
BENCHMARK(BM_ThreadedNodeFill)->Args({0, 4})->Args({1, 4})->Args({0, 1000})->Args({1, 1000})->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
