#include "packages/timeline/SequenceRootBehaviour.h"

#include <algorithm>
#include "api/audio/AudioPlayableOutput.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "packages/timeline/ActiveIntervalIndex.h"
#include "packages/timeline/AnimatorTrack.h"
#include "packages/timeline/SequenceTrack.h"
#include "packages/timeline/TickTime.h"
#include "packages/timeline/TimelineExceptions.h"

namespace RederEngine::Timeline
{
using namespace RederEngine::Playables;

void SequenceRootBehaviour::ctor()
{
    m_IntervalIndex = New<ActiveIntervalIndex>();
    m_ActiveElements = New<ElementList>();
    m_CurrentElements = New<ElementList>();
    m_PostEvaluateSteps = New<System::Collections::Generic::List<System::Object>>();
    m_TrackPlayables = New<System::Collections::Generic::Dictionary<SequenceTrack, Playable>>();
}

Playable SequenceRootBehaviour::Create(PlayableGraph graph, Ref<TrackList> tracks, Ref<GameObject> owner, bool createOutputs)
{
    if (tracks.Get() == nullptr)
        ThrowArgumentNull("tracks");
    if (owner.Get() == nullptr)
        ThrowArgumentNull("owner");
    Ref<SequenceRootBehaviour> behaviour = New<SequenceRootBehaviour>();
    Playable root = CreateScriptPlayable(graph, behaviour, 0);
    if (!root.GetHandle().IsValid())
        return root;
    // Each track output plays only what is connected to the root input of its port.
    root.GetHandle().SetTraversalMode(1);
    behaviour->CompileTracks(graph, root, tracks, owner, createOutputs);
    return root;
}

void SequenceRootBehaviour::CompileTracks(PlayableGraph graph, Playable root, Ref<TrackList> tracks, Ref<GameObject> owner, bool createOutputs)
{
    if (tracks.Get() == nullptr)
        ThrowArgumentNull("tracks");
    if (owner.Get() == nullptr)
        ThrowArgumentNull("owner");
    Ref<TrackList> copy = New<TrackList>(tracks->get_Count());
    for (int32_t i = 0; i < tracks->get_Count(); ++i)
        copy->Add((*tracks)[i]);
    m_CurrentElements = New<ElementList>(copy->get_Count() * 3);
    m_ActiveElements = New<ElementList>(copy->get_Count() * 3);
    m_PostEvaluateSteps->Clear();
    m_TrackPlayables->Clear();
    for (int32_t i = 0; i < copy->get_Count(); ++i)
    {
        Ref<SequenceTrack> track = (*copy)[i];
        if (!track->TakesPartInGraph() || m_TrackPlayables->ContainsKey(track))
            continue;
        track->OrderClipsByStart();
        BuildTrackPlayable(graph, root, track, owner, createOutputs);
    }
}

Playable SequenceRootBehaviour::BuildTrackPlayable(PlayableGraph graph, Playable target, Ref<SequenceTrack> track, Ref<GameObject> owner, bool createOutputs)
{
    if (!track->TakesPartInGraph())
        return target;
    Playable built;
    if (m_TrackPlayables->TryGetValue(track, built))
        return built;
    if (track->get_name().Get() != nullptr && track->get_name()->ToUtf8() == kReservedTrackName)
        return target;
    if (auto* parent = dynamic_cast<SequenceTrack*>(track->get_parent().Get()))
        target = BuildTrackPlayable(graph, target, parent, owner, createOutputs);

    track->RefreshTimeRange();
    Playable playable = track->BuildTrackGraph(graph, owner, m_IntervalIndex);
    if (!playable.GetHandle().IsValid())
    {
        const std::string message = (track->get_name().Get() != nullptr ? track->get_name()->ToUtf8() : std::string()) + " could not build its playable (" +
                                    ManagedClassName(track->GetManagedClass()) + "); the track's graph is invalid.";
        ThrowInvalidOperation(message.c_str());
    }
    if (target.GetHandle().IsValid())
    {
        const int32_t port = target.GetHandle().GetInputCount();
        target.GetHandle().SetInputCount(port + 1);
        const bool connected = graph.ConnectInternal(playable.GetHandle(), 0, target.GetHandle(), port);
        target.GetHandle().SetInputWeightFromIndex(port, 1.0f);
        if (connected && createOutputs && !track->get_NestedInSameType())
            CreateTrackOutputs(graph, track, target, port);
    }
    m_TrackPlayables->set_Item(track, playable);
    return playable;
}

void SequenceRootBehaviour::CreateTrackOutputs(PlayableGraph graph, Ref<SequenceTrack> track, Playable source, int32_t port)
{
    Ref<System::Array<PlayableBinding>> bindings = track->get_outputs();
    const bool animator = dynamic_cast<AnimatorTrack*>(track.Get()) != nullptr;
    for (int32_t i = 0; bindings.Get() != nullptr && i < bindings->get_Length(); ++i)
    {
        const PlayableBinding& binding = bindings->begin()[i];
        const PlayableOutputHandle output = binding.CreateOutput(graph).GetHandle();
        SetUpTrackOutput(output, binding.get_source(), source, port);
        if (animator)
            m_PostEvaluateSteps->Add(New<AnimatorOutputBalancer>(Animations::AnimationPlayableOutput(output)).Get());
        // Sequences seek their sounds themselves.
        if (output.IsValid() && output.GetPlayableOutputType().Get() == ManagedClassTypeObject(Audio::AudioPlayableOutput::ClassOf()))
            Audio::AudioPlayableOutput(output).SetEvaluateOnSeek(false);
    }
}

void SequenceRootBehaviour::EvaluateSchedule(Playable playable, PlayableFrameInfo info)
{
    if (m_IntervalIndex.Get() == nullptr)
        return;
    const double time = playable.GetHandle().GetTime();
    m_IntervalMark ^= 1;
    m_CurrentElements->Clear();
    m_IntervalIndex->CollectActive(TickTime::SecondsToTicks(time), m_IntervalMark, m_CurrentElements);
    const bool looped = info.get_flagBit2();
    for (int32_t i = 0; i < m_CurrentElements->get_Count(); ++i)
    {
        ScheduledElement& element = *(*m_CurrentElements)[i];
        element.set_intervalMark(m_IntervalMark);
        if (looped)
            element.Reset();
    }
    const double duration = playable.GetHandle().GetDuration();
    // Elements just left are evaluated at their end (or the time reached) before going off.
    for (int32_t i = 0; i < m_ActiveElements->get_Count(); ++i)
    {
        ScheduledElement& element = *(*m_ActiveElements)[i];
        if (element.get_intervalMark() == m_IntervalMark)
            continue;
        const double end = TickTime::TicksToSeconds(element.get_intervalEnd());
        element.EvaluateAt(looped ? std::min(end, duration) : std::min(time, end), info);
        element.set_enable(false);
    }
    m_ActiveElements->Clear();
    for (int32_t i = 0; i < m_CurrentElements->get_Count(); ++i)
    {
        Ref<ScheduledElement> element = (*m_CurrentElements)[i];
        element->EvaluateAt(time, info);
        m_ActiveElements->Add(element);
    }
    for (int32_t i = 0; i < m_PostEvaluateSteps->get_Count(); ++i)
        static_cast<IPostEvaluateStep*>((*m_PostEvaluateSteps)[i].Get())->Evaluate();
}

REDER_CLASS_BEGIN(IPostEvaluateStep, "RederEngine.Timeline", "IPostEvaluateStep")
    REDER_METHOD(Evaluate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SequenceRootBehaviour, "RederEngine.Timeline", "SequenceRootBehaviour")
    REDER_FIELD(m_IntervalIndex);
    REDER_FIELD(m_ActiveElements);
    REDER_FIELD(m_CurrentElements);
    REDER_FIELD(m_IntervalMark);
    REDER_FIELD(m_PostEvaluateSteps);
    REDER_FIELD(m_TrackPlayables);
    REDER_METHOD(PrepareFrame);
REDER_CLASS_END()
} // namespace RederEngine::Timeline
