// Skinned mesh renderers: 100 visible renderers, each a 300-vertex mesh over a chain of 30 bones.
// BM_SkinnedUpdateAll: the frame step UpdateAllSkinnedMeshes (skin matrices, CPU deform jobs on
// the null device). BM_SkinnedPendingRefresh: the renderer update manager's kind-2 pass after
// every bone moved, the renderers' own transforms still (refreshed from their bone caches in
// hierarchy-grouped jobs). Argument: job workers (0 and 3). Counter: microseconds per renderer.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <vector>
#include "bench/render/RenderBenchStart.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/renderer/RendererScene.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include "engine/render/skinning/SkinnedMeshRenderer.h"
#include "engine/render/skinning/SkinnedMeshRendererManager.h"

namespace
{
constexpr int kRenderers = 100;
constexpr int kBones = 30;
constexpr int kVertices = 300;

void SetUpSkinnedBench()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    StartRenderBenchEngine([] {
        Renderer::RegisterClass("Core");
        Mesh::RegisterClass("Core");
        SkinnedMeshRenderer::RegisterClass("Core");
    });
    GetMessageHandler().BuildSupportMatrix();
}

Mesh* MakeBenchMesh()
{
    Mesh* mesh = NewObject<Mesh>(kMemGeometry);
    std::vector<Vector3f> positions(kVertices);
    std::vector<uint32_t> indices(kVertices);
    std::vector<BoneWeights4> weights(kVertices);
    for (int v = 0; v < kVertices; ++v)
    {
        positions[size_t(v)] = Vector3f(std::sin(float(v)), float(v) * 0.01f, std::cos(float(v)));
        indices[size_t(v)] = uint32_t(v);
        const int bone = v % kBones;
        weights[size_t(v)] = BoneWeights4{{0.7f, 0.3f, 0, 0}, {bone, (bone + 1) % kBones, 0, 0}};
    }
    mesh->SetPositions(positions.data(), kVertices);
    mesh->SetIndices(-1, kPrimitiveTriangles, indices.data(), kVertices, true, 0);
    mesh->SetBoneWeights(weights.data(), kVertices);
    std::vector<Matrix4x4f> poses(kBones);
    for (int b = 0; b < kBones; ++b)
        poses[size_t(b)].SetTranslate(Vector3f(0, -float(b), 0));
    mesh->SetBindPoses(poses.data(), poses.size());
    return mesh;
}

struct Rigs
{
    Mesh* mesh = nullptr;
    std::vector<GameObject*> gameObjects;
    std::vector<Transform*> bones;
    std::vector<SkinnedMeshRenderer*> renderers;

    Rigs()
    {
        mesh = MakeBenchMesh();
        for (int r = 0; r < kRenderers; ++r)
        {
            GameObject* body = CreateGameObject("Body", {"Transform", "SkinnedMeshRenderer"});
            body->GetTransform()->SetPosition(Vector3f(float(r), 0, 0));
            gameObjects.push_back(body);
            dynamic_array<PPtr<Transform>> chain(kMemTempAlloc);
            Transform* parent = body->GetTransform();
            for (int b = 0; b < kBones; ++b)
            {
                Transform* bone = CreateGameObject("Bone", {"Transform"})->GetTransform();
                bone->SetParent(parent, false);
                bone->SetLocalPosition(Vector3f(0, 1, 0));
                chain.push_back(PPtr<Transform>(bone));
                bones.push_back(bone);
                parent = bone;
            }
            SkinnedMeshRenderer* renderer = body->QueryComponent<SkinnedMeshRenderer>();
            renderer->SetMesh(mesh);
            renderer->SetBones(chain);
            renderer->SetLocalAABB(AABB(Vector3f(0, 15, 0), Vector3f(2, 16, 2)));
            renderer->BecameVisible();
            renderers.push_back(renderer);
        }
        GetRendererUpdateManager().UpdateAll(GetRendererScene());
    }
    ~Rigs()
    {
        for (GameObject* gameObject : gameObjects)
            DestroyObjectHighLevel(gameObject);
        DestroyObject(mesh);
    }
    void Bend(float angle)
    {
        const Quaternionf rotation(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
        for (Transform* bone : bones)
            bone->SetLocalRotation(rotation);
    }
};

void BM_SkinnedUpdateAll(benchmark::State& state)
{
    SetUpSkinnedBench();
    InitializeJobQueuesWithWorkers(int(state.range(0)));
    {
        Rigs rigs;
        GfxDevice& device = *GetGfxDevice();
        double seconds = 0.0;
        float angle = 0.0f;
        for (auto _ : state)
        {
            state.PauseTiming();
            angle += 0.01f;
            rigs.Bend(angle);
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            SkinnedMeshRendererManager::Get().UpdateAll();
            device.EndAllGeometryJobs();
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            seconds += elapsed;
            state.SetIterationTime(elapsed);
        }
        state.counters["us_per_renderer"] = seconds * 1e6 / (double(state.iterations()) * kRenderers);
    }
    ShutdownJobQueues();
}
BENCHMARK(BM_SkinnedUpdateAll)->Arg(0)->Arg(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SkinnedPendingRefresh(benchmark::State& state)
{
    SetUpSkinnedBench();
    InitializeJobQueuesWithWorkers(int(state.range(0)));
    {
        Rigs rigs;
        RendererUpdateManager& manager = GetRendererUpdateManager();
        double seconds = 0.0;
        float angle = 0.0f;
        for (auto _ : state)
        {
            state.PauseTiming();
            angle += 0.01f;
            rigs.Bend(angle);
            manager.AdvanceFrame();
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            manager.UpdateAll(GetRendererScene());
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            seconds += elapsed;
            state.SetIterationTime(elapsed);
        }
        state.counters["us_per_renderer"] = seconds * 1e6 / (double(state.iterations()) * kRenderers);
    }
    ShutdownJobQueues();
}
BENCHMARK(BM_SkinnedPendingRefresh)->Arg(0)->Arg(3)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
