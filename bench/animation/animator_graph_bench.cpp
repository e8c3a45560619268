// The two Director animation steps over 100 Animators, each playing a graph of three clips blended
// by a mixer at the weights a 1D blend tree gives between its middle and last thresholds (0, 0.6,
// 0.4); every clip has 40 transform curves (positions of 40 children) and 10 float curves on a
// component's fields. Synchronous executor against job workers.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include "bench/animation/AnimationBenchObjects.h"
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/Animation.h"
#include "engine/animation/components/AnimationClipPlayable.h"
#include "engine/animation/components/AnimationMixerPlayable.h"
#include "engine/animation/components/AnimationPlayableOutput.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/MuscleClipBuilder.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/objects/Component.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/serialize/TransferImplement.h"

// Named: the benchmark sources share one unity batch.
namespace animator_graph_bench
{
constexpr int kAnimators = 100;
constexpr int kBones = 40;
constexpr int kGauges = 10;

class BenchGauges : public Reder::Component
{
    REDER_DECLARE_CLASS(BenchGauges, Reder::Component)
    REDER_DECLARE_TRANSFER()
public:
    explicit BenchGauges(MemLabelId label) : Reder::Component(label) {}
    float m_Values[kGauges] = {};
};

const char* const kGaugeNames[kGauges] = {"m_Value0", "m_Value1", "m_Value2", "m_Value3", "m_Value4",
                                          "m_Value5", "m_Value6", "m_Value7", "m_Value8", "m_Value9"};

template<class TransferFunction>
void BenchGauges::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    for (int i = 0; i < kGauges; ++i)
        transfer.Transfer(m_Values[i], kGaugeNames[i]);
}

void RegisterGraphClasses()
{
    Motion::RegisterClass("Animation");
    AnimationClip::RegisterClass("Animation");
    Animation::RegisterClass("Animation");
    RuntimeAnimatorController::RegisterClass("Animation");
    Animator::RegisterClass("Animation");
    BenchGauges::RegisterClass("Animation");
}

AnimationClip* MakeClip(int index)
{
    AnimationClip* clip = NewBenchBoneClip(index, kBones);
    for (int g = 0; g < kGauges; ++g)
    {
        AnimationCurve value;
        for (int k = 0; k <= 4; ++k)
            value.AddKey(Keyframe(float(k) * 0.5f, float(k * g + index)));
        clip->AddFloatCurve(value, "", TypeOf<BenchGauges>(), kGaugeNames[g]);
    }
    clip->GenerateMuscleClip();
    return clip;
}

void BM_AnimatorGraphSteps(benchmark::State& state)
{
    InitializeJobQueuesWithWorkers(int(state.range(0)));
    StartAnimationBenchObjectModel(&RegisterGraphClasses);
    InstallMuscleClipBuilder();
    std::vector<AnimationClip*> clips{MakeClip(0), MakeClip(1), MakeClip(2)};
    const HPlayableGraph handle = PlayableGraph::CreateGraph("bench");
    PlayableGraph& graph = *PlayableGraph::FromHandle(handle);
    std::vector<GameObject*> holders;
    std::vector<AnimationClipPlayable*> playables;
    dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
    const float weights[3] = {0.0f, 0.6f, 0.4f};
    for (int i = 0; i < kAnimators; ++i)
    {
        GameObject* holder = CreateGameObject("Animated", {"Transform", "Animator", "BenchGauges"});
        for (int b = 0; b < kBones; ++b)
            CreateGameObject(("Bone" + std::to_string(b)).c_str(), {"Transform"})
                ->QueryComponent<Transform>()
                ->SetParent(holder->QueryComponent<Transform>(), false);
        Animator& animator = *holder->QueryComponent<Animator>();
        animator.SetupVisibilityCulling();
        AnimationMixerPlayable& mixer = *AnimationMixerPlayable::Create(graph, 3);
        for (int c = 0; c < 3; ++c)
        {
            AnimationClipPlayable* clip = AnimationClipPlayable::Create(graph, clips[size_t(c)]);
            PlayableGraph::Connect(clip, &mixer, 0, c);
            mixer.SetInputWeight(c, weights[c]);
            playables.push_back(clip);
        }
        AnimationPlayableOutput* output = AnimationPlayableOutput::Create(&graph, "out", &animator);
        output->SetSourcePlayable(&mixer);
        outputs.push_back(output);
        holders.push_back(holder);
    }
    double time = 0.0;
    for (auto _ : state)
    {
        time += 1.0 / 60.0;
        for (AnimationClipPlayable* playable : playables)
            playable->SetTime(time);
        AnimationPlayableOutput::PreparePass(outputs.data(), uint32_t(outputs.size()), 3);
        AnimationPlayableOutput::ProcessPass(outputs.data(), uint32_t(outputs.size()), 4);
    }
    state.counters["animators"] = double(kAnimators);
    // The blend of the clips' x (0, 1, 2) at weights (0, 0.6, 0.4): 1.4 when the graphs played.
    state.counters["bone_x"] = holders.front()->QueryComponent<Transform>()->GetChild(0).GetLocalPosition().x;
    PlayableGraph::DestroyGraph(handle);
    GetPlayableGraphManager().ProcessGraphCommands();
    for (GameObject* holder : holders)
        DestroyObjectHighLevel(holder);
    ShutdownJobQueues();
}
BENCHMARK(BM_AnimatorGraphSteps)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace animator_graph_bench

REDER_IMPLEMENT_CLASS(animator_graph_bench::BenchGauges, "BenchGauges", "", 900991, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(animator_graph_bench::BenchGauges)
