// Level decoration over the real engine: building a layout of 5,000 atlas sprite pieces and 500
// strip-mesh pieces into combined meshes (argument 1: with two palettes, so every piece keeps a
// colour handle; 0: a static layout), and one frame of a palette cross-fade over those handles
// with every combined mesh on screen.
#include <benchmark/benchmark.h>
#include <chrono>
#include "api/core/GameObject.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/serialize/StoredValueConverters.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/decoration/AtlasSpriteGroup.h"
#include "game/world/decoration/AtlasSpriteGenerator.h"
#include "game/world/decoration/PlacedSet.h"
#include "game/world/decoration/PrefabSetAsset.h"
#include "game/world/decoration/StripMeshGenerator.h"
#include "game/world/shapes/tests/ShapeWorld.h"

namespace
{
constexpr int32_t kSprites = 5000;
constexpr int32_t kMeshes = 500;

class DecorationBenchWorld final : public ShapeTests::ShapeWorldTest
{
public:
    void TestBody() override {}
    void Open() { SetUp(); }
    void Close() { TearDown(); }
    using ShapeWorldTest::Frame;

    // Sprites in a grid over 50 depths, strips in a row behind them; one group, all items tinted.
    Ref<PlacementLayout> MakeLayout(int32_t palettes)
    {
        StaticsOf<StripMeshSource>().sharedMaterial = MakeMaterial();
        Ref<AtlasSpriteGenerator> sprites = Cast<AtlasSpriteGenerator>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<AtlasSpriteGenerator>()));
        sprites->atlas = MakeAtlas({{0, 0, 64, 64}});
        sprites->entries = System::Array<AtlasSpriteEntry>::New(1);
        (*sprites->entries)[0] = New<AtlasSpriteEntry>();
        (*sprites->entries)[0]->key = Str("frame0");
        Ref<StripMeshGenerator> strips = New<RederEngine::GameObject>(Str("strips"))->AddComponent<StripMeshGenerator>();
        strips->sources = System::Array<StripMeshGenerator::Source>::New(1);
        Ref<StripMeshGenerator::Source> source = New<StripMeshGenerator::Source>();
        Ref<System::Array<RederEngine::Color>> colours = System::Array<RederEngine::Color>::New(4);
        Ref<System::Array<float>> heights = System::Array<float>::New(4);
        for (int32_t i = 0; i < 4; ++i)
        {
            (*colours)[i] = {1.0f, 0.25f * static_cast<float>(i), 0.5f, 1.0f};
            (*heights)[i] = static_cast<float>(i);
        }
        source->meshSource = StripMeshSource::Create(colours, heights, 4.0f, 1.0f);
        source->tinted = true;
        (*strips->sources)[0] = source;

        Ref<PrefabSetAsset> asset = Cast<PrefabSetAsset>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<PrefabSetAsset>()));
        for (Ref<RederEngine::Object> generator : {Ref<RederEngine::Object>(sprites), Ref<RederEngine::Object>(strips)})
        {
            Ref<GeneratorEntry> entry = New<GeneratorEntry>();
            entry->generator = generator;
            asset->prefabSet->generatorSlots->Add(entry);
        }
        asset->prefabSet->Prepare(nullptr);

        Ref<PlacementLayout> layout = New<PlacementLayout>();
        layout->prefabSet = asset;
        Ref<System::Array<PlacedItem>> items = System::Array<PlacedItem>::New(kSprites + kMeshes);
        for (int32_t i = 0; i < kSprites + kMeshes; ++i)
        {
            Ref<PlacedItem> item = New<PlacedItem>();
            const bool sprite = i < kSprites;
            item->prefabIndex = PlacedItem::kFirstGeneratorIndex + (sprite ? 0 : 1);
            item->position = sprite ? RederEngine::Vector3{static_cast<float>(i % 100), static_cast<float>(i / 100), 0.001f * static_cast<float>(i % 50)}
                                    : RederEngine::Vector3{4.0f * static_cast<float>(i - kSprites), 0.0f, 1.0f};
            (*items)[i] = item;
        }
        layout->groups = System::Array<PlacementGroup>::New(1);
        (*layout->groups)[0] = PlacementGroup::Create(items);
        layout->palettes = System::Array<LayoutPalette>::New(palettes);
        for (int32_t p = 0; p < palettes; ++p)
        {
            Ref<GroupPalette> group = New<GroupPalette>();
            group->itemColors = System::Array<RederEngine::Color>::New(kSprites + kMeshes);
            for (int32_t i = 0; i < kSprites + kMeshes; ++i)
                (*group->itemColors)[i] = {static_cast<float>(p), 1.0f, 0.5f, 1.0f};
            Ref<LayoutPalette> palette = New<LayoutPalette>();
            palette->groups = System::Array<GroupPalette>::New(1);
            (*palette->groups)[0] = group;
            (*layout->palettes)[p] = palette;
        }
        return layout;
    }

};

