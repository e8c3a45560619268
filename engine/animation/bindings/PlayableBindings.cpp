#include "engine/scripting/bindings/core/CoreBindings.h"

#include "engine/animation/playables/PlayableOutput.h"
#include "engine/animation/playables/ScriptPlayables.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/PlayableHandleChecks.h"

namespace playable_bindings
{
using icall::PlayableHandleABI;

// The node of a valid, non-null handle; raises the handle's exception otherwise. A live record of
// another kind counts as invalid.
Playable& ValidPlayable(const PlayableHandleABI* handle)
{
    Playable* playable = Playable::FromHandle(*handle);
    if (playable == nullptr)
        RaiseExceptionSlot(IsNullHandle(*handle) ? MakeArgumentNullException("The Playable is null.")
                                                 : MakeArgumentException("The Playable is invalid. It has either been Disposed or was never created."));
    return *playable;
}

PlayableGraph& ValidGraph(const PlayableHandleABI* graph)
{
    PlayableGraph* node = PlayableGraph::FromHandle(*graph);
    if (node == nullptr)
        RaiseExceptionSlot(IsNullHandle(*graph) ? MakeNullReferenceExceptionWithMessage("The PlayableGraph is null.")
                                                : MakeArgumentException("The PlayableGraph is invalid. It has either been Disposed or was never created."));
    return *node;
}

PlayableOutput& ValidOutput(const PlayableHandleABI* output)
{
    PlayableOutput* node = PlayableOutput::FromHandle(*output);
    if (node == nullptr)
        RaiseExceptionSlot(IsNullHandle(*output) ? MakeNullReferenceExceptionWithMessage("The PlayableOutput is null.")
                                                 : MakeArgumentException("The PlayableOutput is invalid. It has either been Disposed or was never created."));
    return *node;
}

bool IsValid(const PlayableHandleABI* handle) { return IsHandleValid(*handle); }

System::Object* GetPlayableType(const PlayableHandleABI* handle)
{
    ManagedClass* klass = ValidPlayable(handle).GetScriptType();
    return klass != nullptr ? ManagedClassTypeObject(klass) : nullptr;
}

void SetScriptInstance(const PlayableHandleABI* handle, System::Object* instance)
{
    ScriptPlayables::SetScriptInstance(ValidPlayable(handle), instance);
}

System::Object* GetScriptInstance(const PlayableHandleABI* handle)
{
    // Never raises: a stale handle reads as no instance.
    const Playable* playable = Playable::FromHandle(*handle);
    return playable != nullptr ? playable->GetScriptObject() : nullptr;
}

int32_t GetPlayState(const PlayableHandleABI* handle) { return ValidPlayable(handle).GetPlayState(); }
void Play(const PlayableHandleABI* handle) { ValidPlayable(handle).Play(); }
void Pause(const PlayableHandleABI* handle) { ValidPlayable(handle).Pause(); }
void SetSpeed(const PlayableHandleABI* handle, double speed) { ValidPlayable(handle).SetSpeed(speed); }
double GetTime(const PlayableHandleABI* handle) { return ValidPlayable(handle).GetTime(); }
void SetTime(const PlayableHandleABI* handle, double time) { ValidPlayable(handle).SetTime(time); }
double GetDuration(const PlayableHandleABI* handle) { return ValidPlayable(handle).GetDuration(); }
void SetDuration(const PlayableHandleABI* handle, double duration) { ValidPlayable(handle).SetDuration(duration); }
void SetPropagateSetTime(const PlayableHandleABI* handle, bool propagate) { ValidPlayable(handle).SetPropagateSetTime(propagate); }
double GetPreviousTime(const PlayableHandleABI* handle) { return ValidPlayable(handle).GetPreviousTime(); }
void SetTraversalMode(const PlayableHandleABI* handle, int32_t mode) { ValidPlayable(handle).SetTraversalMode(mode); }
int32_t GetInputCount(const PlayableHandleABI* handle) { return ValidPlayable(handle).GetInputCount(); }

void SetInputCount(const PlayableHandleABI* handle, int32_t count)
{
    System::Exception* exception = nullptr;
    ValidPlayable(handle).SetInputCount(count, &exception);
    if (exception != nullptr)
        RaiseExceptionSlot(exception);
}

void GetGraph(const PlayableHandleABI* handle, PlayableHandleABI* result)
{
    *result = kNullPlayableHandle;
    *result = ValidPlayable(handle).GetGraph()->GetHandle();
}

void SetInputWeight(const PlayableHandleABI* handle, const PlayableHandleABI* input, float weight)
{
    Playable& playable = ValidPlayable(handle);
    const Playable* source = &ValidPlayable(input);
    const int32_t index = PlayableGraph::FindInputIndex(&playable, source);
    if (index >= 0)
        playable.SetInputWeight(index, weight);
}

void GetInputHandle(const PlayableHandleABI* handle, int32_t index, PlayableHandleABI* result)
{
    *result = kNullPlayableHandle;
    if (Playable* input = ValidPlayable(handle).GetInput(index))
        *result = input->GetHandle();
}

void SetInputWeightFromIndex(const PlayableHandleABI* handle, int32_t index, float weight)
{
    Playable& playable = ValidPlayable(handle);
    if ((playable.GetScriptRestrictions() & kPlayableWeightsLocked) != 0)
    {
        ErrorString("Cannot change weights on playables where canSetWeights is false.");
        return;
    }
    playable.SetInputWeight(index, weight);
}

float GetInputWeightFromIndex(const PlayableHandleABI* handle, int32_t index) { return ValidPlayable(handle).GetInputWeight(index); }

bool IsPlaying(const PlayableHandleABI* graph) { return ValidGraph(graph).IsPlaying(); }
System::Object* GetResolver(const PlayableHandleABI* graph) { return ValidGraph(graph).GetResolver(); }
int32_t GetPlayableCount(const PlayableHandleABI* graph) { return int32_t(ValidGraph(graph).GetPlayableCount()); }
int32_t GetRootPlayableCount(const PlayableHandleABI* graph) { return ValidGraph(graph).GetRootPlayableCount(); }

void CreatePlayableHandle(const PlayableHandleABI* graph, PlayableHandleABI* result)
{
    *result = kNullPlayableHandle;
    *result = ValidGraph(graph).CreatePlayable(kPlayableKindGeneric)->GetHandle();
}

bool CreateScriptOutputInternal(const PlayableHandleABI* graph, ManagedStringRef name, PlayableHandleABI* result)
{
    PlayableGraph& node = ValidGraph(graph);
    ManagedStringArgument nameText(name);
    *result = ScriptPlayableOutput::Create(&node, nameText.CString())->GetHandle();
    return true;
}

void GetRootPlayableInternal(const PlayableHandleABI* graph, int32_t index, PlayableHandleABI* result)
{
    *result = kNullPlayableHandle;
    *result = ValidGraph(graph).GetRootPlayable(index);
}

bool ConnectInternal(const PlayableHandleABI* graph, const PlayableHandleABI* source, int32_t sourceOutputPort, const PlayableHandleABI* destination,
                     int32_t destinationInputPort)
{
    PlayableGraph& owner = ValidGraph(graph);
    Playable* from = nullptr;
    if (!IsNullHandle(*source) && IsHandleValid(*source))
    {
        from = &ValidPlayable(source);
        if (from->GetGraph() != &owner)
            return false;
    }
    Playable& to = ValidPlayable(destination);
    if (to.GetGraph() != &owner)
        return false;
    if ((to.GetScriptRestrictions() & kPlayableInputsLocked) != 0)
    {
        ErrorString("Cannot change inputs on playables where canChangeInputs is false.");
        return false;
    }
    return PlayableGraph::Connect(from, &to, sourceOutputPort, destinationInputPort);
}

System::Object* GetPlayableOutputType(const PlayableHandleABI* output)
{
    ManagedClass* klass = ValidOutput(output).GetOutputScriptType();
    if (klass == nullptr)
        klass = FindCoreModuleClass("RederEngine.Playables", "PlayableOutput");
    return klass != nullptr ? ManagedClassTypeObject(klass) : nullptr;
}

void SetReferenceObject(const PlayableHandleABI* output, System::Object* target)
{
    ValidOutput(output).SetReferenceObject(InstanceIDOfManagedObject(target));
}

void GetSourcePlayable(const PlayableHandleABI* output, PlayableHandleABI* result)
{
    *result = kNullPlayableHandle;
    if (Playable* source = ValidOutput(output).GetSourcePlayable())
        *result = source->GetHandle();
}

void SetSourcePlayable(const PlayableHandleABI* output, const PlayableHandleABI* target)
{
    PlayableOutput& node = ValidOutput(output);
    node.SetSourcePlayable(IsNullHandle(*target) ? nullptr : &ValidPlayable(target));
}

int32_t GetSourceOutputPort(const PlayableHandleABI* output)
{
    PlayableOutput* node = PlayableOutput::FromHandle(*output);
    if (node == nullptr)
    {
        ValidOutput(output);
        return -1;
    }
    return node->GetSourceOutputPort();
}
void SetSourceOutputPort(const PlayableHandleABI* output, int32_t port) { ValidOutput(output).SetSourceOutputPort(port); }
void SetWeight(const PlayableHandleABI* output, float weight) { ValidOutput(output).SetWeight(weight); }
} // namespace playable_bindings

bool IsPlayableHandleValid(const icall::PlayableHandleABI& handle)
{
    return IsHandleValid(handle);
}

System::Exception* MakePlayableHandleException(const icall::PlayableHandleABI& handle)
{
    if (IsHandleValid(handle))
        return nullptr;
    if (IsNullHandle(handle))
        return MakeArgumentNullException("The Playable is null.");
    return MakeArgumentException("The Playable is invalid. It has either been Disposed or was never created.");
}

System::Exception* MakePlayableGraphException(const icall::PlayableHandleABI& graph)
{
    if (IsHandleValid(graph))
        return nullptr;
    if (IsNullHandle(graph))
        return MakeNullReferenceExceptionWithMessage("The PlayableGraph is null.");
    return MakeArgumentException("The PlayableGraph is invalid. It has either been Disposed or was never created.");
}

System::Exception* MakePlayableOutputException(const icall::PlayableHandleABI& output)
{
    if (IsHandleValid(output))
        return nullptr;
    if (IsNullHandle(output))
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
    RegisterInternalCall<icall::PlayableGraph_GetRootPlayableCount_Injected>(&GetRootPlayableCount);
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
