#include "engine/animation/playables/Playable.h"

#include <cmath>
#include "engine/animation/AnimationModuleInterface.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/animation/playables/ScriptPlayables.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
void RefuseNegativeCount(const char* message, System::Exception** exception)
{
    if (exception != nullptr)
        *exception = MakeArgumentException("%s", message);
    else
        ErrorString(message);
}
} // namespace

double WrapTime(uint32_t mode, double time, double deltaTime, double duration)
{
    double t = time + deltaTime;
    if (mode == kWrapLoop)
    {
        if (t >= duration)
            t = std::fabs(duration) <= 1e-6 ? 0.0 : std::fmod(t, duration);
    }
    else if (mode == kWrapHold)
        t = std::min(t, duration);
    return t;
}

Playable::Playable(PlayableKind kind) : m_Kind(kind)
{
    m_Connections = GetPlayableGraphManager().GetConnectionPool().Take(0);
    m_Connections->outputs.push_back(nullptr);
}

Playable::~Playable()
{
    GetPlayableGraphManager().GetConnectionPool().Release(m_Connections);
    if (m_HandleRecord != nullptr)
        GetPlayableGraphManager().ReleaseHandleRecord(m_HandleRecord);
}

HPlayable Playable::GetHandle()
{
    if (m_HandleRecord == nullptr)
        m_HandleRecord = GetPlayableGraphManager().TakeHandleRecord(PlayableRecordKind::kPlayable, this);
    return {&m_HandleRecord->header, m_HandleRecord->header.version};
}

void Playable::SetInputCount(int32_t count, System::Exception** exception)
{
    if (count < 0)
        return RefuseNegativeCount("Playable Input Count cannot be a negative number.", exception);
    dynamic_array<PlayableInput>& inputs = m_Connections->inputs;
    // Dropped inputs no longer hold their sources' output ports.
    for (size_t i = size_t(count); i < inputs.size(); ++i)
        if (inputs[i].source != nullptr && inputs[i].sourcePort >= 0 && inputs[i].sourcePort < inputs[i].source->GetOutputCount() &&
            inputs[i].source->GetOutput(inputs[i].sourcePort) == this)
            inputs[i].source->DisconnectOutput(inputs[i].sourcePort);
    inputs.resize_initialized(size_t(count), PlayableInput{0.0f, nullptr, 0});
    m_Flags |= kPlayableTopologyChanged;
    if (m_Graph != nullptr)
        m_Graph->MarkRootsOutOfDate();
}

void Playable::SetOutputCount(int32_t count, System::Exception** exception)
{
    if (count < 0)
        return RefuseNegativeCount("Playable Output Count cannot be a negative number.", exception);
    dynamic_array<Playable*>& outputs = m_Connections->outputs;
    for (size_t i = size_t(count); i < outputs.size(); ++i)
        if (Playable* consumer = outputs[i])
        {
            const int32_t index = PlayableGraph::FindInputIndex(consumer, this);
            if (index >= 0)
                consumer->DisconnectInput(index);
        }
    outputs.resize_initialized(size_t(count), nullptr);
    m_Flags |= kPlayableTopologyChanged;
    if (m_Graph != nullptr)
        m_Graph->MarkRootsOutOfDate();
}

void Playable::SetInputWeight(int32_t index, float weight)
{
    if (weight < 0.0f || index < 0 || index >= GetInputCount())
        return;
    m_Connections->inputs[index].weight = weight;
}

float Playable::GetInputWeight(int32_t index) const
{
    if (index < 0 || index >= GetInputCount())
        return -1.0f;
    return m_Connections->inputs[index].weight;
}

void Playable::PrepareData(VisitContext& context)
{
    if (m_ScriptTableId != 0)
        ScriptPlayables::CallWithFrame(*this, kCallbackPrepareData, PlayableEvaluation::FillFrameData(*this, *context.info, &context));
}

void Playable::PrepareFrame(VisitContext& context)
{
    if (m_ScriptTableId == 0)
        return;
    if (m_AnimatedProperties != nullptr)
        m_AnimatedProperties->Evaluate(GetScriptObject(), float(GetTime()));
    ScriptPlayables::CallWithFrame(*this, kCallbackPrepareFrame, PlayableEvaluation::FillFrameData(*this, *context.info, &context));
}

void Playable::SetAnimatedProperties(Object* clip)
{
    ReleaseAnimatedProperties();
    IAnimation* animation = GetAnimationModuleInterface();
    System::Object* script = GetScriptObject();
    if (animation != nullptr && script != nullptr)
        m_AnimatedProperties = animation->CreateAnimatedPropertyEvaluator(clip, script);
}

void Playable::ReleaseAnimatedProperties()
{
    if (m_AnimatedProperties == nullptr)
        return;
    if (IAnimation* animation = GetAnimationModuleInterface())
        animation->DestroyAnimatedPropertyEvaluator(m_AnimatedProperties);
    m_AnimatedProperties = nullptr;
}

void Playable::SetLeadTime(float leadTime)
{
    if (leadTime < 0.0f)
    {
        WarningString(FormatString("Can't set a negative lead time (%.2f), value clamped to 0.0f.", leadTime).c_str());
        m_LeadTime = 0.0f;
        return;
    }
    m_LeadTime = leadTime;
}

void Playable::SetTime(double time)
{
    if ((m_Flags & kPlayableTimeWasSet) == 0)
        m_PreviousTime = m_Time;
    m_Time = time;
    m_Flags |= kPlayableTimeWasSet;
    if ((m_Flags & kPlayablePropagateSetTime) == 0)
        return;
    for (const PlayableInput& input : m_Connections->inputs)
        if (input.source != nullptr)
            input.source->SetTime(time);
}

