#include "engine/animation/components/AnimatorControllerGraph.h"

#include <algorithm>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/AnimatorControllerPlayable.h"
#include "engine/animation/components/AnimatorEvaluation.h"
#include "engine/animation/components/AnimatorPasses.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/animation/playables/PlayableOutput.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"

namespace
{
class ControllerSource;

// Runs the passes for the Animator of its source at the animation phases, in the same passes as
// every other output of that Animator.
class ControllerPassOutput final : public PlayableOutput, public IAnimatorPassOutput
{
public:
    ControllerPassOutput(PlayableGraph* graph, ControllerSource& source) : PlayableOutput(graph, "AnimatorOuput"), m_Source(&source) {}
    // The source goes before the graph does.
    void Detach() { m_Source = nullptr; }
    PlayableOutputKind GetOutputKind() const override { return kOutputKindAnimation; }
    void CollectUpdateCallbacks(dynamic_array<OutputUpdateCallbackEntry>& list) override;
    void RefreshAfterChange() override {}
    void AppendAnimatorOutputs(dynamic_array<IAnimatorOutput*>& list) override;

private:
    ControllerSource* m_Source;
};

// The Animator's view of its controller: the graph, the controller playable and the pass output.
class ControllerSource final : public IAnimatorSourcePlayable
{
public:
    ControllerSource(Animator& animator, RuntimeAnimatorController& controller) : m_Animator(animator)
    {
        m_Graph = PlayableGraph::CreateGraph(FormatString("%s.Animator", animator.GetName()).c_str());
        PlayableGraph* graph = PlayableGraph::FromHandle(m_Graph);
        // The Animator's prepare pass visits the controller's tree itself (its state machines
        // advance there), so the output takes no source for the graph to visit again.
        graph->SetTimeUpdateMode(animator.GetUpdateMode() == kUpdateUnscaled ? kTimeUpdateUnscaledGameTime : kTimeUpdateGameTime);
        SetUpdateStage(animator.GetUpdateMode() == kUpdateWithPhysics ? kAnimatorPhysicsStage : kAnimatorLateStage);
        m_Playable = AnimatorControllerPlayable::Create(*graph, &controller);
        m_Output = REDER_NEW(ControllerPassOutput, kMemDirector)(graph, *this);
        graph->AddOutput(m_Output);
    }
    ~ControllerSource()
    {
        m_Output->Detach();
        PlayableGraph::DestroyGraph(m_Graph);
    }

    Animator& GetAnimator() const { return m_Animator; }
    AnimatorControllerPlayable* GetPlayable() const { return m_Playable; }

    void AppendControllerPlayables(dynamic_array<IAnimatorControllerPlayable*>& list) override { list.push_back(m_Playable); }
    void CollectClips(dynamic_array<AnimationClip*>& clips) override { m_Playable->CollectClips(clips); }
    bool NeedsNewBindings(const Animator& animator) const override
    {
        const AnimatorEvaluation* evaluation = animator.GetEvaluation();
        if (evaluation == nullptr || !(m_Playable->SubtreeNeedsRebind() || m_Playable->NeedsReallocation()))
            return false;
        dynamic_array<AnimationClip*> clips(kMemTempAlloc);
        m_Playable->CollectClips(clips);
        const AnimationBindingContext& context = evaluation->context;
        for (AnimationClip* clip : clips)
            if (std::none_of(context.clips, context.clips + context.clipCount, [clip](const AnimationSetClip& entry) { return entry.clip == clip; }))
                return true;
        return false;
    }
    void CollectEventClips(dynamic_array<AnimationEventClip>& list, float weight) override
    {
        if (!m_Culled)
            m_Playable->CollectEventClips(list, weight);
    }
    void ReleaseBindingMemory() override
    {
        FreePlayableTree(*m_Playable);
        m_BoundGeneration = 0;
    }
    void EvaluateRootMotion(Animator& animator, float weight) override
    {
        if (AnimatorEvaluation* evaluation = animator.GetEvaluation(); evaluation != nullptr && !m_Culled)
            EvaluateAnimationRootPass(*evaluation, *m_Playable, weight, animator.IsRootMotionRequested(), m_BoundGeneration);
    }
    void Evaluate(Animator& animator, float weight) override
    {
        if (AnimatorEvaluation* evaluation = animator.GetEvaluation(); evaluation != nullptr && !m_Culled)
            EvaluateAnimationValuePass(*evaluation, *m_Playable, weight);
    }
    void SetCulled(bool culled) override { m_Culled = culled; }
    void Release() override { REDER_DELETE(this, kMemAnimation); }
    void SetGraphPlaying(bool playing) override
    {
        if (PlayableGraph* graph = PlayableGraph::FromHandle(m_Graph))
            playing ? graph->Play() : graph->Stop();
    }
    // The graph keeps its stage while it plays.
    void SetUpdateStage(uint32_t stage) override
    {
        m_UpdateStage = stage;
        if (PlayableGraph* graph = PlayableGraph::FromHandle(m_Graph))
            graph->SetUpdatePhase(stage);
    }
    uint32_t GetUpdateStage() const { return m_UpdateStage; }

private:
    Animator& m_Animator;
    HPlayableGraph m_Graph{};
    AnimatorControllerPlayable* m_Playable = nullptr;
    ControllerPassOutput* m_Output = nullptr;
    uint32_t m_BoundGeneration = 0;
    uint32_t m_UpdateStage = kAnimatorLateStage;
    bool m_Culled = false;
};

void ControllerPassOutput::CollectUpdateCallbacks(dynamic_array<OutputUpdateCallbackEntry>& list)
{
    if (m_Source == nullptr)
        return;
    const uint32_t stage = m_Source->GetUpdateStage();
    list.push_back({&AnimatorPasses::AnimatorPreparePass, stage});
    list.push_back({&AnimatorPasses::AnimatorEvaluatePass, stage + 1});
}

// The Animator's own output is the one whose source is this controller.
void ControllerPassOutput::AppendAnimatorOutputs(dynamic_array<IAnimatorOutput*>& list)
{
    if (m_Source == nullptr)
        return;
    for (const AnimatorBoundOutput& bound : m_Source->GetAnimator().GetBoundOutputs())
        if (bound.source == m_Source)
            list.push_back(bound.output);
}

} // namespace

IAnimatorSourcePlayable* CreateControllerSource(Animator& animator, RuntimeAnimatorController& controller)
{
    return REDER_NEW(ControllerSource, kMemAnimation)(animator, controller);
}

AnimatorControllerPlayable* FindAnimatorControllerPlayable(const Animator& animator)
{
    for (IAnimatorControllerPlayable* playable : animator.GetControllerPlayables())
        if (AnimatorControllerPlayable* controller = dynamic_cast<AnimatorControllerPlayable*>(playable))
            return controller;
    return nullptr;
}

bool GetAnimatorClipInfo(const Animator& animator, int32_t layer, bool current, dynamic_array<AnimatorClipInfo>& list)
{
    AnimatorControllerPlayable* playable = FindAnimatorControllerPlayable(animator);
    return playable != nullptr && playable->GetAnimatorClipInfo(layer, current, list);
}