void BM_BuildLayout(benchmark::State& state)
{
    DecorationBenchWorld world;
    world.Open();
    Ref<PlacementLayout> layout = world.MakeLayout(state.range(0) != 0 ? 2 : 1);
    Ref<RederEngine::Transform> parent = New<RederEngine::GameObject>(Str("level"))->get_transform();
    int32_t combined = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        PrefabSetAsset::Build(layout, parent);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        Ref<RederEngine::Transform> root = parent->GetChild(parent->get_childCount() - 1);
        combined = root->get_childCount();
        GameUtils::Destroy(root->get_gameObject());
        world.Frame();
    }
    state.counters["combined meshes"] = combined;
    world.Close();
}
BENCHMARK(BM_BuildLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_PaletteCrossFadeFrame(benchmark::State& state)
{
    DecorationBenchWorld world;
    world.Open();
    Ref<PlacementLayout> layout = world.MakeLayout(2);
    Ref<RederEngine::Transform> parent = New<RederEngine::GameObject>(Str("level"))->get_transform();
    Ref<PlacedSet> placed = PrefabSetAsset::Build(layout, parent);
    Ref<RederEngine::Transform> root = parent->GetChild(parent->get_childCount() - 1);
    Ref<System::Collections::Generic::List<DynamicColorMesh>> meshes = New<System::Collections::Generic::List<DynamicColorMesh>>();
    for (int32_t i = 0; i < root->get_childCount(); ++i)
    {
        meshes->Add(root->GetChild(i)->get_gameObject()->GetComponent<DynamicColorMesh>());
        static_cast<::Renderer*>((*meshes)[i]->renderer->m_CachedPtr)->BecameVisible();
    }
    placed->ApplyPalette(0, (*layout->palettes)[0]);
    int32_t frames = 0, uploads = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (frames % 60 == 0)
            placed->TransitionTo(frames % 120 == 0 ? 1 : 0, (*layout->palettes)[frames % 120 == 0 ? 1 : 0], 1.0f);
        int32_t before = 0;
        for (int32_t i = 0; i < meshes->get_Count(); ++i)
            before += (*meshes)[i]->uploads;
        state.ResumeTiming();
        placed->updateQueue->Step(1.0f / 60.0f);
        state.PauseTiming();
        for (int32_t i = 0; i < meshes->get_Count(); ++i)
            uploads += (*meshes)[i]->uploads;
        uploads -= before;
        ++frames;
        state.ResumeTiming();
    }
    state.counters["handles"] = kSprites + kMeshes;
    state.counters["uploads per visible mesh a frame"] = static_cast<double>(uploads) / static_cast<double>(frames) / static_cast<double>(meshes->get_Count());
    world.Close();
}
BENCHMARK(BM_PaletteCrossFadeFrame)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RegisterStoredValueConverters();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RunRuntimeStaticCleanUp();
    return 0;
}
