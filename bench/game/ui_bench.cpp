// The in-level menu layer's per-frame work: 500 local-position pose animators in transition (a
// frame's tick each, the menu's fade group grown to a crowd), and the manager's unscaled timers
// with 1,000 running entries advanced for one frame.
#include <benchmark/benchmark.h>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "api/physics2d/Physics2DModule.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/world/bodies/PoseAnimatorBase.h"
#include "game/world/bodies/KinematicBodyPoseAnimator.h"
#include "game/framework/timing/TimerService.h"
#include "game/tests/SceneDouble.h"

namespace
{
constexpr int32_t kBenchAnimators = 500;
constexpr int32_t kBenchEntries = 1000;

void BM_PoseAnimatorFrame(benchmark::State& state)
{
    GameTests::ResetScene();
    GameTests::Scene().deltaTime = 1.0f / 60.0f;
    Ref<System::Collections::Generic::List<LocalPositionPoseAnimator>> animators = New<System::Collections::Generic::List<LocalPositionPoseAnimator>>();
    for (int32_t i = 0; i < kBenchAnimators; ++i)
    {
        Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str("animated"));
        Ref<LocalPositionPoseAnimator> animator = owner->AddComponent<LocalPositionPoseAnimator>();
        animator->target = owner->get_transform();
        animator->positions = System::Array<RederEngine::Vector3>::New(2);
        (*animator->positions)[1] = {float(i), 1.0f, 0.0f};
        animator->ease = 2;
        animators->Add(animator);
    }
    int32_t frame = 0;
    for (auto _ : state)
    {
        // Every 0.2 s transition is turned round before it ends, so all stay in motion.
        if (frame++ % 10 == 0)
            for (int32_t i = 0; i < kBenchAnimators; ++i)
                (*animators)[i]->MoveTo((*animators)[i]->state == 1 ? 0 : 1);
        for (int32_t i = 0; i < kBenchAnimators; ++i)
            (*animators)[i]->Tick();
    }
    state.SetItemsProcessed(state.iterations() * kBenchAnimators);
    GameTests::ResetScene();
}
BENCHMARK(BM_PoseAnimatorFrame)->Unit(benchmark::kMicrosecond);

void BM_UnscaledTimersFrame(benchmark::State& state)
{
    Ref<TimerService> timers = New<TimerService>();
    float sink = 0.0f;
    Ref<System::ActionOf<float>> progress = System::ActionOf<float>::FromLambda([&sink](float f) { sink += f; });
    for (int32_t i = 0; i < kBenchEntries; ++i)
        timers->Add(1.0e9f, progress, nullptr);
    for (auto _ : state)
        timers->Update(1.0f / 60.0f);
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * kBenchEntries);
}
BENCHMARK(BM_UnscaledTimersFrame)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    GameTests::InstallSceneDouble();
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kAssetBundleModuleAssembly, kPhysics2DModuleAssembly,
                                                       kGameAssembly};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RunRuntimeStaticCleanUp();
    return 0;
}
