// The camera's frame: the director's tick and one camera update that runs the zone's limits (a
// floor, a ceiling and a window) and two position shakes, following a moving target. Timed per
// frame, with the collected-heap bytes a frame allocates.
#include <benchmark/benchmark.h>
#include <gc/gc.h>
#include <chrono>
#include <cmath>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/serialize/StoredValueConverters.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "game/world/camera/CameraAreaElement.h"
#include "game/world/camera/ShakeEnvelope.h"
#include "game/world/camera/CameraDirector.h"
#include "game/world/camera/tests/CameraWorld.h"
#include "game/session/levels/RunSnapshot.h"
#include "game/world/level/SubMapHandler.h"
#include "game/world/level/LevelEndInfo.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/level/ModeComponent.h"

namespace
{
// The test world without a test around it.
class CameraBenchWorld final : public CameraTests::CameraWorldTest
{
public:
    void TestBody() override {}
    void Open() { SetUp(); }
    void Close() { TearDown(); }
    using CameraWorldTest::MakeTarget;
    using CameraWorldTest::Tick;
    Ref<CameraService> Service() { return m_Service; }
};

void BM_CameraFrame(benchmark::State& state)
{
    CameraBenchWorld world;
    world.Open();
    Ref<LevelRuntime> runtime = New<RederEngine::GameObject>(Str("level"))->AddComponent<LevelRuntime>();
    Ref<CameraDirector> director = CameraDirector::Create(runtime->get_transform(), 10.0f);
    director->Start();
    Ref<CameraAreaElement> area = New<RederEngine::GameObject>(Str("area"))->AddComponent<CameraAreaElement>();
    area->points = System::Array<RederEngine::Vector2>::New(3);
    area->bottomMargin = -4.0f;
    area->topMargin = 12.0f;
    area->windowExtents = CameraAreaElement::PackExtents(40.0f, 40.0f);
    area->zone->offset = {0.0f, 0.0f, -10.0f};
    area->StartInLevel(runtime);
    Ref<RederEngine::Transform> target = world.MakeTarget(0.0f, 0.0f);
    world.Service()->SetTarget(target);
    size_t bytes = 0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        world.Tick();
        target->set_position({std::sin(static_cast<float>(frames) * 0.01f) * 30.0f, 2.0f, 0.0f});
        if (frames % 30 == 0)
        {
            director->ShakePosition(0.5f, 10.0f, {0.2f, 0.2f, 0.0f});
            director->ShakeLevel(0.5f, 8.0f, {0.0f, 0.3f, 0.0f});
        }
        const size_t before = GC_get_total_bytes();
        const auto start = std::chrono::steady_clock::now();
        director->RequestZone(area->zone);
        director->Tick();
        world.Service()->UpdateCamera();
        const auto end = std::chrono::steady_clock::now();
        bytes += GC_get_total_bytes() - before;
        ++frames;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["managed_bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
    world.Close();
}
BENCHMARK(BM_CameraFrame)->Unit(benchmark::kMicrosecond)->UseManualTime();
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RegisterStoredValueConverters();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RunRuntimeStaticCleanUp();
}
