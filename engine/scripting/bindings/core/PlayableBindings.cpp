#include "engine/scripting/bindings/core/CoreBindings.h"

#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/PlayableGraph.h"
#include "engine/scripting/bindings/PlayableHandleChecks.h"

namespace playable_bindings
{
using icall::PlayableHandleABI;

constexpr PlayableHandleABI kNullPlayableHandle{nullptr, 0};

bool IsNullHandle(const PlayableHandleABI& handle)
{
    return handle.node == nullptr && handle.version == 0;
}

// The node behind a handle of the right kind; the handle's exception otherwise.
PlayableNode& ValidPlayable(const PlayableHandleABI* handle)
{
    PlayableNode* playable = PlayableFromHandle(*handle);
    if (playable == nullptr)
        RaiseExceptionSlot(IsPlayableHandleValid(*handle) ? MakeArgumentException("The Playable is invalid. It has either been Disposed or was never created.")
                                                          : MakePlayableHandleException(*handle));
    return *playable;
}

PlayableGraphNode& ValidGraph(const PlayableHandleABI* graph)
{
    PlayableGraphNode* node = PlayableGraphFromHandle(*graph);
    if (node == nullptr)
        RaiseExceptionSlot(IsPlayableHandleValid(*graph) ? MakeArgumentException("The PlayableGraph is invalid. It has either been Disposed or was never created.")
                                                         : MakePlayableGraphException(*graph));
    return *node;
}

PlayableOutputNode& ValidOutput(const PlayableHandleABI* output)
{
    PlayableOutputNode* node = PlayableOutputFromHandle(*output);
    if (node == nullptr)
        RaiseExceptionSlot(IsPlayableHandleValid(*output) ? MakeArgumentException("The PlayableOutput is invalid. It has either been Disposed or was never created.")
                                                          : MakePlayableOutputException(*output));
    return *node;
}

void CheckInputIndex(const PlayableNode& playable, int32_t index)
{
    if (index < 0 || size_t(index) >= playable.inputs.size())
        RaiseExceptionSlot(MakeIndexOutOfRangeException("Input index %d is out of range; the playable has %d inputs.", index, int32_t(playable.inputs.size())));
}

bool IsValid(const PlayableHandleABI* handle) { return IsPlayableHandleValid(*handle); }

System::Object* GetPlayableType(const PlayableHandleABI* handle)
{
    // A script playable is of its script's type; others have none.
    System::Object* instance = HandleTarget(ValidPlayable(handle).scriptInstance);
    return instance != nullptr ? ManagedClassTypeObject(ManagedObjectClass(instance)) : nullptr;
}

void SetScriptInstance(const PlayableHandleABI* handle, System::Object* instance)
{
    PlayableNode& playable = ValidPlayable(handle);
    FreeHandle(playable.scriptInstance);
    playable.scriptInstance = instance != nullptr ? NewStrongHandle(instance, false) : 0;
}

System::Object* GetScriptInstance(const PlayableHandleABI* handle)
{
    // Never raises: a stale handle reads as no instance.
    const PlayableNode* playable = PlayableFromHandle(*handle);
    return playable != nullptr ? HandleTarget(playable->scriptInstance) : nullptr;
}

int32_t GetPlayState(const PlayableHandleABI* handle) { return ValidPlayable(handle).playState; }
void Play(const PlayableHandleABI* handle) { ValidPlayable(handle).playState = kPlayStatePlaying; }
void Pause(const PlayableHandleABI* handle) { ValidPlayable(handle).playState = kPlayStatePaused; }
void SetSpeed(const PlayableHandleABI* handle, double speed) { ValidPlayable(handle).speed = speed; }
double GetTime(const PlayableHandleABI* handle) { return ValidPlayable(handle).time; }
void SetTime(const PlayableHandleABI* handle, double time) { SetPlayableTime(&ValidPlayable(handle), time); }
double GetDuration(const PlayableHandleABI* handle) { return ValidPlayable(handle).duration; }
void SetDuration(const PlayableHandleABI* handle, double duration) { ValidPlayable(handle).duration = duration; }
void SetPropagateSetTime(const PlayableHandleABI* handle, bool propagate) { ValidPlayable(handle).propagateSetTime = propagate; }
double GetPreviousTime(const PlayableHandleABI* handle) { return ValidPlayable(handle).previousTime; }
void SetTraversalMode(const PlayableHandleABI* handle, int32_t mode) { ValidPlayable(handle).traversalMode = mode; }
int32_t GetInputCount(const PlayableHandleABI* handle) { return int32_t(ValidPlayable(handle).inputs.size()); }
void SetInputCount(const PlayableHandleABI* handle, int32_t count) { SetPlayableInputCount(&ValidPlayable(handle), count); }

void GetGraph(const PlayableHandleABI* handle, PlayableHandleABI* result)
{
    const PlayableNode* playable = PlayableFromHandle(*handle);
    *result = playable != nullptr ? PlayableHandleOf(playable->graph) : kNullPlayableHandle;
    ValidPlayable(handle);
}

void SetInputWeight(const PlayableHandleABI* handle, const PlayableHandleABI* input, float weight)
{
    PlayableNode& playable = ValidPlayable(handle);
    const PlayableNode* source = &ValidPlayable(input);
    for (size_t i = 0; i < playable.inputs.size(); ++i)
        if (playable.inputs[i].source == source)
            return SetPlayableInputWeight(&playable, int32_t(i), weight);
    RaiseExceptionSlot(MakeArgumentException("The Playable is not an input of this Playable."));
}

void GetInputHandle(const PlayableHandleABI* handle, int32_t index, PlayableHandleABI* result)
{
    *result = kNullPlayableHandle;
    const PlayableNode& playable = ValidPlayable(handle);
    if (index >= 0 && size_t(index) < playable.inputs.size() && playable.inputs[index].source != nullptr)
        *result = PlayableHandleOf(playable.inputs[index].source);
}

void SetInputWeightFromIndex(const PlayableHandleABI* handle, int32_t index, float weight)
{
    PlayableNode& playable = ValidPlayable(handle);
    CheckInputIndex(playable, index);
    SetPlayableInputWeight(&playable, index, weight);
}

float GetInputWeightFromIndex(const PlayableHandleABI* handle, int32_t index)
{
    const PlayableNode& playable = ValidPlayable(handle);
    CheckInputIndex(playable, index);
    return playable.inputs[index].weight;
}

bool IsPlaying(const PlayableHandleABI* graph) { return ValidGraph(graph).playing; }
// Nothing here exposes references to resolve.
System::Object* GetResolver(const PlayableHandleABI* graph)
{
    ValidGraph(graph);
    return nullptr;
}
int32_t GetPlayableCount(const PlayableHandleABI* graph) { return int32_t(ValidGraph(graph).playables.size()); }
int32_t GetRootPlayableCountCall(const PlayableHandleABI* graph) { return GetRootPlayableCount(&ValidGraph(graph)); }

void CreatePlayableHandle(const PlayableHandleABI* graph, PlayableHandleABI* result)
{
    PlayableGraphNode* node = PlayableGraphFromHandle(*graph);
    *result = node != nullptr ? PlayableHandleOf(CreatePlayable(node)) : kNullPlayableHandle;
    ValidGraph(graph);
}

bool CreateScriptOutputInternal(const PlayableHandleABI* graph, ManagedStringRef name, PlayableHandleABI* result)
{
    PlayableGraphNode& node = ValidGraph(graph);
    ManagedStringArgument nameText(name);
    *result = PlayableHandleOf(CreatePlayableOutput(&node, nameText.CString()));
    return true;
}

void GetRootPlayableInternal(const PlayableHandleABI* graph, int32_t index, PlayableHandleABI* result)
{
    *result = kNullPlayableHandle;
    if (PlayableNode* root = GetRootPlayable(&ValidGraph(graph), index))
        *result = PlayableHandleOf(root);
}

bool ConnectInternal(const PlayableHandleABI* graph, const PlayableHandleABI* source, int32_t sourceOutputPort, const PlayableHandleABI* destination,
                     int32_t destinationInputPort)
{
    ValidGraph(graph);
    PlayableNode& from = ValidPlayable(source);
    PlayableNode& to = ValidPlayable(destination);
    return ConnectPlayables(&from, sourceOutputPort, &to, destinationInputPort);
}

System::Object* GetPlayableOutputType(const PlayableHandleABI* output)
{
    ValidOutput(output);
    ManagedClass* klass = FindCoreModuleClass("RederEngine.Playables", "ScriptPlayableOutput");
    return klass != nullptr ? ManagedClassTypeObject(klass) : nullptr;
}

void SetReferenceObject(const PlayableHandleABI* output, System::Object* target)
{
    ValidOutput(output).referenceInstanceID = InstanceIDOfManagedObject(target);
}

void GetSourcePlayable(const PlayableHandleABI* output, PlayableHandleABI* result)
{
    const PlayableOutputNode* node = PlayableOutputFromHandle(*output);
    *result = node != nullptr && node->source != nullptr ? PlayableHandleOf(node->source) : kNullPlayableHandle;
    ValidOutput(output);
}

void SetSourcePlayable(const PlayableHandleABI* output, const PlayableHandleABI* target)
{
    PlayableOutputNode& node = ValidOutput(output);
    node.source = IsNullHandle(*target) ? nullptr : &ValidPlayable(target);
}

int32_t GetSourceOutputPort(const PlayableHandleABI* output) { return ValidOutput(output).sourcePort; }
void SetSourceOutputPort(const PlayableHandleABI* output, int32_t port) { ValidOutput(output).sourcePort = port; }
void SetWeight(const PlayableHandleABI* output, float weight) { ValidOutput(output).weight = weight; }
} // namespace playable_bindings

