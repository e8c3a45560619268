// The behaviour of a compiled sequence's root playable: it builds one sub-graph per track below
// itself, one output per output track, and every frame switches on the scheduled elements whose
// intervals contain the root's time (through the interval index) and evaluates them.
#pragma once
#include <cstdint>
#include "api/core/PlayableAsset.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "packages/timeline/ScheduledElement.h"

namespace RederEngine::Timeline
{
class ActiveIntervalIndex;
class SequenceTrack;

// Runs after the elements each frame (the animator output balancers).
class IPostEvaluateStep : public System::Object
{
    REDER_CLASS(IPostEvaluateStep, System::Object);
    virtual void Evaluate() = 0;
};

class SequenceRootBehaviour final : public Playables::PlayableBehaviour
{
    REDER_CLASS(SequenceRootBehaviour, Playables::PlayableBehaviour);
    using ElementList = System::Collections::Generic::List<ScheduledElement>;
    using TrackList = System::Collections::Generic::List<SequenceTrack>;

    Ref<ActiveIntervalIndex> m_IntervalIndex;
    Ref<ElementList> m_ActiveElements;
    Ref<ElementList> m_CurrentElements;
    int32_t m_IntervalMark;
    Ref<System::Collections::Generic::List<System::Object>> m_PostEvaluateSteps;
    Ref<System::Collections::Generic::Dictionary<SequenceTrack, Playables::Playable>> m_TrackPlayables;

    // A track of this name is never built: its clips and children stay out of the graph.
    static constexpr const char* kReservedTrackName = "__NotBuilt__";

    void ctor();

    static Playables::Playable Create(Playables::PlayableGraph graph, Ref<TrackList> tracks, Ref<GameObject> owner, bool createOutputs);
    void CompileTracks(Playables::PlayableGraph graph, Playables::Playable root, Ref<TrackList> tracks, Ref<GameObject> owner, bool createOutputs);
    void PrepareFrame(Playables::Playable playable, Playables::PlayableFrameInfo info) override { EvaluateSchedule(playable, info); }
    void EvaluateSchedule(Playables::Playable playable, Playables::PlayableFrameInfo info);

private:
    Playables::Playable BuildTrackPlayable(Playables::PlayableGraph graph, Playables::Playable target, Ref<SequenceTrack> track, Ref<GameObject> owner,
                                           bool createOutputs);
    // One output per binding of the track, playing the given port of the source.
    void CreateTrackOutputs(Playables::PlayableGraph graph, Ref<SequenceTrack> track, Playables::Playable source, int32_t port);
};
} // namespace RederEngine::Timeline