void Playable::BroadcastToInputs(int32_t a, int32_t b)
{
    for (const PlayableInput& input : m_Connections->inputs)
        if (input.source != nullptr)
            input.source->BroadcastToInputs(a, b);
}

void Playable::ProcessFrame(int32_t, EvaluationInfo& info, uint64_t)
{
    if (m_ScriptTableId == 0)
        return;
    FrameData frame = PlayableEvaluation::FillFrameData(*this, info);
    ScriptPlayables::CallWithFrame(*this, kCallbackProcessFrame, frame, info.playerData);
}

ManagedClass* Playable::GetScriptType() const
{
    System::Object* object = GetScriptObject();
    return object != nullptr ? ManagedObjectClass(object) : GetPlayableClass();
}

System::Object* Playable::GetScriptObject() const
{
    return m_ScriptObject != 0 ? HandleTarget(m_ScriptObject) : nullptr;
}

void Playable::Cleanup()
{
    if (m_ScriptTableId > 0)
    {
        if ((m_Flags & kPlayableGraphStartSent) != 0 && (m_Flags & kPlayableGraphStopSent) == 0)
            ScriptPlayables::Call(*this, kCallbackOnGraphStop);
        ScriptPlayables::Call(*this, kCallbackOnPlayableDestroy);
    }
    ReleaseAnimatedProperties();
    if (m_ScriptObject != 0)
        FreeHandle(m_ScriptObject);
    m_ScriptObject = 0;
    m_ScriptTableId = 0;
    if (m_HandleRecord != nullptr)
    {
        GetPlayableGraphManager().ReleaseHandleRecord(m_HandleRecord);
        m_HandleRecord = nullptr;
    }
}

void Playable::AdvanceTime(double deltaTime)
{
    m_Flags &= ~(kPlayableLooped | kPlayableHeld);
    const bool timeWasSet = (m_Flags & kPlayableTimeWasSet) != 0;
    if (!timeWasSet)
    {
        m_PreviousTime = m_Time;
        if (m_WrapMode == kWrapNone)
        {
            m_Time = std::min(m_Time + deltaTime, m_Duration);
            if (std::fabs(m_Time - m_Duration) <= 1e-30)
                m_Flags |= kPlayableDone;
        }
        else
        {
            const double t = WrapTime(m_WrapMode, m_Time, deltaTime, m_Duration);
            if (m_WrapMode == kWrapLoop && t <= m_Time)
                m_Flags |= kPlayableLooped;
            if (m_WrapMode == kWrapHold && t == m_Duration)
                m_Flags |= kPlayableHeld;
            m_Time = t;
        }
    }
    SetFlag(kPlayableTimeAdvanced, !timeWasSet);
    m_Flags &= ~kPlayableTimeWasSet;
}

bool Playable::ConnectInput(Playable* source, int32_t inputPort, int32_t sourcePort)
{
    if (sourcePort == -1)
        sourcePort = 0;
    if (inputPort < -1 || inputPort >= GetInputCount())
        return false;
    if (inputPort == -1)
    {
        if (m_Connections->inputs.size() + 1 >= m_Connections->inputs.capacity())
            m_Connections = GetPlayableGraphManager().GetConnectionPool().Grow(m_Connections);
        m_Connections->inputs.push_back(PlayableInput{1.0f, source, sourcePort});
    }
    else
    {
        PlayableInput& entry = m_Connections->inputs[inputPort];
        entry.source = source;
        entry.sourcePort = sourcePort;
    }
    m_Flags |= kPlayableTopologyChanged;
    if (m_Graph != nullptr)
        m_Graph->MarkRootsOutOfDate();
    return true;
}

bool Playable::ConnectOutput(Playable* consumer, int32_t port)
{
    if (port == -1)
        port = 0;
    if (port < 0 || port >= GetOutputCount())
    {
        ErrorString("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    if (m_Connections->outputs[port] != nullptr)
    {
        ErrorString(FormatString("Cannot connect output %d, it is already connected, the tree topology will be invalid. Disconnect it first", port).c_str());
        return false;
    }
    m_Connections->outputs[port] = consumer;
    m_Flags |= kPlayableTopologyChanged;
    if (m_Graph != nullptr)
        m_Graph->MarkRootsOutOfDate();
    return true;
}

void Playable::DisconnectInput(int32_t index)
{
    if (index < 0 || index >= GetInputCount())
    {
        ErrorString(FormatString("Attempt to disconnect invalid input (%d)", index).c_str());
        return;
    }
    m_Connections->inputs[index] = PlayableInput{1.0f, nullptr, -1};
    m_Flags |= kPlayableTopologyChanged;
    if (m_Graph != nullptr)
        m_Graph->MarkRootsOutOfDate();
}

void Playable::DisconnectOutput(int32_t index)
{
    if (index < 0 || index >= GetOutputCount())
    {
        ErrorString(FormatString("Attempt to disconnect invalid output (%d)", index).c_str());
        return;
    }
    m_Connections->outputs[index] = nullptr;
    m_Flags |= kPlayableTopologyChanged;
    if (m_Graph != nullptr)
        m_Graph->MarkRootsOutOfDate();
}

void Playable::SetPropagateSetTime(bool propagate)
{
    SetFlag(kPlayablePropagateSetTime, propagate);
}

void Playable::SetTraversalMode(int32_t mode)
{
    SetFlag(kPlayablePassthrough, (mode & 1) != 0);
}

Playable* Playable::GetInput(int32_t index) const
{
    if (index < 0 || index >= GetInputCount())
        return nullptr;
    return m_Connections->inputs[index].source;
}
