// CPU skinning and line geometry.
// BM_CPUSkinning: 10,000 vertices with position, normal and tangent, four bones per vertex, split
// into 16 deform records run as jobs. First argument: 0 core kernels (fast path), 1 generic path;
// second: job workers (1, 2, 8). Counter: nanoseconds per vertex.
// BM_LineBuilder: a 1,000-point line with 4 corner and 4 cap vertices, camera facing. Counter:
// nanoseconds per point.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/kernels/BoneWeights.h"
#include "engine/player/PlayerStartup.h"
#include "engine/render/lines/LineBuilder.h"
#include "engine/render/skinning/CPUSkinning.h"
#include "engine/render/skinning/SkinDeformInfo.h"

namespace
{
constexpr int kVertexCount = 10000;
constexpr int kBoneCount = 4;
constexpr int kFloats = 10;
constexpr int kJobs = 16;

void SetUpRuntime()
{
    static bool done = false;
    if (!done)
        InitializeEngineRuntime();
    done = true;
}

struct SkinningJobs
{
    std::vector<SkinDeformInfo*> infos;
    bool generic = false;
};

void DeformRange(void* data, uint32_t index)
{
    SkinningJobs& jobs = *static_cast<SkinningJobs*>(data);
    SkinDeformInfo& info = *jobs.infos[index];
    if (jobs.generic)
        DeformSkinnedMeshGeneric(info, info.source);
    else
        DeformSkinnedMesh(info);
}

void BM_CPUSkinning(benchmark::State& state)
{
    SetUpRuntime();
    InitializeJobQueuesWithWorkers(int(state.range(1)));
    std::vector<float> source(size_t(kVertexCount) * kFloats), destination(source.size());
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = std::sin(float(i));
    std::vector<BoneWeights4> weights(kVertexCount);
    for (int v = 0; v < kVertexCount; ++v)
        weights[size_t(v)] = {{0.4f, 0.3f, 0.2f, 0.1f}, {v % 4, (v + 1) % 4, (v + 2) % 4, (v + 3) % 4}};

    SkinningJobs jobs;
    jobs.generic = state.range(0) == 1;
    const int perJob = kVertexCount / kJobs;
    for (int j = 0; j < kJobs; ++j)
    {
        SkinDeformInfo* info = SkinDeformInfo::Create(kBoneCount, 0);
        info->owned = 0;
        info->vertexCount = perJob;
        info->vertexStride = kFloats * sizeof(float);
        info->skinNormals = 1;
        info->skinTangents = 1;
        info->bonesPerVertex = 4;
        info->influences = &weights[size_t(j * perJob)];
        info->source = &source[size_t(j * perJob) * kFloats];
        info->destination = &destination[size_t(j * perJob) * kFloats];
        for (int b = 0; b < kBoneCount; ++b)
            info->matrices[b].SetTRS(Vector3f(float(b), 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        jobs.infos.push_back(info);
    }

    double seconds = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        JobFence fence;
        ScheduleJobForEach(fence, DeformRange, &jobs, kJobs);
        SyncFence(fence);
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    benchmark::DoNotOptimize(destination.data());
    state.counters["ns_per_vertex"] = seconds * 1e9 / (double(state.iterations()) * kVertexCount);
    for (SkinDeformInfo* info : jobs.infos)
        SkinDeformInfo::Release(info);
    ShutdownJobQueues();
}
BENCHMARK(BM_CPUSkinning)->ArgsProduct({{0, 1}, {1, 2, 8}})->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LineBuilder(benchmark::State& state)
{
    SetUpRuntime();
    constexpr size_t kPoints = 1000;
    std::vector<Vector3f> points(kPoints);
    for (size_t i = 0; i < kPoints; ++i)
        points[i] = Vector3f(float(i) * 0.1f, std::sin(float(i) * 0.3f), 10.0f);
    LineParameters params;
    params.numCornerVertices = 4;
    params.numCapVertices = 4;
    params.widthMultiplier = 0.2f;
    std::vector<LineVertex> vertices(LineBuilder::CountVertices(kPoints, false, 4, 4));
    for (auto _ : state)
    {
        size_t written = LineBuilder::Build(vertices.data(), vertices.size(), params, Matrix4x4f::identity, Matrix4x4f::identity, points.data(),
                                            nullptr, kPoints, false, 0.0f);
        benchmark::DoNotOptimize(written);
    }
    state.counters["ns_per_point"] = benchmark::Counter(double(state.iterations()) * kPoints, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LineBuilder)->Unit(benchmark::kMicrosecond);
} // namespace
