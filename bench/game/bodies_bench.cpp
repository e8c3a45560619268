// Bodies: one wave step of a 100-point liquid (seven passes and the bone writes) and one update of
// a 1,000-vertex wobbling polygon with a body inside, over the real 2D world.
#include <benchmark/benchmark.h>
#include <cmath>
#include "api/core/Transform.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/serialize/StoredValueConverters.h"
#include "game/world/contraptions/LiquidKind.h"
#include "game/world/contraptions/LiquidBody.h"
#include "game/world/contraptions/WobblePolygon.h"
#include "game/characters/ropes/tests/RopeWorld.h"

namespace
{
class BodiesBenchWorld final : public RopeTests::RopeWorldTest
{
public:
    void TestBody() override {}
    void Open() { SetUp(); }
    void Close() { TearDown(); }
    using RopeWorldTest::Frame;
    using RopeWorldTest::MakeBox;
};

void BM_LiquidStep100(benchmark::State& state)
{
    BodiesBenchWorld world;
    world.Open();
    Ref<LiquidKindTable> table = LiquidKindTable::Create();
    table->kinds->Add(New<LiquidKind>());
    LiquidKindTable::set_Instance(table);
    Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str("liquid"));
    Ref<LiquidBody> liquid = object->AddComponent<LiquidBody>();
    liquid->root = New<RederEngine::GameObject>(Str("root"))->get_transform();
    liquid->kindIndex = 0;
    liquid->length = 50.0f;
    liquid->spread = 40.0f;
    liquid->damping = 0.01f;
    liquid->Rebuild();
    (*liquid->points)[50]->v = -1.0f;
    for (auto _ : state)
        liquid->Step(1.0f / 60.0f);
    state.counters["points"] = liquid->get_PointCount();
    world.Close();
}
BENCHMARK(BM_LiquidStep100)->Unit(benchmark::kMicrosecond);

void BM_WobbleUpdate1000(benchmark::State& state)
{
    BodiesBenchWorld world;
    world.Open();
    Ref<WobblePolygon> wobble = New<RederEngine::GameObject>(Str("wobble"))->AddComponent<WobblePolygon>();
    wobble->settings = RederEngine::ScriptableObject::CreateInstanceGeneric<WobbleSettings>();
    constexpr int32_t kCount = 1000;
    wobble->points = System::Array<RederEngine::Vector2>::New(kCount);
    for (int32_t i = 0; i < kCount; ++i)
    {
        const float a = 6.2831853f * static_cast<float>(i) / kCount;
        (*wobble->points)[i] = {10.0f * std::cos(a), 10.0f * std::sin(a)};
    }
    wobble->Attach(New<RederEngine::GameObject>(Str("target"))->get_transform());
    wobble->get_Area()->GetComponent<RederEngine::Collider2D>()->set_enabled(false);
    Ref<RederEngine::Rigidbody2D> body = world.MakeBox(10.0f, 0.0f);
    body->set_gravityScale(0.0f);
    body->set_velocity({5.0f, 0.0f});
    wobble->OnContact(body->GetComponent<RederEngine::Collider2D>(), true);
    world.Frame();
    for (auto _ : state)
        wobble->Update();
    state.counters["vertices"] = wobble->get_Mesh()->get_vertexCount();
    world.Close();
}
BENCHMARK(BM_WobbleUpdate1000)->Unit(benchmark::kMicrosecond);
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
