// Both Animator passes over 500 Animators that play one controller (generic: no avatar), with 1,
// 2 and 4 job workers. The controller playable is a small stand-in that advances a state time
// per Animator and blends a few values, so the figure is the passes' own cost with a light load.
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>
#include "bench/animation/AnimationBenchObjects.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/AnimatorPasses.h"
#include "engine/animation/components/RuntimeAnimatorController.h"
#include "engine/animation/runtime/ControllerConstant.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"

namespace
{
constexpr int kAnimators = 500;

class BenchController final : public RuntimeAnimatorController
{
    REDER_DECLARE_CLASS(BenchController, RuntimeAnimatorController)
public:
    explicit BenchController(MemLabelId label) : RuntimeAnimatorController(label) {}
    const ControllerConstant* GetControllerConstant() override { return &m_Constant; }
    const AnimationClipList& GetAnimationClips() override { return m_Clips; }
    IAnimatorSourcePlayable* CreateSourcePlayable(Animator&) override;

private:
    AnimationClipList m_Clips{kMemAnimation};
    ControllerConstant m_Constant;
};

class BenchPlayable final : public IAnimatorControllerPlayable, public IAnimatorSourcePlayable
{
public:
    bool IsValid() const override { return true; }
    int32_t GetLayerCount() const override { return 1; }
    float GetLayerWeight(int32_t) override { return 1.0f; }
    bool GetAnimatorStateInfo(int32_t, int32_t which, AnimatorStateInfo&) override { return which == 0; }
    int32_t SetBool(int32_t, bool) override { return kParameterDone; }
    void SetSpeed(float speed) override { m_Speed = speed; }
    void ClearReversePlayback() override {}
    void CrossFade(int32_t, int32_t, float, float, float) override {}
    bool HasStateMachineBehaviours() const override { return false; }
    void Prepare(float deltaTime) override { m_Time += deltaTime * m_Speed; }
    void AdvanceFirstEval() override {}
    void GetStateMessages(int32_t, uint32_t& source, uint32_t& interrupted, uint32_t& destination, bool& completed) const override
    {
        source = interrupted = destination = 0;
        completed = false;
    }
    bool SendStateMessages(Animator&, const AnimatorStateInfo&, int32_t, uint32_t) override { return false; }
    void AppendControllerPlayables(dynamic_array<IAnimatorControllerPlayable*>& list) override { list.push_back(this); }
    void Evaluate(Animator& animator, float weight) override
    {
        float value = 0.0f;
        for (int i = 0; i < 16; ++i)
            value += std::sin(m_Time + float(i)) * weight;
        animator.m_AnimatedPosition = Vector3f(value, 0.0f, 0.0f);
    }
    void SetCulled(bool) override {}

private:
    float m_Time = 0.0f;
    float m_Speed = 1.0f;
};

std::vector<std::unique_ptr<BenchPlayable>> g_Playables;

IAnimatorSourcePlayable* BenchController::CreateSourcePlayable(Animator&)
{
    g_Playables.push_back(std::make_unique<BenchPlayable>());
    return g_Playables.back().get();
}

void RegisterAnimatorClasses()
{
    RuntimeAnimatorController::RegisterClass("Animation");
    BenchController::RegisterClass("Animation");
    Animator::RegisterClass("Animation");
}

void BM_AnimatorPasses(benchmark::State& state)
{
    InitializeJobQueuesWithWorkers(int(state.range(0)));
    StartAnimationBenchObjectModel(&RegisterAnimatorClasses);
    BenchController* controller = NewObject<BenchController>(kMemAnimation);
    std::vector<GameObject*> holders;
    dynamic_array<IAnimatorOutput*> outputs(kMemTempAlloc);
    for (int i = 0; i < kAnimators; ++i)
    {
        GameObject* holder = CreateGameObject("Animated", {"Transform", "Animator"});
        Animator& animator = *holder->QueryComponent<Animator>();
        animator.SetController(controller);
        for (const AnimatorBoundOutput& bound : animator.GetBoundOutputs())
            outputs.push_back(bound.output);
        holders.push_back(holder);
    }
    for (auto _ : state)
    {
        AnimatorPasses::AnimatorPreparePass(outputs);
        AnimatorPasses::AnimatorEvaluatePass(outputs);
    }
    state.counters["animators"] = double(outputs.size());
    for (GameObject* holder : holders)
        DestroyObjectHighLevel(holder);
    g_Playables.clear();
    ShutdownJobQueues();
}
BENCHMARK(BM_AnimatorPasses)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

REDER_IMPLEMENT_CLASS(BenchController, "BenchController", "", 900990, kTypeConcrete)
