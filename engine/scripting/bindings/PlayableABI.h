// Internal calls of the playable handles RederEngine.Playables.PlayableHandle, PlayableGraph and
// PlayableOutputHandle, passed by pointer. A handle is valid when its node is not null and the
// node's version equals the handle's with the lowest bit cleared. Calls on an invalid playable
// raise System.ArgumentNullException ("The Playable is null.") for the null handle and
// System.ArgumentException for any other; on an invalid graph or output a
// System.NullReferenceException for the null handle and System.ArgumentException for any other.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"

#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System { class Object; }

namespace icall
{
// The node's version word comes first in every playables node.
struct PlayableNodeHeaderABI
{
    uint32_t version;
};
// The layout of all three handle types; all zero is the null handle.
struct PlayableHandleABI
{
    PlayableNodeHeaderABI* node;
    uint32_t version;
};

REDER_INTERNAL_CALL_ABI(PlayableHandle_IsValid_Injected, "RederEngine.Playables.PlayableHandle::IsValid_Injected",
                        "(RederEngine.Playables.PlayableHandle&)", bool(const PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(PlayableGraph_IsValid_Injected, "RederEngine.Playables.PlayableGraph::IsValid_Injected", "(RederEngine.Playables.PlayableGraph&)",
                        bool(const PlayableHandleABI* graph));
REDER_INTERNAL_CALL_ABI(PlayableOutputHandle_IsValid_Injected, "RederEngine.Playables.PlayableOutputHandle::IsValid_Injected",
                        "(RederEngine.Playables.PlayableOutputHandle&)", bool(const PlayableHandleABI* output));
// Calls on a handle (first argument) validate it first; handle results go through the last
// pointer, the null handle when the receiver is invalid (written before the exception is raised).
// GetScriptInstance answers null for an invalid handle instead of raising.
REDER_INTERNAL_CALL_ABI(PlayableHandle_GetPlayableType_Injected, "RederEngine.Playables.PlayableHandle::GetPlayableType_Injected",
                        "(RederEngine.Playables.PlayableHandle&)", System::Object*(const PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(PlayableHandle_SetScriptInstance_Injected, "RederEngine.Playables.PlayableHandle::SetScriptInstance_Injected",
                        "(RederEngine.Playables.PlayableHandle&,System.Object)", void(const PlayableHandleABI* handle, System::Object* scriptInstance));
REDER_INTERNAL_CALL_ABI(PlayableHandle_GetScriptInstance_Injected, "RederEngine.Playables.PlayableHandle::GetScriptInstance_Injected",
                        "(RederEngine.Playables.PlayableHandle&)", System::Object*(const PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(PlayableHandle_GetPlayState_Injected, "RederEngine.Playables.PlayableHandle::GetPlayState_Injected",
                        "(RederEngine.Playables.PlayableHandle&)", int32_t(const PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(PlayableHandle_Play_Injected, "RederEngine.Playables.PlayableHandle::Play_Injected",
                        "(RederEngine.Playables.PlayableHandle&)", void(const PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(PlayableHandle_Pause_Injected, "RederEngine.Playables.PlayableHandle::Pause_Injected",
                        "(RederEngine.Playables.PlayableHandle&)", void(const PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(PlayableHandle_SetSpeed_Injected, "RederEngine.Playables.PlayableHandle::SetSpeed_Injected",
                        "(RederEngine.Playables.PlayableHandle&,System.Double)", void(const PlayableHandleABI* handle, double speed));
REDER_INTERNAL_CALL_ABI(PlayableHandle_GetTime_Injected, "RederEngine.Playables.PlayableHandle::GetTime_Injected",
                        "(RederEngine.Playables.PlayableHandle&)", double(const PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(PlayableHandle_SetTime_Injected, "RederEngine.Playables.PlayableHandle::SetTime_Injected",
                        "(RederEngine.Playables.PlayableHandle&,System.Double)", void(const PlayableHandleABI* handle, double time));
REDER_INTERNAL_CALL_ABI(PlayableHandle_GetDuration_Injected, "RederEngine.Playables.PlayableHandle::GetDuration_Injected",
                        "(RederEngine.Playables.PlayableHandle&)", double(const PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(PlayableHandle_SetDuration_Injected, "RederEngine.Playables.PlayableHandle::SetDuration_Injected",
                        "(RederEngine.Playables.PlayableHandle&,System.Double)", void(const PlayableHandleABI* handle, double duration));
REDER_INTERNAL_CALL_ABI(PlayableHandle_SetPropagateSetTime_Injected, "RederEngine.Playables.PlayableHandle::SetPropagateSetTime_Injected",
                        "(RederEngine.Playables.PlayableHandle&,System.Boolean)", void(const PlayableHandleABI* handle, bool propagate));
REDER_INTERNAL_CALL_ABI(PlayableHandle_GetGraph_Injected, "RederEngine.Playables.PlayableHandle::GetGraph_Injected",
                        "(RederEngine.Playables.PlayableHandle&,RederEngine.Playables.PlayableGraph&)", void(const PlayableHandleABI* handle, PlayableHandleABI* result));
REDER_INTERNAL_CALL_ABI(PlayableHandle_GetInputCount_Injected, "RederEngine.Playables.PlayableHandle::GetInputCount_Injected",
                        "(RederEngine.Playables.PlayableHandle&)", int32_t(const PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(PlayableHandle_SetInputCount_Injected, "RederEngine.Playables.PlayableHandle::SetInputCount_Injected",
                        "(RederEngine.Playables.PlayableHandle&,System.Int32)", void(const PlayableHandleABI* handle, int32_t count));
REDER_INTERNAL_CALL_ABI(PlayableHandle_SetInputWeight_Injected, "RederEngine.Playables.PlayableHandle::SetInputWeight_Injected",
                        "(RederEngine.Playables.PlayableHandle&,RederEngine.Playables.PlayableHandle&,System.Single)", void(const PlayableHandleABI* handle, const PlayableHandleABI* input, float weight));
REDER_INTERNAL_CALL_ABI(PlayableHandle_GetPreviousTime_Injected, "RederEngine.Playables.PlayableHandle::GetPreviousTime_Injected",
                        "(RederEngine.Playables.PlayableHandle&)", double(const PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(PlayableHandle_SetTraversalMode_Injected, "RederEngine.Playables.PlayableHandle::SetTraversalMode_Injected",
                        "(RederEngine.Playables.PlayableHandle&,RederEngine.Playables.PlayableTraversalMode)", void(const PlayableHandleABI* handle, int32_t mode));
REDER_INTERNAL_CALL_ABI(PlayableHandle_GetInputHandle_Injected, "RederEngine.Playables.PlayableHandle::GetInputHandle_Injected",
                        "(RederEngine.Playables.PlayableHandle&,System.Int32,RederEngine.Playables.PlayableHandle&)", void(const PlayableHandleABI* handle, int32_t index, PlayableHandleABI* result));
REDER_INTERNAL_CALL_ABI(PlayableHandle_SetInputWeightFromIndex_Injected, "RederEngine.Playables.PlayableHandle::SetInputWeightFromIndex_Injected",
                        "(RederEngine.Playables.PlayableHandle&,System.Int32,System.Single)", void(const PlayableHandleABI* handle, int32_t index, float weight));
REDER_INTERNAL_CALL_ABI(PlayableHandle_GetInputWeightFromIndex_Injected, "RederEngine.Playables.PlayableHandle::GetInputWeightFromIndex_Injected",
                        "(RederEngine.Playables.PlayableHandle&,System.Int32)", float(const PlayableHandleABI* handle, int32_t index));
REDER_INTERNAL_CALL_ABI(PlayableGraph_IsPlaying_Injected, "RederEngine.Playables.PlayableGraph::IsPlaying_Injected",
                        "(RederEngine.Playables.PlayableGraph&)", bool(const PlayableHandleABI* graph));
REDER_INTERNAL_CALL_ABI(PlayableGraph_GetResolver_Injected, "RederEngine.Playables.PlayableGraph::GetResolver_Injected",
                        "(RederEngine.Playables.PlayableGraph&)", System::Object*(const PlayableHandleABI* graph));
REDER_INTERNAL_CALL_ABI(PlayableGraph_GetPlayableCount_Injected, "RederEngine.Playables.PlayableGraph::GetPlayableCount_Injected",
                        "(RederEngine.Playables.PlayableGraph&)", int32_t(const PlayableHandleABI* graph));
REDER_INTERNAL_CALL_ABI(PlayableGraph_GetRootPlayableCount_Injected, "RederEngine.Playables.PlayableGraph::GetRootPlayableCount_Injected",
                        "(RederEngine.Playables.PlayableGraph&)", int32_t(const PlayableHandleABI* graph));
REDER_INTERNAL_CALL_ABI(PlayableGraph_CreatePlayableHandle_Injected, "RederEngine.Playables.PlayableGraph::CreatePlayableHandle_Injected",
                        "(RederEngine.Playables.PlayableGraph&,RederEngine.Playables.PlayableHandle&)", void(const PlayableHandleABI* graph, PlayableHandleABI* result));
REDER_INTERNAL_CALL_ABI(PlayableGraph_CreateScriptOutputInternal_Injected, "RederEngine.Playables.PlayableGraph::CreateScriptOutputInternal_Injected",
                        "(RederEngine.Playables.PlayableGraph&,System.String,RederEngine.Playables.PlayableOutputHandle&)", bool(const PlayableHandleABI* graph, ManagedStringRef name, PlayableHandleABI* result));
REDER_INTERNAL_CALL_ABI(PlayableGraph_GetRootPlayableInternal_Injected, "RederEngine.Playables.PlayableGraph::GetRootPlayableInternal_Injected",
                        "(RederEngine.Playables.PlayableGraph&,System.Int32,RederEngine.Playables.PlayableHandle&)", void(const PlayableHandleABI* graph, int32_t index, PlayableHandleABI* result));
REDER_INTERNAL_CALL_ABI(PlayableGraph_ConnectInternal_Injected, "RederEngine.Playables.PlayableGraph::ConnectInternal_Injected",
                        "(RederEngine.Playables.PlayableGraph&,RederEngine.Playables.PlayableHandle&,System.Int32,RederEngine.Playables.PlayableHandle&,System.Int32)", bool(const PlayableHandleABI* graph, const PlayableHandleABI* source, int32_t sourceOutputPort, const PlayableHandleABI* destination, int32_t destinationInputPort));
REDER_INTERNAL_CALL_ABI(PlayableOutputHandle_GetPlayableOutputType_Injected, "RederEngine.Playables.PlayableOutputHandle::GetPlayableOutputType_Injected",
                        "(RederEngine.Playables.PlayableOutputHandle&)", System::Object*(const PlayableHandleABI* output));
REDER_INTERNAL_CALL_ABI(PlayableOutputHandle_SetReferenceObject_Injected, "RederEngine.Playables.PlayableOutputHandle::SetReferenceObject_Injected",
                        "(RederEngine.Playables.PlayableOutputHandle&,RederEngine.Object)", void(const PlayableHandleABI* output, System::Object* target));
REDER_INTERNAL_CALL_ABI(PlayableOutputHandle_GetSourcePlayable_Injected, "RederEngine.Playables.PlayableOutputHandle::GetSourcePlayable_Injected",
                        "(RederEngine.Playables.PlayableOutputHandle&,RederEngine.Playables.PlayableHandle&)", void(const PlayableHandleABI* output, PlayableHandleABI* result));
REDER_INTERNAL_CALL_ABI(PlayableOutputHandle_SetSourcePlayable_Injected, "RederEngine.Playables.PlayableOutputHandle::SetSourcePlayable_Injected",
                        "(RederEngine.Playables.PlayableOutputHandle&,RederEngine.Playables.PlayableHandle&)", void(const PlayableHandleABI* output, const PlayableHandleABI* target));
REDER_INTERNAL_CALL_ABI(PlayableOutputHandle_GetSourceOutputPort_Injected, "RederEngine.Playables.PlayableOutputHandle::GetSourceOutputPort_Injected",
                        "(RederEngine.Playables.PlayableOutputHandle&)", int32_t(const PlayableHandleABI* output));
REDER_INTERNAL_CALL_ABI(PlayableOutputHandle_SetSourceOutputPort_Injected, "RederEngine.Playables.PlayableOutputHandle::SetSourceOutputPort_Injected",
                        "(RederEngine.Playables.PlayableOutputHandle&,System.Int32)", void(const PlayableHandleABI* output, int32_t port));
REDER_INTERNAL_CALL_ABI(PlayableOutputHandle_SetWeight_Injected, "RederEngine.Playables.PlayableOutputHandle::SetWeight_Injected",
                        "(RederEngine.Playables.PlayableOutputHandle&,System.Single)", void(const PlayableHandleABI* output, float weight));
} // namespace icall
