#include "engine/animation/playables/PlayableOutput.h"

#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/animation/playables/ScriptPlayables.h"
#include "engine/core/logging/LogAssert.h"

namespace
{
bool PrepareFrameVisitor(VisitContext& context)
{
    Playable& n = *context.node;
    EvaluationInfo& info = *context.info;
    if (n.GetLastVisitedFrame() == int64_t(info.frameId))
        return false;
    n.SetLastVisitedFrame(int64_t(info.frameId));
    if (info.kind == kEvaluateGraphPlay || info.kind == kEvaluateGraphStop || info.kind == kEvaluateGraphDestroy)
    {
        PlayableEvaluation::NotifyPlayState(n, context);
        return true;
    }
    if (info.parentPlayState == kPlayStatePlaying && n.GetDelay() > 0.0)
    {
        const double d = n.GetDelay() - context.delta * info.effectiveParentSpeed;
        if (d > 0.0)
        {
            n.SetDelay(d);
            context.delta = 0.0;
        }
        else
        {
            n.Play();
            context.delta = info.effectiveParentSpeed != 0.0f ? -d / info.effectiveParentSpeed : 0.0;
            info.effectivePlayState = info.parentPlayState;
        }
    }
    if (info.parentPlayState == kPlayStateDelayed || n.GetDelay() > 0.0)
    {
        PlayableEvaluation::NotifyPlayState(n, context);
        if (n.GetLeadTime() >= n.GetDelay())
            n.PrepareData(context);
    }
    else if (info.effectivePlayState == kPlayStatePlaying)
    {
        n.AdvanceTime(context.delta * info.effectiveSpeed);
        if (context.parent == nullptr)
            info.rootTime = n.GetTime();
        PlayableEvaluation::NotifyPlayState(n, context);
        n.PrepareFrame(context);
    }
    else
        PlayableEvaluation::NotifyPlayState(n, context);
    if (n.HasFlag(kPlayableTopologyChanged))
    {
        context.topologyChanged = true;
        n.SetFlag(kPlayableTopologyChanged, false);
    }
    return true;
}

bool ProcessFrameVisitor(VisitContext& context)
{
    Playable& n = *context.node;
    if (context.info->effectiveParentDelay > 0.0 || n.GetPlayState() != kPlayStatePlaying)
        return false;
    n.ProcessFrame(context.port, *context.info, context.word);
    return true;
}

typedef bool (*Visitor)(VisitContext& context);

void Traverse(Visitor visitor, VisitContext& context, bool& allJobSafe)
{
    Playable& n = *context.node;
    EvaluationInfo& info = *context.info;
    if (context.parent == nullptr)
    {
        allJobSafe = true;
        info.rootTime = n.GetTime();
        info.effectiveWeight = info.weight = context.weight;
        info.effectiveParentDelay = 0.0;
        info.effectiveParentSpeed = info.timeScale;
        info.effectivePlayState = PlayableEvaluation::EffectivePlayState(info.effectivePlayState, n);
        info.effectiveSpeed = float(n.GetSpeed() * double(info.timeScale));
    }
    allJobSafe = allJobSafe && n.CanEvaluateInJob();
    if (!allJobSafe && info.inJob != 0)
        return;
    const bool visited = visitor(context);
    if (!visited && !n.IsPassthrough())
        return;

    const float weight = info.effectiveWeight;
    const double parentDelay = info.effectiveParentDelay;
    const float speed = info.effectiveSpeed;
    const int32_t state = info.effectivePlayState;
    int32_t first = 0, last = n.GetInputCount();
    if (n.IsPassthrough())
    {
        if (last == 0)
            return;
        first = context.port >= 0 && context.port < last ? context.port : 0;
        last = first + 1;
    }
    for (int32_t i = first; i < last; ++i)
    {
        const PlayableInput entry = n.GetInputEntry(i);
        if (entry.source == nullptr)
            continue;
        VisitContext child = context;
        child.node = entry.source;
        child.parent = &n;
        child.port = entry.sourcePort;
        child.weight = entry.weight;
        info.effectiveWeight = weight * entry.weight;
        info.weight = entry.weight;
        info.effectiveParentDelay = parentDelay + double(speed) * n.GetDelay();
        info.parentPlayState = state;
        info.effectiveParentSpeed = speed;
        info.effectivePlayState = PlayableEvaluation::EffectivePlayState(state, *entry.source);
        info.effectiveSpeed = float(double(speed) * entry.source->GetSpeed());
        Traverse(visitor, child, allJobSafe);
        context.topologyChanged = context.topologyChanged || child.topologyChanged;
        if (!allJobSafe && info.inJob != 0)
            return;
    }
}

EvaluationInfo MakeInfo(uint64_t frameId, double deltaTime, float timeScale, int32_t kind, bool inJob)
{
    EvaluationInfo info{};
    info.frameId = frameId;
    info.deltaTime = deltaTime;
    info.timeScale = timeScale;
    info.effectiveWeight = info.weight = 1.0f;
    info.effectiveParentSpeed = 1.0f;
    info.parentPlayState = kPlayStatePlaying;
    info.effectiveSpeed = 1.0f;
    info.effectivePlayState = kPlayStatePlaying;
    info.kind = kind;
    info.inJob = inJob ? 1 : 0;
    return info;
}

// Clears the graph's evaluating flag on every way out.
struct EvaluatingScope
{
    explicit EvaluatingScope(PlayableGraph& g) : graph(g) { graph.SetEvaluating(true); }
    ~EvaluatingScope() { graph.SetEvaluating(false); }
    PlayableGraph& graph;
};
} // namespace

