// Reflection probes: choosing and blending two probes out of 8 candidates for 1,000 renderers, and
// culling 256 probes against a camera on job queues of 0, 1 and 3 workers.
#include <vector>
#include <benchmark/benchmark.h>
#include "engine/core/jobs/JobQueue.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/probes/ReflectionProbeBlend.h"
#include "engine/render/probes/ReflectionProbeCulling.h"

namespace
{
void BM_ProbeBlend1000Renderers8Candidates(benchmark::State& state)
{
    std::vector<ProbeGPUData> probes(8);
    std::vector<AABB> bounds;
    std::vector<ReflectionProbeCandidate> candidates;
    for (int i = 0; i < 8; ++i)
    {
        probes[size_t(i)].importance = i % 3;
        probes[size_t(i)].boxProjection = uint8_t(i & 1);
        bounds.push_back(AABB(Vector3f(float(i) * 3.0f, 0.0f, 0.0f), Vector3f(4.0f, 4.0f, 4.0f)));
        candidates.push_back({uint64_t(i), 0.0f, i % 3});
    }
    std::vector<ReflectionProbeBlendRenderer> renderers(1000);
    for (size_t i = 0; i < renderers.size(); ++i)
    {
        renderers[i].bounds = AABB(Vector3f(float(i % 25), 0.5f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
        renderers[i].usage = int32_t(1 + i % 2);
    }
    float defaults[kProbeBlendFloats] = {};
    float out[kProbeBlendFloats];
    for (auto _ : state)
    {
        for (const ReflectionProbeBlendRenderer& renderer : renderers)
        {
            ReflectionProbeBlend::Choose(defaults, probes.data(), bounds.data(), renderer, candidates.data(), candidates.size(), out);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(renderers.size()));
}
BENCHMARK(BM_ProbeBlend1000Renderers8Candidates);

void BM_ProbeCulling256Probes(benchmark::State& state)
{
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(int(state.range(0)));
    ProbeDataSet data;
    std::vector<uint32_t> candidates;
    for (uint32_t i = 0; i < 256; ++i)
    {
        ProbeGPUData& probe = data.gpu.emplace_back();
        const Vector3f position(float(i % 16) * 10.0f - 80.0f, float(i / 16) * 10.0f - 80.0f, 20.0f);
        probe.probeToWorld.SetTranslate(position);
        data.bounds.push_back(AABB(position, Vector3f(5.0f, 5.0f, 5.0f)));
        candidates.push_back(i);
    }
    CullingParameters parameters;
    parameters.planeCount = 6;
    const Plane planes[6] = {Plane(Vector3f(1, 0, 0), 50), Plane(Vector3f(-1, 0, 0), 50), Plane(Vector3f(0, 1, 0), 50),
                             Plane(Vector3f(0, -1, 0), 50), Plane(Vector3f(0, 0, 1), -0.3f), Plane(Vector3f(0, 0, -1), 100)};
    for (int i = 0; i < 6; ++i)
        parameters.planes[i] = planes[i];
    std::vector<uint32_t> visible(candidates.size());
    size_t visibleCount = 0;
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleReflectionProbeCullingJob(fence, JobFence(), parameters, data, candidates.data(), candidates.size(), visible.data(), &visibleCount);
        SyncFence(fence);
        benchmark::DoNotOptimize(visibleCount);
    }
    ShutdownJobQueues();
}
BENCHMARK(BM_ProbeCulling256Probes)->Arg(0)->Arg(1)->Arg(3);
} // namespace