bool IsPlayableHandleValid(const icall::PlayableHandleABI& handle)
{
    return handle.node != nullptr && handle.node->version == (handle.version & ~1u);
}

System::Exception* MakePlayableHandleException(const icall::PlayableHandleABI& handle)
{
    if (IsPlayableHandleValid(handle))
        return nullptr;
    if (playable_bindings::IsNullHandle(handle))
        return MakeArgumentNullException("The Playable is null.");
    return MakeArgumentException("The Playable is invalid. It has either been Disposed or was never created.");
}

System::Exception* MakePlayableGraphException(const icall::PlayableHandleABI& graph)
{
    if (IsPlayableHandleValid(graph))
        return nullptr;
    if (playable_bindings::IsNullHandle(graph))
        return MakeNullReferenceExceptionWithMessage("The PlayableGraph is null.");
    return MakeArgumentException("The PlayableGraph is invalid. It has either been Disposed or was never created.");
}

System::Exception* MakePlayableOutputException(const icall::PlayableHandleABI& output)
{
    if (IsPlayableHandleValid(output))
        return nullptr;
    if (playable_bindings::IsNullHandle(output))
        return MakeNullReferenceExceptionWithMessage("The PlayableOutput is null.");
    return MakeArgumentException("The PlayableOutput is invalid. It has either been Disposed or was never created.");
}

