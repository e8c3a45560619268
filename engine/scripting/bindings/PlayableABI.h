// Internal calls of the playable handles RederEngine.Playables.PlayableHandle, PlayableGraph and
// PlayableOutputHandle, passed by pointer. A handle is valid when its node is not null and the
// node's version equals the handle's with the lowest bit cleared. Calls on an invalid playable
// raise System.ArgumentNullException ("The Playable is null.") for the null handle and
// System.ArgumentException for any other.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"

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
// Null for an invalid handle.
REDER_INTERNAL_CALL_ABI(PlayableHandle_GetScriptInstance_Injected, "RederEngine.Playables.PlayableHandle::GetScriptInstance_Injected",
                        "(RederEngine.Playables.PlayableHandle&)", System::Object*(const PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(PlayableHandle_SetScriptInstance_Injected, "RederEngine.Playables.PlayableHandle::SetScriptInstance_Injected",
                        "(RederEngine.Playables.PlayableHandle&,System.Object)", void(const PlayableHandleABI* handle, System::Object* scriptInstance));
REDER_INTERNAL_CALL_ABI(PlayableHandle_GetPlayState_Injected, "RederEngine.Playables.PlayableHandle::GetPlayState_Injected",
                        "(RederEngine.Playables.PlayableHandle&)", int32_t(const PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(PlayableHandle_Play_Injected, "RederEngine.Playables.PlayableHandle::Play_Injected", "(RederEngine.Playables.PlayableHandle&)",
                        void(const PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(PlayableHandle_Pause_Injected, "RederEngine.Playables.PlayableHandle::Pause_Injected", "(RederEngine.Playables.PlayableHandle&)",
                        void(const PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(PlayableHandle_GetTime_Injected, "RederEngine.Playables.PlayableHandle::GetTime_Injected", "(RederEngine.Playables.PlayableHandle&)",
                        double(const PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(PlayableHandle_SetTime_Injected, "RederEngine.Playables.PlayableHandle::SetTime_Injected",
                        "(RederEngine.Playables.PlayableHandle&,System.Double)", void(const PlayableHandleABI* handle, double time));
} // namespace icall
