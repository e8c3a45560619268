#include "engine/scripting/bindings/core/CoreBindings.h"

#include "engine/animation/bindings/PlayableHandleChecks.h"
#include "engine/animation/playables/PlayableOutput.h"
#include "engine/animation/playables/ScriptPlayables.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"

using icall::PlayableHandleABI;

namespace
{
// One validity answer serves playable, graph and output handles alike.
bool IsValid(const PlayableHandleABI* handle) { return IsHandleValid(*handle); }
} // namespace

namespace PlayableHandleBindings
{

System::Object* GetPlayableType(const PlayableHandleABI* handle)
{
    ManagedClass* klass = ValidatedPlayable(*handle).GetScriptType();
    return klass != nullptr ? ManagedClassTypeObject(klass) : nullptr;
}

void SetScriptInstance(const PlayableHandleABI* handle, System::Object* instance)
{
    ScriptPlayables::SetScriptInstance(ValidatedPlayable(*handle), instance);
}

System::Object* GetScriptInstance(const PlayableHandleABI* handle)
{
    // Never raises: a stale handle reads as no instance.
    const Playable* playable = Playable::FromHandle(*handle);
    return playable != nullptr ? playable->GetScriptObject() : nullptr;
}

int32_t GetPlayState(const PlayableHandleABI* handle) { return ValidatedPlayable(*handle).GetPlayState(); }
void Play(const PlayableHandleABI* handle) { ValidatedPlayable(*handle).Play(); }
void Pause(const PlayableHandleABI* handle) { ValidatedPlayable(*handle).Pause(); }
void SetSpeed(const PlayableHandleABI* handle, double speed) { ValidatedPlayable(*handle).SetSpeed(speed); }
double GetTime(const PlayableHandleABI* handle) { return ValidatedPlayable(*handle).GetTime(); }
void SetTime(const PlayableHandleABI* handle, double time) { ValidatedPlayable(*handle).SetTime(time); }
double GetDuration(const PlayableHandleABI* handle) { return ValidatedPlayable(*handle).GetDuration(); }
void SetDuration(const PlayableHandleABI* handle, double duration) { ValidatedPlayable(*handle).SetDuration(duration); }
void SetPropagateSetTime(const PlayableHandleABI* handle, bool propagate) { ValidatedPlayable(*handle).SetPropagateSetTime(propagate); }
double GetPreviousTime(const PlayableHandleABI* handle) { return ValidatedPlayable(*handle).GetPreviousTime(); }
void SetTraversalMode(const PlayableHandleABI* handle, int32_t mode) { ValidatedPlayable(*handle).SetTraversalMode(mode); }
int32_t GetInputCount(const PlayableHandleABI* handle) { return ValidatedPlayable(*handle).GetInputCount(); }

void SetInputCount(const PlayableHandleABI* handle, int32_t count)
{
    System::Exception* exception = nullptr;
    ValidatedPlayable(*handle).SetInputCount(count, &exception);
    if (exception != nullptr)
        RaiseExceptionSlot(exception);
}

void GetGraph(const PlayableHandleABI* handle, PlayableHandleABI* result)
{
    *result = kNullPlayableHandle;
    *result = ValidatedPlayable(*handle).GetGraph()->GetHandle();
}

void SetInputWeight(const PlayableHandleABI* handle, const PlayableHandleABI* input, float weight)
{
    Playable& playable = ValidatedPlayable(*handle);
    const Playable* source = &ValidatedPlayable(*input);
    const int32_t index = PlayableGraph::FindInputIndex(&playable, source);
    if (index >= 0)
        playable.SetInputWeight(index, weight);
}

void GetInputHandle(const PlayableHandleABI* handle, int32_t index, PlayableHandleABI* result)
{
    *result = kNullPlayableHandle;
    if (Playable* input = ValidatedPlayable(*handle).GetInput(index))
        *result = input->GetHandle();
}

void SetInputWeightFromIndex(const PlayableHandleABI* handle, int32_t index, float weight)
{
    Playable& playable = ValidatedPlayable(*handle);
    if ((playable.GetScriptRestrictions() & kPlayableWeightsLocked) != 0)
    {
        ErrorString("Cannot change weights on playables where canSetWeights is false.");
        return;
    }
    playable.SetInputWeight(index, weight);
}

float GetInputWeightFromIndex(const PlayableHandleABI* handle, int32_t index) { return ValidatedPlayable(*handle).GetInputWeight(index); }
} // namespace PlayableHandleBindings

