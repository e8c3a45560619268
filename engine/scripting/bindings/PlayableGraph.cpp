#include "engine/scripting/bindings/PlayableGraph.h"

#include <algorithm>
#include <cfloat>
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/scripting/runtime/ManagedHandles.h"

namespace
{
// Destroyed nodes wait here for reuse; their memory is never returned, so stale handles stay
// readable. Plain vectors: they outlive the engine's allocators at exit.
std::vector<PlayableNode*> s_FreePlayableNodes;
std::vector<PlayableGraphNode*> s_FreePlayableGraphNodes;
std::vector<PlayableOutputNode*> s_FreePlayableOutputNodes;
// Stamps the nodes one walk has visited, so shared inputs are walked once.
uint32_t s_PlayableVisitStamp = 0;

template<class Node>
Node* TakePlayableNode(std::vector<Node*>& freeNodes, PlayableNodeKind kind)
{
    Node* node;
    if (!freeNodes.empty())
    {
        node = freeNodes.back();
        freeNodes.pop_back();
    }
    else
    {
        node = REDER_NEW(Node, kMemDirector)();
        node->version = 2;
        node->kind = kind;
    }
    node->live = true;
    return node;
}

template<class Node>
void ReturnPlayableNode(std::vector<Node*>& freeNodes, Node* node)
{
    node->version += 2;
    node->live = false;
    freeNodes.push_back(node);
}

template<class Node>
Node* PlayableNodeOfKind(const icall::PlayableHandleABI& handle, PlayableNodeKind kind)
{
    if (handle.node == nullptr || handle.node->version != (handle.version & ~1u))
        return nullptr;
    auto* node = static_cast<PlayableNodeBase*>(handle.node);
    return node->kind == kind && node->live ? static_cast<Node*>(node) : nullptr;
}

void DropPlayableInputSource(PlayableInput& input)
{
    if (input.source != nullptr)
        --input.source->consumerCount;
    input = {nullptr, 0, 0.0f};
}

// Whether `target` feeds `from` through inputs, or is `from`.
bool PlayableFeeds(PlayableNode* from, const PlayableNode* target)
{
    ++s_PlayableVisitStamp;
    dynamic_array<PlayableNode*> pending(kMemTempAlloc);
    pending.push_back(from);
    while (pending.size() > 0)
    {
        PlayableNode* node = pending.back();
        pending.pop_back();
        if (node == target)
            return true;
        if (node->visitStamp == s_PlayableVisitStamp)
            continue;
        node->visitStamp = s_PlayableVisitStamp;
        for (const PlayableInput& input : node->inputs)
            if (input.source != nullptr)
                pending.push_back(input.source);
    }
    return false;
}
} // namespace

icall::PlayableHandleABI PlayableHandleOf(PlayableNodeBase* node)
{
    return {node, node->version};
}

PlayableNode* PlayableFromHandle(const icall::PlayableHandleABI& handle)
{
    return PlayableNodeOfKind<PlayableNode>(handle, PlayableNodeKind::kPlayable);
}

PlayableGraphNode* PlayableGraphFromHandle(const icall::PlayableHandleABI& handle)
{
    return PlayableNodeOfKind<PlayableGraphNode>(handle, PlayableNodeKind::kGraph);
}

PlayableOutputNode* PlayableOutputFromHandle(const icall::PlayableHandleABI& handle)
{
    return PlayableNodeOfKind<PlayableOutputNode>(handle, PlayableNodeKind::kOutput);
}

PlayableGraphNode* CreatePlayableGraph()
{
    PlayableGraphNode* graph = TakePlayableNode(s_FreePlayableGraphNodes, PlayableNodeKind::kGraph);
    graph->playing = false;
    graph->playables.set_memory_label(kMemDirector);
    graph->outputs.set_memory_label(kMemDirector);
    return graph;
}

void DestroyPlayableGraph(PlayableGraphNode* graph)
{
    while (graph->outputs.size() > 0)
    {
        PlayableOutputNode* output = graph->outputs.back();
        graph->outputs.pop_back();
        output->name.clear();
        ReturnPlayableNode(s_FreePlayableOutputNodes, output);
    }
    while (graph->playables.size() > 0)
        DestroyPlayable(graph->playables.back());
    ReturnPlayableNode(s_FreePlayableGraphNodes, graph);
}

PlayableNode* CreatePlayable(PlayableGraphNode* graph)
{
    PlayableNode* playable = TakePlayableNode(s_FreePlayableNodes, PlayableNodeKind::kPlayable);
    playable->graph = graph;
    playable->playState = kPlayStatePlaying;
    playable->time = 0.0;
    playable->previousTime = 0.0;
    playable->duration = DBL_MAX;
    playable->speed = 1.0;
    playable->propagateSetTime = false;
    playable->canChangeInputs = true;
    playable->canSetWeights = true;
    playable->traversalMode = 0;
    playable->consumerCount = 0;
    playable->scriptInstance = 0;
    playable->visitStamp = 0;
    playable->inputs.set_memory_label(kMemDirector);
    graph->playables.push_back(playable);
    return playable;
}

