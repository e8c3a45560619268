// The output that ties a playable graph to an Animator: the Animator evaluates the animation
// playable the output's source resolves to (through playables of other kinds by their ports) and
// writes the result into its bound properties, in the Animator's two passes, which the output
// registers as its update callbacks.
#pragma once
#include <cstdint>
#include "engine/animation/components/AnimationPlayable.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/AnimatorPasses.h"
#include "engine/animation/playables/PlayableOutput.h"

class AnimationPlayableOutput final : public PlayableOutput, public IAnimatorPassOutput
{
public:
    // What the output plays stays loaded while the unused assets are collected.
    AnimationPlayableOutput(PlayableGraph* graph, const char* name);
    ~AnimationPlayableOutput() override;
    // Allocated with the director label and linked at the end of the graph's outputs.
    static AnimationPlayableOutput* Create(PlayableGraph* graph, const char* name, Animator* target);
    ManagedClass* GetOutputScriptType() const override { return AnimationScriptClass("AnimationPlayableOutput"); }

    PlayableOutputKind GetOutputKind() const override { return kOutputKindAnimation; }
    void CollectUpdateCallbacks(dynamic_array<OutputUpdateCallbackEntry>& list) override;
    bool SetSourcePlayable(Playable* playable) override;
    void SetSourceOutputPort(int32_t port) override;
    void RefreshAfterChange() override;
    void OnOutputDestroy() override;

    void SetTarget(Animator* target);
    Animator* GetTarget() const { return m_Target; }
    AnimationPlayable* GetResolvedSource() const { return m_Resolved; }
    // What the Animator holds of this output.
    IAnimatorOutput& GetAnimatorOutput() { return m_Link; }
    void AppendAnimatorOutputs(dynamic_array<IAnimatorOutput*>& list) override { list.push_back(&m_Link); }

private:
    // The Animator's view of the output: the output and its source playable at once.
    class Link final : public IAnimatorOutput, public IAnimatorSourcePlayable
    {
    public:
        explicit Link(AnimationPlayableOutput& owner) : m_Owner(owner) {}
        IAnimatorSourcePlayable* GetSourcePlayable() const override { return const_cast<Link*>(this); }
        float GetWeight() const override { return m_Owner.GetWeight(); }
        Animator* GetTarget() const override { return m_Owner.m_Target; }
        void TargetDestroyed(Animator&) override
        {
            m_Owner.m_Target = nullptr;
            ForgetBindings();
        }
        // The tree's memory points into the target's bindings: another target binds anew.
        void ForgetBindings() { m_BoundGeneration = 0; }
        void AppendControllerPlayables(dynamic_array<IAnimatorControllerPlayable*>& list) override;
        void CollectClips(dynamic_array<AnimationClip*>& clips) override;
        bool NeedsNewBindings(const Animator& animator) const override;
        void CollectEventClips(dynamic_array<AnimationEventClip>& list, float weight) override;
        void ReleaseBindingMemory() override;
        void EvaluateRootMotion(Animator& animator, float weight) override;
        void Evaluate(Animator& animator, float weight) override;
        void SetCulled(bool culled) override { m_Culled = culled; }

    private:
        AnimationPlayableOutput& m_Owner;
        uint32_t m_BoundGeneration = 0;
        bool m_Culled = false;
    };

    void ResolveSourcePlayable();
    void Reattach();
    static void MarkPlayedAssets(void* userData, GenericSlowGarbageCollector& collector);

    Link m_Link;
    Animator* m_Target = nullptr;
    AnimationPlayable* m_Resolved = nullptr;
};
