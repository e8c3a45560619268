// Pose meshes per frame: 64 characters of 40 elements each playing interpolated frames, with a
// 0.15 s cross-fade into the other range every 2 s. Timed is every renderer's step plus the
// scheduler's frame application and mesh building, per frame, with the collected-heap bytes a
// frame allocates. The same crowd on pose rigs times each rig's step (parts evaluated) and its
// batched buffers; the small scene has no meshes, so nothing is submitted. On sprite pose players
// it times the poses written into the elements' transforms.
#include <benchmark/benchmark.h>
#include <gc/gc.h>
#include <chrono>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "api/physics2d/Physics2DModule.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/pose/PoseFrameScheduler.h"
#include "game/characters/rig/PoseRig.h"
#include "game/characters/rig/SpritePosePlayer.h"
#include "game/tests/SceneDouble.h"

namespace
{
constexpr int32_t kBenchCharacters = 64;
constexpr int32_t kBenchElements = 40;
constexpr int32_t kBenchFrames = 60;

Ref<PoseAnimationAsset> MakeBenchAsset()
{
    Ref<PoseAnimation> data = New<PoseAnimation>();
    data->frameCount = kBenchFrames;
    data->elements = System::Array<PoseElement>::New(kBenchElements);
    for (int32_t i = 0; i < kBenchElements; ++i)
    {
        Ref<PoseElement> e = New<PoseElement>();
        e->name = Str("element");
        e->parent = i == 0 ? -1 : (i - 1) / 3; // a tree three wide
        e->hasSprites = true;
        e->keys = System::Array<PoseKey>::New(kBenchFrames + 1);
        e->frameMatrices = System::Array<RederEngine::Matrix4x4>::New(kBenchFrames + 1);
        e->bendWeights = System::Array<float>::New(kBenchFrames + 1);
        for (int32_t f = 0; f <= kBenchFrames; ++f)
        {
            Ref<PoseKey> key = New<PoseKey>();
            key->scale = {1.0f, 1.0f};
            key->rotation = static_cast<float>((f * 7 + i * 13) % 40);
            key->position = {0.1f * static_cast<float>(i % 5), 0.05f * static_cast<float>(f % 7), 0.01f * static_cast<float>(i)};
            (*e->keys)[f] = key;
            (*e->frameMatrices)[f] = key->ToMatrix();
            (*e->bendWeights)[f] = 0.064f;
        }
        e->sheetFrames = System::Array<AtlasFrame>::New(2);
        (*e->sheetFrames)[0] = New<AtlasFrame>();
        Ref<AtlasFrame> image = New<AtlasFrame>();
        image->bottomRight = {64.0f, 64.0f};
        image->alignSize = {1.0f, 0.0f};
        (*e->sheetFrames)[1] = image;
        e->spriteOffsets = System::Array<RederEngine::Vector2>::New(1);
        e->spriteTimeline = System::Array<SpriteKey>::New(1);
        (*e->spriteTimeline)[0] = {0, 1};
        (*data->elements)[i] = e;
    }
    data->rawElements = data->elements;
    data->ranges = System::Array<FrameRange>::New(2);
    (*data->ranges)[0] = New<FrameRange>(0, 29);
    (*data->ranges)[1] = New<FrameRange>(30, 59);
    Ref<PoseAnimationAsset> asset = New<PoseAnimationAsset>();
    asset->data = data;
    return asset;
}

// Runs frame(dt, fade) once per iteration, timed, with a cross-fade every 2 s; reports the
// collected-heap bytes a frame allocates.
template<class Frame>
void TimeFrames(benchmark::State& state, Frame frame)
{
    const float dt = 1.0f / 60.0f;
    size_t bytes = 0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        const bool fade = frames % 120 == 0 && frames > 0;
        const size_t before = GC_get_total_bytes();
        const auto start = std::chrono::steady_clock::now();
        frame(dt, fade);
        const auto end = std::chrono::steady_clock::now();
        bytes += GC_get_total_bytes() - before;
        ++frames;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["managed_bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
}

void BM_PoseMeshFrame(benchmark::State& state)
{
    Ref<PoseAnimationAsset> asset = MakeBenchAsset();
    Ref<System::Array<PoseMeshRenderer>> renderers = System::Array<PoseMeshRenderer>::New(kBenchCharacters);
    for (int32_t i = 0; i < kBenchCharacters; ++i)
    {
        Ref<PoseMeshRenderer> renderer = New<PoseMeshRenderer>();
        renderer->forceVisible = true;
        renderer->SetAsset(asset);
        renderer->OnEnable();
        renderer->Play(i & 1, 1);
        renderer->set_Time(static_cast<float>(i % 30));
        (*renderers)[i] = renderer;
    }
    Ref<PoseFrameScheduler> scheduler = PoseFrameScheduler::get_Instance();
    TimeFrames(state, [&](float dt, bool fade) {
        for (int32_t i = 0; i < kBenchCharacters; ++i)
        {
            const Ref<PoseMeshRenderer>& renderer = (*renderers)[i];
            if (fade)
                renderer->PlayBlended(1 - renderer->get_CurrentRangeIndex(), 1, 0.15f);
            renderer->Tick(renderer->schedulerHandle, dt);
        }
        scheduler->ApplyAll();
    });
    for (int32_t i = 0; i < kBenchCharacters; ++i)
        (*renderers)[i]->OnDisable();
    PoseFrameScheduler::Reset();
}
BENCHMARK(BM_PoseMeshFrame)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_PoseRigFrame(benchmark::State& state)
{
    Ref<PoseAnimationAsset> asset = MakeBenchAsset();
    asset->data->sheet = New<FrameAtlas>();
    for (int32_t i = 0; i < kBenchElements; ++i)
        (*asset->data->elements)[i]->childCount = 0;
    for (int32_t i = 1; i < kBenchElements; ++i)
        ++(*asset->data->elements)[(i - 1) / 3]->childCount;
    Ref<System::Array<PoseRig>> rigs = System::Array<PoseRig>::New(kBenchCharacters);
    for (int32_t i = 0; i < kBenchCharacters; ++i)
    {
        Ref<PoseRig> rig = New<RederEngine::GameObject>(Str("rig"))->AddComponent<PoseRig>();
        try
        {
            rig->InitBuffers();
        }
        catch (const ThrownException&)
        {
            // The mesh, made last, needs the engine; the buffers stand.
        }
        rig->sheet = asset->data->sheet;
        rig->SetAsset(asset);
        rig->Play(i & 1, 1);
        rig->set_Time(static_cast<float>(i % 30));
        rig->BuildMesh(rig->Step(0.0f)); // the buffers grow to the crowd's size once, untimed
        (*rigs)[i] = rig;
    }
    TimeFrames(state, [&](float dt, bool fade) {
        for (int32_t i = 0; i < kBenchCharacters; ++i)
        {
            const Ref<PoseRig>& rig = (*rigs)[i];
            if (fade)
                rig->PlayBlended(1 - rig->get_CurrentEntry()->rangeIndex, 1, 0.15f);
            rig->quads->Clear();
            rig->BuildMesh(rig->Step(dt));
        }
    });
    GameTests::ResetScene();
}
BENCHMARK(BM_PoseRigFrame)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The crowd on sprite pose players: the poses written into each element's transform. The small
// scene has no sprite renderers, so the elements carry no images here.
void BM_SpritePoseFrame(benchmark::State& state)
{
    Ref<PoseAnimationAsset> asset = MakeBenchAsset();
    for (int32_t i = 0; i < kBenchElements; ++i)
    {
        (*asset->data->elements)[i]->hasSprites = false;
        (*asset->data->elements)[i]->childCount = 0;
    }
    for (int32_t i = 1; i < kBenchElements; ++i)
        ++(*asset->data->elements)[(i - 1) / 3]->childCount;
    Ref<System::Array<SpritePosePlayer>> players = System::Array<SpritePosePlayer>::New(kBenchCharacters);
    for (int32_t i = 0; i < kBenchCharacters; ++i)
    {
        Ref<SpritePosePlayer> player = New<RederEngine::GameObject>(Str("player"))->AddComponent<SpritePosePlayer>();
        player->SetAsset(asset);
        player->Play(i & 1, 1);
        player->set_Time(static_cast<float>(i % 30));
        (*players)[i] = player;
    }
    TimeFrames(state, [&](float dt, bool fade) {
        for (int32_t i = 0; i < kBenchCharacters; ++i)
        {
            const Ref<SpritePosePlayer>& player = (*players)[i];
            if (fade)
                player->PlayBlended(1 - player->get_CurrentEntry()->rangeIndex, 1, 0.15f);
            player->Advance(dt);
        }
    });
    GameTests::ResetScene();
}
BENCHMARK(BM_SpritePoseFrame)->Unit(benchmark::kMicrosecond)->UseManualTime();
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    // The animation asset is a scriptable object: it lives in the small scene of the game tests.
    GameTests::InstallSceneDouble();
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kAssetBundleModuleAssembly, kPhysics2DModuleAssembly, kGameAssembly};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RunRuntimeStaticCleanUp();
    return 0;
}
