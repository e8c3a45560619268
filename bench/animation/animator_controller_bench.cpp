// The two Director animation steps over 100 Animators playing one two-layer controller through
// their controller playables: the base layer's state is a 1D blend tree of 3 clips (parameter at
// 0.7: weights 0, 0.6, 0.4), the override layer plays one clip on half the bones through its
// mask. Each clip animates the positions of 40 children. Synchronous executor against job workers.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include "bench/animation/AnimationBenchObjects.h"
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/Animation.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/AnimatorController.h"
#include "engine/animation/components/AnimatorControllerGraph.h"
#include "engine/animation/components/AnimatorControllerPlayable.h"
#include "engine/animation/components/AnimatorPasses.h"
#include "engine/animation/components/MuscleClipBuilder.h"
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/animation/runtime/ControllerBuilder.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"

// Named: the benchmark sources share one unity batch.
namespace animator_controller_bench
{
constexpr int kAnimators = 100;
constexpr int kBones = 40;

void RegisterControllerClasses()
{
    Motion::RegisterClass("Animation");
    AnimationClip::RegisterClass("Animation");
    Animation::RegisterClass("Animation");
    RuntimeAnimatorController::RegisterClass("Animation");
    AnimatorController::RegisterClass("Animation");
    Animator::RegisterClass("Animation");
}

std::string Bone(int b)
{
    return "Bone" + std::to_string(b);
}

AnimationClip* MakeClip(int index)
{
    AnimationClip* clip = NewBenchBoneClip(index, kBones);
    clip->GenerateMuscleClip();
    return clip;
}

ControllerDescription TwoLayers()
{
    ControllerDescription description;
    description.parameters = {{"blend", kValueFloat, 0.7f}};
    ControllerLayerDescription base;
    ControllerStateDescription blended;
    blended.name = "Blend";
    blended.blendClips = {0, 1, 2};
    blended.blendThresholds = {0.0f, 0.5f, 1.0f};
    blended.blendParameter = "blend";
    base.states = {blended};
    ControllerLayerDescription over;
    over.name = "Over";
    ControllerStateDescription single;
    single.name = "Single";
    single.clip = 3;
    over.states = {single};
    for (int b = 0; b < kBones; b += 2)
        over.maskPaths.push_back(Bone(b));
    description.layers = {base, over};
    return description;
}

void BM_AnimatorControllerSteps(benchmark::State& state)
{
    InitializeJobQueuesWithWorkers(int(state.range(0)));
    StartAnimationBenchObjectModel(&RegisterControllerClasses);
    InstallMuscleClipBuilder();
    AnimationClipList clips(kMemAnimation);
    for (int c = 0; c < 4; ++c)
        clips.push_back(PPtr<AnimationClip>(MakeClip(c)));
    AnimatorController* controller = NewObject<AnimatorController>(kMemAnimation);
    controller->SetFromDescription(TwoLayers(), clips);
    controller->AwakeAfterLoad(kAwakeAfterLoad);
    std::vector<GameObject*> holders;
    dynamic_array<IAnimatorOutput*> outputs(kMemTempAlloc);
    for (int i = 0; i < kAnimators; ++i)
    {
        GameObject* holder = CreateGameObject("Animated", {"Transform", "Animator"});
        for (int b = 0; b < kBones; ++b)
            CreateGameObject(Bone(b).c_str(), {"Transform"})->QueryComponent<Transform>()->SetParent(holder->QueryComponent<Transform>(), false);
        Animator& animator = *holder->QueryComponent<Animator>();
        animator.SetupVisibilityCulling();
        animator.SetController(controller);
        for (const AnimatorBoundOutput& bound : animator.GetBoundOutputs())
            outputs.push_back(bound.output);
        holders.push_back(holder);
    }
    for (auto _ : state)
    {
        // The prepare pass takes its delta from the time manager; the state machines here step
        // a fixed frame each.
        for (GameObject* holder : holders)
            FindAnimatorControllerPlayable(*holder->QueryComponent<Animator>())->Prepare(1.0f / 60.0f);
        AnimatorPasses::AnimatorPreparePass(outputs);
        AnimatorPasses::AnimatorEvaluatePass(outputs);
    }
    state.counters["animators"] = double(outputs.size());
    // Bone 1 is the base layer's alone: the blend of x 0, 1, 2 at (0, 0.6, 0.4) is 1.4; bone 0
    // is the override layer's clip 3.
    Transform& root = *holders.front()->QueryComponent<Transform>();
    state.counters["bone1_x"] = root.GetChild(1).GetLocalPosition().x;
    state.counters["bone0_x"] = root.GetChild(0).GetLocalPosition().x;
    for (GameObject* holder : holders)
        DestroyObjectHighLevel(holder);
    GetPlayableGraphManager().ProcessGraphCommands();
    ShutdownJobQueues();
}
BENCHMARK(BM_AnimatorControllerSteps)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace animator_controller_bench