void DestroyPlayable(PlayableNode* playable)
{
    PlayableGraphNode* graph = playable->graph;
    graph->playables.erase(std::find(graph->playables.begin(), graph->playables.end(), playable));
    for (PlayableInput& input : playable->inputs)
        DropPlayableInputSource(input);
    playable->inputs.clear();
    for (PlayableNode* other : graph->playables)
        for (PlayableInput& input : other->inputs)
            if (input.source == playable)
                input = {nullptr, 0, 0.0f};
    for (PlayableOutputNode* output : graph->outputs)
        if (output->source == playable)
            output->source = nullptr;
    FreeHandle(playable->scriptInstance);
    playable->scriptInstance = 0;
    ReturnPlayableNode(s_FreePlayableNodes, playable);
}

PlayableOutputNode* CreatePlayableOutput(PlayableGraphNode* graph, const char* name)
{
    PlayableOutputNode* output = TakePlayableNode(s_FreePlayableOutputNodes, PlayableNodeKind::kOutput);
    output->graph = graph;
    output->name = name != nullptr ? name : "";
    output->referenceInstanceID = 0;
    output->source = nullptr;
    output->sourcePort = 0;
    output->weight = 1.0f;
    graph->outputs.push_back(output);
    return output;
}

void SetPlayableTime(PlayableNode* playable, double time)
{
    ++s_PlayableVisitStamp;
    dynamic_array<PlayableNode*> pending(kMemTempAlloc);
    pending.push_back(playable);
    while (pending.size() > 0)
    {
        PlayableNode* node = pending.back();
        pending.pop_back();
        if (node->visitStamp == s_PlayableVisitStamp)
            continue;
        node->visitStamp = s_PlayableVisitStamp;
        node->time = time;
        node->previousTime = time;
        if (!node->propagateSetTime)
            continue;
        for (const PlayableInput& input : node->inputs)
            if (input.source != nullptr)
                pending.push_back(input.source);
    }
}

void SetPlayableInputCount(PlayableNode* playable, int32_t count)
{
    const size_t newCount = size_t(std::max(count, 0));
    for (size_t i = newCount; i < playable->inputs.size(); ++i)
        DropPlayableInputSource(playable->inputs[i]);
    playable->inputs.resize_initialized(newCount, PlayableInput{nullptr, 0, 0.0f});
}

bool ConnectPlayables(PlayableNode* source, int32_t sourcePort, PlayableNode* destination, int32_t destinationPort)
{
    if (!destination->canChangeInputs)
    {
        ErrorString("Cannot change inputs on playables where canChangeInputs is false.");
        return false;
    }
    if (source->graph != destination->graph)
    {
        ErrorString("Cannot connect playables of different graphs.");
        return false;
    }
    if (sourcePort < 0 || destinationPort < 0)
    {
        ErrorString("Cannot connect playables through a negative port.");
        return false;
    }
    if (size_t(destinationPort) < destination->inputs.size() && destination->inputs[destinationPort].source != nullptr)
    {
        ErrorString("Cannot connect playables: the input port is already connected.");
        return false;
    }
    // Time propagation and traversal walk inputs; a cycle would never end.
    if (PlayableFeeds(source, destination))
    {
        ErrorString("Cannot connect playables: the connection would make a cycle.");
        return false;
    }
    if (size_t(destinationPort) >= destination->inputs.size())
        destination->inputs.resize_initialized(size_t(destinationPort) + 1, PlayableInput{nullptr, 0, 0.0f});
    destination->inputs[destinationPort] = {source, sourcePort, 0.0f};
    ++source->consumerCount;
    return true;
}

void SetPlayableInputWeight(PlayableNode* playable, int32_t index, float weight)
{
    if (!playable->canSetWeights)
    {
        ErrorString("Cannot change weights on playables where canSetWeights is false.");
        return;
    }
    playable->inputs[index].weight = weight;
}

int32_t GetRootPlayableCount(const PlayableGraphNode* graph)
{
    return int32_t(std::count_if(graph->playables.begin(), graph->playables.end(), [](const PlayableNode* p) { return p->consumerCount == 0; }));
}

PlayableNode* GetRootPlayable(const PlayableGraphNode* graph, int32_t index)
{
    for (PlayableNode* playable : graph->playables)
        if (playable->consumerCount == 0 && index-- == 0)
            return playable;
    return nullptr;
}