namespace PlayableGraphBindings
{

bool IsPlaying(const PlayableHandleABI* graph) { return ValidatedPlayableGraph(*graph).IsPlaying(); }
System::Object* GetResolver(const PlayableHandleABI* graph) { return ValidatedPlayableGraph(*graph).GetResolver(); }
int32_t GetPlayableCount(const PlayableHandleABI* graph) { return int32_t(ValidatedPlayableGraph(*graph).GetPlayableCount()); }
int32_t GetRootPlayableCount(const PlayableHandleABI* graph) { return ValidatedPlayableGraph(*graph).GetRootPlayableCount(); }

void CreatePlayableHandle(const PlayableHandleABI* graph, PlayableHandleABI* result)
{
    *result = kNullPlayableHandle;
    *result = ValidatedPlayableGraph(*graph).CreatePlayable(kPlayableKindGeneric)->GetHandle();
}

bool CreateScriptOutputInternal(const PlayableHandleABI* graph, ManagedStringRef name, PlayableHandleABI* result)
{
    PlayableGraph& node = ValidatedPlayableGraph(*graph);
    ManagedStringArgument nameText(name);
    *result = ScriptPlayableOutput::Create(&node, nameText.CString())->GetHandle();
    return true;
}

void GetRootPlayableInternal(const PlayableHandleABI* graph, int32_t index, PlayableHandleABI* result)
{
    *result = kNullPlayableHandle;
    *result = ValidatedPlayableGraph(*graph).GetRootPlayable(index);
}

bool ConnectInternal(const PlayableHandleABI* graph, const PlayableHandleABI* source, int32_t sourceOutputPort, const PlayableHandleABI* destination,
                     int32_t destinationInputPort)
{
    ValidatedPlayableGraph(*graph);
    System::Exception* exception = nullptr;
    const bool hasSource = !IsNullHandle(*source) && IsHandleValid(*source);
    if (hasSource && !PlayableInGraph(*graph, *source, &exception))
    {
        RaiseExceptionSlot(exception);
        return false;
    }
    if (!PlayableInGraph(*graph, *destination, &exception))
    {
        RaiseExceptionSlot(exception);
        return false;
    }
    Playable& to = *Playable::FromHandle(*destination);
    if ((to.GetScriptRestrictions() & kPlayableInputsLocked) != 0)
    {
        ErrorString("Cannot change inputs on playables where canChangeInputs is false.");
        return false;
    }
    return PlayableGraph::Connect(hasSource ? Playable::FromHandle(*source) : nullptr, &to, sourceOutputPort, destinationInputPort);
}

} // namespace PlayableGraphBindings

namespace PlayableOutputHandleBindings
{
System::Object* GetPlayableOutputType(const PlayableHandleABI* output)
{
    ManagedClass* klass = ValidatedPlayableOutput(*output).GetOutputScriptType();
    if (klass == nullptr)
        klass = FindCoreModuleClass("RederEngine.Playables", "PlayableOutput");
    return klass != nullptr ? ManagedClassTypeObject(klass) : nullptr;
}

void SetReferenceObject(const PlayableHandleABI* output, System::Object* target)
{
    ValidatedPlayableOutput(*output).SetReferenceObject(InstanceIDOfManagedObject(target));
}

void GetSourcePlayable(const PlayableHandleABI* output, PlayableHandleABI* result)
{
    *result = kNullPlayableHandle;
    if (Playable* source = ValidatedPlayableOutput(*output).GetSourcePlayable())
        *result = source->GetHandle();
}

void SetSourcePlayable(const PlayableHandleABI* output, const PlayableHandleABI* target)
{
    PlayableOutput& node = ValidatedPlayableOutput(*output);
    node.SetSourcePlayable(IsNullHandle(*target) ? nullptr : &ValidatedPlayable(*target));
}

int32_t GetSourceOutputPort(const PlayableHandleABI* output)
{
    System::Exception* exception = nullptr;
    if (!PlayableOutputHandleValidate(*output, &exception))
    {
        RaiseExceptionSlot(exception);
        return -1;
    }
    return PlayableOutput::FromHandle(*output)->GetSourceOutputPort();
}
void SetSourceOutputPort(const PlayableHandleABI* output, int32_t port) { ValidatedPlayableOutput(*output).SetSourceOutputPort(port); }
void SetWeight(const PlayableHandleABI* output, float weight) { ValidatedPlayableOutput(*output).SetWeight(weight); }
} // namespace PlayableOutputHandleBindings

