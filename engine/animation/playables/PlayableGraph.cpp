#include "engine/animation/playables/PlayableGraph.h"

#include <algorithm>

#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/animation/playables/PlayableOutput.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/scripting/runtime/ManagedHandles.h"

namespace
{
// Whether `target` is `from` or feeds it through inputs.
bool PlayableReaches(Playable* from, const Playable* target)
{
    dynamic_array<Playable*> pending(kMemTempAlloc);
    dynamic_array<Playable*> seen(kMemTempAlloc);
    pending.push_back(from);
    while (!pending.empty())
    {
        Playable* node = pending.back();
        pending.pop_back();
        if (node == target)
            return true;
        if (std::find(seen.begin(), seen.end(), node) != seen.end())
            continue;
        seen.push_back(node);
        for (int32_t i = 0; i < node->GetInputCount(); ++i)
            if (Playable* source = node->GetInputEntry(i).source)
                pending.push_back(source);
    }
    return false;
}
} // namespace

PlayableGraph::PlayableGraph(const char* name)
    : m_PendingDestruction(kMemDirector), m_Outputs(kMemDirector), m_RootPlayables(kMemDirector), m_Name(name != nullptr ? name : "")
{
}

PlayableGraph::~PlayableGraph()
{
    if (m_HandleRecord != nullptr)
        GetPlayableGraphManager().ReleaseHandleRecord(m_HandleRecord);
    if (m_Resolver != 0)
        FreeHandle(m_Resolver);
    RemoveFromList();
}

HPlayableGraph PlayableGraph::CreateGraph(const char* name)
{
    PlayableGraph* graph = REDER_NEW(PlayableGraph, kMemDirector)(name);
    GetPlayableGraphManager().LinkStopped(*graph);
    return graph->GetHandle();
}

PlayableGraph* PlayableGraph::FromHandle(const HPlayableGraph& handle)
{
    return static_cast<PlayableGraph*>(HandleTargetOfKind(handle, PlayableRecordKind::kGraph));
}

PlayableGraph* PlayableGraph::FromCommandHandle(const HPlayableGraph& handle)
{
    if (PlayableGraph* graph = FromHandle(handle))
        return graph;
    if (handle.node == nullptr)
        return nullptr;
    const HandleRecord* record = HandleRecord::FromHeader(handle.node);
    PlayableGraph* graph = static_cast<PlayableGraph*>(record->kind == PlayableRecordKind::kGraph ? record->target : nullptr);
    return graph != nullptr && graph->m_DestroyRequested && (handle.version & ~1u) + 2 == record->header.version ? graph : nullptr;
}

HPlayableGraph PlayableGraph::GetHandle()
{
    if (m_HandleRecord == nullptr)
        m_HandleRecord = GetPlayableGraphManager().TakeHandleRecord(PlayableRecordKind::kGraph, this);
    return {&m_HandleRecord->header, m_HandleRecord->header.version};
}

void PlayableGraph::DestroyGraph(const HPlayableGraph& handle)
{
    PlayableGraph* graph = FromHandle(handle);
    if (graph == nullptr)
        return;
    if (graph->m_Resolver != 0)
        FreeHandle(graph->m_Resolver);
    graph->m_Resolver = 0;
    graph->m_DestroyRequested = true;
    // Every outstanding handle goes stale now; the record stays with the graph under its new
    // version, which only the queued command knows.
    HandleRecord* record = graph->m_HandleRecord;
    record->header.version += 2;
    GetPlayableGraphManager().QueueCommand({&record->header, record->header.version}, kGraphCommandDestroy);
}

void* PlayableGraph::AllocatePlayableMemory(size_t size, const PlayableTypeDescriptor* descriptor)
{
    const size_t payload = descriptor != nullptr ? descriptor->payloadSize : 0;
    return MallocWithLabel(size + payload, 16, kMemDirector, kAllocateOptionNone, __FILE__, __LINE__);
}

Playable* PlayableGraph::CreatePlayable(PlayableKind kind, const PlayableTypeDescriptor* descriptor)
{
    Playable* playable = new (AllocatePlayableMemory(sizeof(Playable), descriptor)) Playable(kind);
    AddPlayable(playable, descriptor);
    return playable;
}

void PlayableGraph::AddPlayable(Playable* playable, const PlayableTypeDescriptor* descriptor)
{
    playable->m_Descriptor = descriptor;
    m_Playables.PushBack(*playable);
    ++m_PlayableCount;
    m_Flags |= kGraphRootsOutOfDate;
    playable->m_Graph = this;
    if (!playable->CanEvaluateInJob())
        MarkNotJobSafe();
}