void RegisterPlayableInternalCalls()
{
    using namespace playable_bindings;
    RegisterInternalCall<icall::PlayableHandle_IsValid_Injected>(&IsValid);
    RegisterInternalCall<icall::PlayableHandle_GetPlayableType_Injected>(&GetPlayableType);
    RegisterInternalCall<icall::PlayableHandle_SetScriptInstance_Injected>(&SetScriptInstance);
    RegisterInternalCall<icall::PlayableHandle_GetScriptInstance_Injected>(&GetScriptInstance);
    RegisterInternalCall<icall::PlayableHandle_GetPlayState_Injected>(&GetPlayState);
    RegisterInternalCall<icall::PlayableHandle_Play_Injected>(&Play);
    RegisterInternalCall<icall::PlayableHandle_Pause_Injected>(&Pause);
    RegisterInternalCall<icall::PlayableHandle_SetSpeed_Injected>(&SetSpeed);
    RegisterInternalCall<icall::PlayableHandle_GetTime_Injected>(&GetTime);
    RegisterInternalCall<icall::PlayableHandle_SetTime_Injected>(&SetTime);
    RegisterInternalCall<icall::PlayableHandle_GetDuration_Injected>(&GetDuration);
    RegisterInternalCall<icall::PlayableHandle_SetDuration_Injected>(&SetDuration);
    RegisterInternalCall<icall::PlayableHandle_SetPropagateSetTime_Injected>(&SetPropagateSetTime);
    RegisterInternalCall<icall::PlayableHandle_GetGraph_Injected>(&GetGraph);
    RegisterInternalCall<icall::PlayableHandle_GetInputCount_Injected>(&GetInputCount);
    RegisterInternalCall<icall::PlayableHandle_SetInputCount_Injected>(&SetInputCount);
    RegisterInternalCall<icall::PlayableHandle_SetInputWeight_Injected>(&SetInputWeight);
    RegisterInternalCall<icall::PlayableHandle_GetPreviousTime_Injected>(&GetPreviousTime);
    RegisterInternalCall<icall::PlayableHandle_SetTraversalMode_Injected>(&SetTraversalMode);
    RegisterInternalCall<icall::PlayableHandle_GetInputHandle_Injected>(&GetInputHandle);
    RegisterInternalCall<icall::PlayableHandle_SetInputWeightFromIndex_Injected>(&SetInputWeightFromIndex);
    RegisterInternalCall<icall::PlayableHandle_GetInputWeightFromIndex_Injected>(&GetInputWeightFromIndex);
}

