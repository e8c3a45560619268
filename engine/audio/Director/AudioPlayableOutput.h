// The output that takes the audio tree below its source playable and applies it to the kit once
// per graph evaluation, optionally through a target AudioSource. Groups are (re)assigned only in
// refreshes; every other apply pass sets play states and weights.
#pragma once
#include "engine/animation/playables/PlayableOutput.h"
#include "engine/audio/sound/AudioList.h"
#include "engine/objects/PPtr.h"

class AudioSource;

class AudioPlayableOutput : public PlayableOutput
{
public:
    // The phase of the graph's post-evaluation steps in which the outputs apply.
    static constexpr uint32_t kApplyPhase = 5;

    AudioPlayableOutput(PlayableGraph* graph, const char* name);
    // Allocated with the director label and linked at the end of the graph's outputs.
    static AudioPlayableOutput* Create(PlayableGraph* graph, const char* name);

    void OnOutputDestroy() override;
    ManagedClass* GetOutputScriptType() const override;
    bool IsOfOutputScriptType(ManagedClass* klass) const override;
    PlayableOutputKind GetOutputKind() const override { return kOutputKindAudio; }
    void CollectUpdateCallbacks(dynamic_array<OutputUpdateCallbackEntry>& list) override;
    bool SetSourcePlayable(Playable* playable) override;
    void RefreshAfterChange() override { m_Dirty = true; }
    void PrepareOutputEvaluation(EvaluationInfo& info) override;

    // The deferred step: applies every output of the list in order.
    static void OnApplyFMOD(PlayableOutput* const* outputs, uint32_t count, uint32_t phase);
    // Stops every channel and releases every owned group below the source playable.
    void StopAll();

    AudioSource* GetTarget() const;
    void SetTarget(AudioSource* source);
    bool GetEvaluateOnSeek() const { return m_EvaluateOnSeek; }
    void SetEvaluateOnSeek(bool evaluate) { m_EvaluateOnSeek = evaluate; }
    bool IsDirty() const { return m_Dirty; }

    AudioListNode<AudioPlayableOutput> m_OutputNode{this};

private:
    void Apply();
    void Reset();

    PPtr<AudioSource> m_Target;
    bool m_Dirty = false;
    uint64_t m_PendingDSPClock = 0;
    uint32_t m_PendingSampleRate = 0;
    bool m_SeekPending = false;
    bool m_EvaluateOnSeek = true;
    bool m_TargetEnabled = false;
};