bool PlayableGraph::Connect(Playable* source, Playable* destination, int32_t sourcePort, int32_t destinationPort)
{
    if (destination == nullptr)
        return true;
    if (source != nullptr)
    {
        // Evaluation, time propagation and the root search walk inputs: a cycle would never end.
        if (PlayableReaches(source, destination))
        {
            ErrorString("Cannot connect playables: the connection would make a cycle.");
            return false;
        }
        if (!source->ConnectOutput(destination, sourcePort))
            return false;
        // -1 connected output port 0: the input records that port, and a failure clears it.
        if (sourcePort == -1)
            sourcePort = 0;
    }
    if (destination->ConnectInput(source, destinationPort, sourcePort))
        return true;
    if (source != nullptr)
        source->DisconnectOutput(sourcePort);
    return false;
}

void PlayableGraph::Disconnect(Playable* destination, int32_t inputIndex)
{
    if (destination == nullptr)
        return;
    if (inputIndex < 0 || inputIndex >= destination->GetInputCount())
    {
        destination->DisconnectInput(inputIndex); // logs
        return;
    }
    const PlayableInput entry = destination->GetInputEntry(inputIndex);
    destination->DisconnectInput(inputIndex);
    if (entry.source != nullptr && entry.sourcePort != -1)
        entry.source->DisconnectOutput(entry.sourcePort);
}

void PlayableGraph::DisconnectAllInputs(Playable* node)
{
    for (int32_t i = 0; i < node->GetInputCount(); ++i)
        if (node->GetInputEntry(i).source != nullptr)
            Disconnect(node, i);
}

void PlayableGraph::DisconnectFromConsumers(Playable* node)
{
    for (int32_t port = 0; port < node->GetOutputCount(); ++port)
        if (Playable* consumer = node->GetOutput(port))
        {
            const int32_t index = FindInputIndex(consumer, node);
            if (index >= 0)
                Disconnect(consumer, index);
            else
                node->DisconnectOutput(port);
        }
}

int32_t PlayableGraph::FindInputIndex(const Playable* node, const Playable* input)
{
    for (int32_t i = 0; i < node->GetInputCount(); ++i)
        if (node->GetInputEntry(i).source == input)
            return i;
    return -1;
}

void PlayableGraph::MarkForDestroy(Playable* node)
{
    DisconnectAllInputs(node);
    DisconnectFromConsumers(node);
    node->m_Flags |= kPlayableDestroyPending;
    m_PendingDestruction.push_back(node->GetHandle());
    m_Flags |= kGraphRootsOutOfDate;
}

void PlayableGraph::QueueDestroyPendingIfFirst(bool wasEmpty)
{
    if (wasEmpty && !m_PendingDestruction.empty())
        GetPlayableGraphManager().QueueCommand(GetHandle(), kGraphCommandDestroyPending);
}

void PlayableGraph::DestroyPlayable(const HPlayable& handle)
{
    Playable* node = static_cast<Playable*>(HandleTargetOfKind(handle, PlayableRecordKind::kPlayable));
    if (node == nullptr || node->m_Graph != this || node->IsPendingDestruction())
        return;
    const bool wasEmpty = m_PendingDestruction.empty();
    MarkForDestroy(node);
    QueueDestroyPendingIfFirst(wasEmpty);
}

void PlayableGraph::DestroySubgraph(const HPlayable& handle)
{
    Playable* root = static_cast<Playable*>(HandleTargetOfKind(handle, PlayableRecordKind::kPlayable));
    if (root == nullptr || root->m_Graph != this || root->IsPendingDestruction())
        return;
    const bool wasEmpty = m_PendingDestruction.empty();
    DisconnectFromConsumers(root);
    // Children before parents; marking disconnects, so the inputs are read first.
    struct Frame
    {
        Playable* node;
        bool expanded;
    };
    dynamic_array<Frame> stack(kMemTempAlloc);
    stack.push_back({root, false});
    while (!stack.empty())
    {
        Frame frame = stack.back();
        stack.pop_back();
        if (frame.node->IsPendingDestruction())
            continue;
        if (frame.expanded)
        {
            MarkForDestroy(frame.node);
            continue;
        }
        stack.push_back({frame.node, true});
        for (int32_t i = frame.node->GetInputCount() - 1; i >= 0; --i)
            if (Playable* source = frame.node->GetInputEntry(i).source)
                if (!source->IsPendingDestruction())
                    stack.push_back({source, false});
    }
    QueueDestroyPendingIfFirst(wasEmpty);
}

void PlayableGraph::DestroyPlayableNow(Playable* node)
{
    node->Cleanup();
    node->RemoveFromList();
    --m_PlayableCount;
    node->~Playable();
    FreeWithLabel(node, kMemDirector);
}

