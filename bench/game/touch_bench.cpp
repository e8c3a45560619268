// Touch dispatch per frame: 200 registered touch targets on a grid, 5 fingers that begin, move
// and end in turn. Timed is one frame's TouchInputManager update.
#include <benchmark/benchmark.h>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2DModule.h"
#include "api/physics3d/PhysicsModule.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/services/input/TouchInputManager.h"
#include "game/services/input/TouchTarget.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/tests/SceneDouble.h"

namespace
{
constexpr int32_t kTargets = 200;
constexpr int32_t kFingers = 5;

void BM_TouchDispatchFrame(benchmark::State& state)
{
    GameTests::MakeMainCamera(true);
    for (int32_t i = 0; i < kTargets; ++i)
    {
        const float x = float(i % 20) * 50.0f, y = float(i / 20) * 50.0f;
        Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str("target"));
        owner->get_transform()->set_position({x, y, 0.0f});
        Ref<RederEngine::BoxCollider2D> collider = owner->AddComponent<RederEngine::BoxCollider2D>();
        GameTests::SetColliderRect(collider, x - 30.0f, y - 30.0f, x + 30.0f, y + 30.0f);
        Ref<TouchTarget> target = owner->AddComponent<TouchTarget>();
        target->set_Order(i % 7);
        target->SwallowTouches = i % 3 != 0;
        target->Start();
    }
    Ref<TouchInputManager> manager = TouchInputManager::get_Instance();
    int32_t frame = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const int32_t phase = frame % 3 == 0 ? 0 : (frame % 3 == 1 ? 1 : 3);
        GameTests::Input().touches.clear();
        for (int32_t f = 0; f < kFingers; ++f)
            GameTests::Input().touches.push_back({f, phase, float(f * 190 + frame % 40), float(f * 90), 0});
        ++frame;
        state.ResumeTiming();
        manager->Update();
    }
}
BENCHMARK(BM_TouchDispatchFrame)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    GameTests::InstallSceneDouble();
    GameTests::InstallInputDouble();
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kAssetBundleModuleAssembly, kPhysics2DModuleAssembly,
                                                       kPhysicsModuleAssembly, kGameAssembly};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RunRuntimeStaticCleanUp();
    return 0;
}