bool PlayableGraphValidate(const HPlayableGraph& graph, System::Exception** exception)
{
    if (PlayableGraph::FromHandle(graph) != nullptr)
        return true;
    if (exception != nullptr)
        *exception = IsNullHandle(graph) ? MakeNullReferenceExceptionWithMessage("The PlayableGraph is null.")
                                         : MakeArgumentException("The PlayableGraph is invalid. It has either been Disposed or was never created.");
    return false;
}

bool PlayableOutputHandleValidate(const HPlayableOutput& output, System::Exception** exception)
{
    if (PlayableOutput::FromHandle(output) != nullptr)
        return true;
    if (exception != nullptr)
        *exception = IsNullHandle(output) ? MakeNullReferenceExceptionWithMessage("The PlayableOutput is null.")
                                          : MakeArgumentException("The PlayableOutput is invalid. It has either been Disposed or was never created.");
    return false;
}

bool PlayableHandleIsValid(const HPlayable& playable, System::Exception** exception)
{
    if (IsNullHandle(playable) || Playable::FromHandle(playable) != nullptr)
        return true;
    if (exception != nullptr)
        *exception = MakeArgumentException("The Playable is invalid. It has either been Disposed or was never created.");
    return false;
}

bool PlayableHandleValidateNotNull(const HPlayable& playable, System::Exception** exception)
{
    if (!PlayableHandleIsValid(playable, exception))
        return false;
    if (!IsNullHandle(playable))
        return true;
    if (exception != nullptr)
        *exception = MakeArgumentNullException("The Playable is null.");
    return false;
}

bool PlayableInGraph(const HPlayableGraph& graph, const HPlayable& playable, System::Exception** exception)
{
    return PlayableGraphValidate(graph, exception) && PlayableHandleValidateNotNull(playable, exception) &&
           Playable::FromHandle(playable)->GetGraph() == PlayableGraph::FromHandle(graph);
}

PlayableGraph& ValidatedPlayableGraph(const HPlayableGraph& graph)
{
    System::Exception* exception = nullptr;
    if (!PlayableGraphValidate(graph, &exception))
        RaiseExceptionSlot(exception);
    return *PlayableGraph::FromHandle(graph);
}

Playable& ValidatedPlayable(const HPlayable& playable)
{
    System::Exception* exception = nullptr;
    if (!PlayableHandleValidateNotNull(playable, &exception))
        RaiseExceptionSlot(exception);
    return *Playable::FromHandle(playable);
}

PlayableOutput& ValidatedPlayableOutput(const HPlayableOutput& output)
{
    System::Exception* exception = nullptr;
    if (!PlayableOutputHandleValidate(output, &exception))
        RaiseExceptionSlot(exception);
    return *PlayableOutput::FromHandle(output);
}

void RegisterPlayableInternalCalls()
{
    using namespace PlayableHandleBindings;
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
    using namespace PlayableGraphBindings;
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
    using namespace PlayableOutputHandleBindings;
    RegisterInternalCall<icall::PlayableOutputHandle_IsValid_Injected>(&IsValid);
    RegisterInternalCall<icall::PlayableOutputHandle_GetPlayableOutputType_Injected>(&GetPlayableOutputType);
    RegisterInternalCall<icall::PlayableOutputHandle_SetReferenceObject_Injected>(&SetReferenceObject);
    RegisterInternalCall<icall::PlayableOutputHandle_GetSourcePlayable_Injected>(&GetSourcePlayable);
    RegisterInternalCall<icall::PlayableOutputHandle_SetSourcePlayable_Injected>(&SetSourcePlayable);
    RegisterInternalCall<icall::PlayableOutputHandle_GetSourceOutputPort_Injected>(&GetSourceOutputPort);
    RegisterInternalCall<icall::PlayableOutputHandle_SetSourceOutputPort_Injected>(&SetSourceOutputPort);
    RegisterInternalCall<icall::PlayableOutputHandle_SetWeight_Injected>(&SetWeight);
}
