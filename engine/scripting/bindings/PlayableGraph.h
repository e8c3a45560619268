// A small playables core of our own: graphs of playables connected output port to input port,
// and outputs that take one playable's port as their source. Scripts reach the nodes through
// versioned handles (icall::PlayableHandleABI). A destroyed node keeps its memory for reuse and
// its version steps by 2, so a stale handle reads a version that no longer matches instead of
// freed memory.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/scripting/bindings/PlayableABI.h"

struct PlayableGraphNode;

// Which family a node belongs to, checked before a handle's node is used as one.
enum class PlayableNodeKind : uint32_t
{
    kPlayable = 1,
    kGraph = 2,
    kOutput = 3,
};

struct PlayableNodeBase : icall::PlayableNodeHeaderABI
{
    PlayableNodeKind kind;
    bool live;
};

enum PlayState : int32_t
{
    kPlayStatePaused = 0,
    kPlayStatePlaying = 1,
};

struct PlayableNode;
struct PlayableInput
{
    PlayableNode* source; // null for an empty input
    int32_t sourcePort;
    float weight;
};

struct PlayableNode : PlayableNodeBase
{
    PlayableGraphNode* graph;
    int32_t playState;
    double time;
    double previousTime;
    double duration;
    double speed;
    bool propagateSetTime;
    bool canChangeInputs;
    bool canSetWeights;
    int32_t traversalMode;
    // How many inputs use this playable as their source; 0 makes it a root.
    int32_t consumerCount;
    uint32_t visitStamp;
    // A strong handle of the script instance; 0 for none.
    uint32_t scriptInstance;
    dynamic_array<PlayableInput> inputs;
};

struct PlayableOutputNode : PlayableNodeBase
{
    PlayableGraphNode* graph;
    core::string name;
    int32_t referenceInstanceID;
    PlayableNode* source;
    int32_t sourcePort;
    float weight;
};

struct PlayableGraphNode : PlayableNodeBase
{
    bool playing;
    dynamic_array<PlayableNode*> playables;
    dynamic_array<PlayableOutputNode*> outputs;
};

icall::PlayableHandleABI PlayableHandleOf(PlayableNodeBase* node);
// The node of a valid handle of that kind; null otherwise.
PlayableNode* PlayableFromHandle(const icall::PlayableHandleABI& handle);
PlayableGraphNode* PlayableGraphFromHandle(const icall::PlayableHandleABI& handle);
PlayableOutputNode* PlayableOutputFromHandle(const icall::PlayableHandleABI& handle);

PlayableGraphNode* CreatePlayableGraph();
// Destroys its playables and outputs too.
void DestroyPlayableGraph(PlayableGraphNode* graph);
// Playing, at time 0, speed 1, no inputs; its inputs and weights may change.
PlayableNode* CreatePlayable(PlayableGraphNode* graph);
// Disconnects it from every input and output that used it.
void DestroyPlayable(PlayableNode* playable);
PlayableOutputNode* CreatePlayableOutput(PlayableGraphNode* graph, const char* name);

// Sets the time and the previous time; with propagation on, also of every input, depth first.
void SetPlayableTime(PlayableNode* playable, double time);
// Grows or shrinks the inputs; a dropped input no longer uses its source. Negative counts as 0.
void SetPlayableInputCount(PlayableNode* playable, int32_t count);
// Connects source's output port to destination's input port, growing the inputs when needed.
// False (and logged) when the destination's inputs cannot change, the graphs differ, a port is
// negative or the input is taken.
bool ConnectPlayables(PlayableNode* source, int32_t sourcePort, PlayableNode* destination, int32_t destinationPort);
// Logged and refused when the playable's weights cannot be set. The index must be an input's.
void SetPlayableInputWeight(PlayableNode* playable, int32_t index, float weight);
// Playables no input or output uses, in creation order.
int32_t GetRootPlayableCount(const PlayableGraphNode* graph);
PlayableNode* GetRootPlayable(const PlayableGraphNode* graph, int32_t index);