void PlayableGraph::DestroyPendingPlayables()
{
    for (PlayableOutput* output : m_Outputs)
        output->ClearInvalidSource();
    dynamic_array<HPlayable> pending(kMemTempAlloc);
    pending.swap(m_PendingDestruction);
    for (const HPlayable& handle : pending)
        if (Playable* node = static_cast<Playable*>(HandleTargetOfKind(handle, PlayableRecordKind::kPlayable)))
            DestroyPlayableNow(node);
}

void PlayableGraph::DestroyOutput(PlayableOutput* output)
{
    output->OnOutputDestroy();
    m_Outputs.erase(std::find(m_Outputs.begin(), m_Outputs.end(), output));
    output->~PlayableOutput();
    FreeWithLabel(output, kMemDirector);
}

void PlayableGraph::DestroyNow()
{
    ForEachPlayable([this](Playable& node) {
        if (!node.IsPendingDestruction())
            MarkForDestroy(&node);
    });
    DestroyPendingPlayables();
    while (!m_Outputs.empty())
        DestroyOutput(m_Outputs.front());
    this->~PlayableGraph();
    FreeWithLabel(this, kMemDirector);
}

void PlayableGraph::Play()
{
    if ((m_Flags & kGraphPlaying) != 0)
        return;
    if ((m_Flags & kGraphJobSafe) != 0)
    {
        bool safe = true;
        ForEachPlayable([&safe](Playable& node) { safe = safe && node.CanEvaluateInJob(); });
        SetFlags(kGraphJobSafe, safe);
    }
    if (m_TimeUpdateMode != kTimeUpdateManual)
        GetPlayableGraphManager().QueueCommand(GetHandle(), kGraphCommandPlay);
    m_Flags |= kGraphPlaying;
}

void PlayableGraph::Stop()
{
    if ((m_Flags & kGraphPlaying) == 0)
        return;
    GetPlayableGraphManager().QueueCommand(GetHandle(), kGraphCommandStop);
    m_Flags &= ~kGraphPlaying;
}

bool PlayableGraph::IsPlaying() const
{
    return (m_Flags & kGraphPlaying) != 0 && !GetPlayableGraphManager().IsPaused();
}

void PlayableGraph::SetTimeUpdateMode(PlayableTimeUpdateMode mode)
{
    if (mode == kTimeUpdateManual)
        GetPlayableGraphManager().QueueCommand(GetHandle(), kGraphCommandStop);
    m_TimeUpdateMode = mode;
}

void PlayableGraph::SetUpdatePhase(uint32_t phase)
{
    if ((m_Flags & kGraphPlaying) == 0 && phase < kDirectorPhaseCount)
        m_UpdatePhase = phase;
}

void PlayableGraph::UpdateRootPlayables()
{
    if ((m_Flags & kGraphRootsOutOfDate) == 0)
        return;
    m_RootPlayables.clear();
    ForEachPlayable([this](Playable& node) {
        if (node.IsPendingDestruction())
            return;
        for (int32_t port = 0; port < node.GetOutputCount(); ++port)
            if (node.GetOutput(port) != nullptr)
                return;
        m_RootPlayables.push_back(node.GetHandle());
    });
    m_Flags &= ~kGraphRootsOutOfDate;
}

int32_t PlayableGraph::GetRootPlayableCount()
{
    UpdateRootPlayables();
    return int32_t(m_RootPlayables.size());
}

HPlayable PlayableGraph::GetRootPlayable(int32_t index)
{
    UpdateRootPlayables();
    if (index < 0 || index >= int32_t(m_RootPlayables.size()))
        return kNullPlayableHandle;
    return m_RootPlayables[index];
}

void PlayableGraph::SetResolver(System::Object* resolver)
{
    if (m_Resolver != 0)
        FreeHandle(m_Resolver);
    m_Resolver = resolver != nullptr ? NewStrongHandle(resolver, false) : 0;
}

System::Object* PlayableGraph::GetResolver() const
{
    return m_Resolver != 0 ? HandleTarget(m_Resolver) : nullptr;
}

void PlayableGraph::MarkNotJobSafe()
{
    if ((m_Flags & kGraphPlaying) != 0 && (m_Flags & kGraphJobSafe) != 0)
        GetPlayableGraphManager().QueueCommand(GetHandle(), kGraphCommandNotJobSafe);
    m_Flags &= ~kGraphJobSafe;
}

void PlayableGraph::RequestJobSafetyCheck()
{
    if ((m_Flags & kGraphPlaying) != 0)
        GetPlayableGraphManager().QueueCommand(GetHandle(), kGraphCommandRecheckJobSafety);
}

bool PlayableGraph::RecheckJobSafety()
{
    bool safe = true;
    ForEachPlayable([&safe](Playable& node) { safe = safe && node.CanEvaluateInJob(); });
    const bool changed = safe != IsJobSafe();
    SetFlags(kGraphJobSafe, safe);
    return changed;
}