void PlayableEvaluation::Evaluate(PlayableGraph& graph, int32_t kind, uint64_t clockPosition, uint32_t sampleRate, bool inJob, double deltaTime, float timeScale)
{
    if (graph.m_Evaluating)
    {
        ErrorString(kRecursiveEvaluationMessage);
        return;
    }
    EvaluatingScope scope(graph);
    EvaluationInfo info = MakeInfo(graph.m_FrameId, deltaTime, timeScale, kind, inJob);
    info.clockPosition = clockPosition;
    info.sampleRate = sampleRate;
    graph.m_LastDeltaTime = deltaTime;
    graph.m_LastTimeScale = timeScale;
    if (graph.m_Outputs.empty())
        WarningString("PlayableGraph being evaluated with no outputs. Playables will not be updated");
    for (size_t i = 0; i < graph.m_Outputs.size(); ++i)
    {
        info.currentOutput = graph.m_Outputs[i];
        EvaluateOutput(*graph.m_Outputs[i], info, int32_t(i));
    }
}

void PlayableEvaluation::EvaluateOutput(PlayableOutput& output, EvaluationInfo& info, int32_t index)
{
    Playable* source = output.GetSourcePlayable();
    output.PrepareOutputEvaluation(info);
    if (source == nullptr)
        return;
    EvaluationInfo copy = info;
    VisitContext context{&copy, source, nullptr, index, 0, info.deltaTime, 1.0f, false};
    bool allJobSafe = true;
    Traverse(&PrepareFrameVisitor, context, allJobSafe);
    if (!allJobSafe && info.inJob != 0)
        output.GetGraph()->MarkNotJobSafe();
    if (context.topologyChanged)
        output.SetNeedsRefresh();
}

void PlayableEvaluation::PrepareSubtree(Playable& root, double deltaTime)
{
    PlayableGraph& graph = *root.GetGraph();
    graph.AdvanceFrameId();
    EvaluationInfo info = MakeInfo(graph.m_FrameId, deltaTime, 1.0f, kEvaluateScheduled, false);
    VisitContext context{&info, &root, nullptr, 0, 0, deltaTime, 1.0f, false};
    bool allJobSafe = true;
    Traverse(&PrepareFrameVisitor, context, allJobSafe);
}

int32_t PlayableEvaluation::EffectivePlayState(int32_t parentState, const Playable& node)
{
    if (parentState == kPlayStatePaused)
        return node.GetDelay() > 0.0 ? kPlayStateDelayed : kPlayStatePaused;
    if (parentState == kPlayStatePlaying)
        return node.GetPlayState();
    return parentState;
}

void PlayableEvaluation::SendGraphStart(Playable& node)
{
    if ((node.m_Flags & kPlayableGraphStartSent) == 0)
        ScriptPlayables::Call(node, kCallbackOnGraphStart);
    node.m_Flags &= ~(kPlayableGraphStartSent | kPlayableGraphStopSent | kPlayableDone);
    node.m_Flags |= kPlayableGraphStartSent;
}