void RegisterPlayableGraphInternalCalls()
{
    using namespace playable_bindings;
    RegisterInternalCall<icall::PlayableGraph_IsValid_Injected>(&IsValid);
    RegisterInternalCall<icall::PlayableGraph_IsPlaying_Injected>(&IsPlaying);
    RegisterInternalCall<icall::PlayableGraph_GetResolver_Injected>(&GetResolver);
    RegisterInternalCall<icall::PlayableGraph_GetPlayableCount_Injected>(&GetPlayableCount);
    RegisterInternalCall<icall::PlayableGraph_GetRootPlayableCount_Injected>(&GetRootPlayableCountCall);
    RegisterInternalCall<icall::PlayableGraph_CreatePlayableHandle_Injected>(&CreatePlayableHandle);
    RegisterInternalCall<icall::PlayableGraph_CreateScriptOutputInternal_Injected>(&CreateScriptOutputInternal);
    RegisterInternalCall<icall::PlayableGraph_GetRootPlayableInternal_Injected>(&GetRootPlayableInternal);
    RegisterInternalCall<icall::PlayableGraph_ConnectInternal_Injected>(&ConnectInternal);
}

void RegisterPlayableOutputHandleInternalCalls()
{
    using namespace playable_bindings;
    RegisterInternalCall<icall::PlayableOutputHandle_IsValid_Injected>(&IsValid);
    RegisterInternalCall<icall::PlayableOutputHandle_GetPlayableOutputType_Injected>(&GetPlayableOutputType);
    RegisterInternalCall<icall::PlayableOutputHandle_SetReferenceObject_Injected>(&SetReferenceObject);
    RegisterInternalCall<icall::PlayableOutputHandle_GetSourcePlayable_Injected>(&GetSourcePlayable);
    RegisterInternalCall<icall::PlayableOutputHandle_SetSourcePlayable_Injected>(&SetSourcePlayable);
    RegisterInternalCall<icall::PlayableOutputHandle_GetSourceOutputPort_Injected>(&GetSourceOutputPort);
    RegisterInternalCall<icall::PlayableOutputHandle_SetSourceOutputPort_Injected>(&SetSourceOutputPort);
    RegisterInternalCall<icall::PlayableOutputHandle_SetWeight_Injected>(&SetWeight);
}