void PlayableEvaluation::SendGraphStop(Playable& node)
{
    if ((node.m_Flags & kPlayableGraphStartSent) != 0 && (node.m_Flags & kPlayableGraphStopSent) == 0)
        ScriptPlayables::Call(node, kCallbackOnGraphStop);
    node.m_Flags &= ~kPlayableGraphStartSent;
    node.m_Flags |= kPlayableGraphStopSent;
}

void PlayableEvaluation::NotifyPlayState(Playable& node, VisitContext& context)
{
    const EvaluationInfo& info = *context.info;
    if (info.kind == kEvaluateGraphPlay || info.kind == kEvaluateManual)
        SendGraphStart(node);
    const int32_t state = info.effectivePlayState;
    const int32_t notified = info.kind == kEvaluateGraphStop || info.kind == kEvaluateGraphDestroy ? kPlayStatePaused : state;
    if (state != node.m_LastNotifiedEffectiveState || notified != node.m_LastNotifiedState)
    {
        node.m_LastNotifiedEffectiveState = int8_t(state);
        node.m_LastNotifiedState = int8_t(notified);
        node.OnPlayStateNotified(notified);
        static const ScriptCallback kCallbacks[] = {kCallbackOnBehaviourPause, kCallbackOnBehaviourPlay, kCallbackOnBehaviourDelay};
        if (notified >= 0 && notified <= 2 && node.m_ScriptTableId > 0)
            ScriptPlayables::CallWithFrame(node, kCallbacks[notified], FillFrameData(node, info, &context));
    }
    if (info.kind == kEvaluateGraphStop)
        SendGraphStop(node);
}

FrameData PlayableEvaluation::FillFrameData(Playable& node, const EvaluationInfo& info, const VisitContext* context)
{
    FrameData frame{};
    frame.frameId = info.frameId;
    frame.deltaTime = context != nullptr ? context->delta : info.deltaTime;
    frame.weight = info.weight;
    frame.effectiveWeight = info.effectiveWeight;
    frame.effectiveParentDelay = info.effectiveParentDelay;
    frame.effectiveParentSpeed = info.effectiveParentSpeed;
    frame.effectiveSpeed = info.effectiveSpeed;
    frame.output = info.currentOutput != nullptr ? info.currentOutput->GetHandle() : kNullPlayableHandle;
    uint32_t flags = 0;
    if (info.kind == kEvaluateManual)
        flags |= FrameData::kManual;
    if ((node.m_Flags & kPlayableTimeAdvanced) == 0)
        flags |= FrameData::kSeek;
    if ((node.m_Flags & kPlayableLooped) != 0)
        flags |= FrameData::kLooped;
    if ((node.m_Flags & kPlayableHeld) != 0)
        flags |= FrameData::kHeld;
    if (info.effectivePlayState == kPlayStateDelayed)
        flags |= FrameData::kDelayed;
    if (info.effectivePlayState == kPlayStatePlaying)
        flags |= FrameData::kPlaying;
    frame.flags = flags;
    return frame;
}

void PlayableEvaluation::FlushNotifications(PlayableGraph& graph)
{
    if ((graph.m_Flags & kGraphNotificationsWaiting) == 0)
        return;
    for (PlayableOutput* output : graph.m_Outputs)
        output->DeliverNotifications();
    graph.m_Flags &= ~kGraphNotificationsWaiting;
}

void PlayableEvaluation::ProcessScriptOutputs(PlayableOutput* const* outputs, uint32_t count, uint32_t)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        PlayableOutput& output = *outputs[i];
        Playable* source = output.GetSourcePlayable();
        if (source == nullptr)
            continue;
        PlayableGraph& graph = *output.GetGraph();
        if (graph.IsEvaluating())
        {
            ErrorString(kRecursiveEvaluationMessage);
            continue;
        }
        EvaluatingScope scope(graph);
        EvaluationInfo info = MakeInfo(uint64_t(source->GetLastVisitedFrame()), graph.GetLastDeltaTime(), graph.GetLastTimeScale(), kEvaluateScheduled, false);
        info.playerData = output.GetUserData();
        info.currentOutput = &output;
        VisitContext context{&info, source, nullptr, output.GetSourceOutputPort(), 0, graph.GetLastDeltaTime(), 1.0f, false};
        bool allJobSafe = true;
        Traverse(&ProcessFrameVisitor, context, allJobSafe);
    }
}
