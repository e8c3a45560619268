#include "api/core/PlayableGraph.h"

#include "api/core/Playable.h"
#include "engine/scripting/bindings/PlayableABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine::Playables
{
namespace
{
const icall::PlayableHandleABI* GraphAbiOf(const void* value)
{
    return static_cast<const icall::PlayableHandleABI*>(value);
}
icall::PlayableHandleABI* GraphResultOf(void* value)
{
    return static_cast<icall::PlayableHandleABI*>(value);
}
} // namespace

bool PlayableGraph::IsValid() const { return InternalCall<icall::PlayableGraph_IsValid_Injected>()(GraphAbiOf(this)); }
bool PlayableGraph::IsPlaying() const { return InternalCall<icall::PlayableGraph_IsPlaying_Injected>()(GraphAbiOf(this)); }
Ref<System::Object> PlayableGraph::GetResolver() const { return InternalCall<icall::PlayableGraph_GetResolver_Injected>()(GraphAbiOf(this)); }
int32_t PlayableGraph::GetPlayableCount() const { return InternalCall<icall::PlayableGraph_GetPlayableCount_Injected>()(GraphAbiOf(this)); }
int32_t PlayableGraph::GetRootPlayableCount() const { return InternalCall<icall::PlayableGraph_GetRootPlayableCount_Injected>()(GraphAbiOf(this)); }

PlayableHandle PlayableGraph::CreatePlayableHandle() const
{
    PlayableHandle result{};
    InternalCall<icall::PlayableGraph_CreatePlayableHandle_Injected>()(GraphAbiOf(this), GraphResultOf(&result));
    return result;
}

bool PlayableGraph::CreateScriptOutputInternal(Ref<System::String> name, PlayableOutputHandle& handle) const
{
    return InternalCall<icall::PlayableGraph_CreateScriptOutputInternal_Injected>()(GraphAbiOf(this), ManagedStringRef{name.Get()}, GraphResultOf(&handle));
}

PlayableHandle PlayableGraph::GetRootPlayableInternal(int32_t index) const
{
    PlayableHandle result{};
    InternalCall<icall::PlayableGraph_GetRootPlayableInternal_Injected>()(GraphAbiOf(this), index, GraphResultOf(&result));
    return result;
}

Playable PlayableGraph::GetRootPlayable(int32_t index) const { return Playable(GetRootPlayableInternal(index)); }

bool PlayableGraph::ConnectInternal(PlayableHandle source, int32_t sourceOutputPort, PlayableHandle destination, int32_t destinationInputPort) const
{
    const PlayableHandle from = source;
    const PlayableHandle to = destination;
    return InternalCall<icall::PlayableGraph_ConnectInternal_Injected>()(GraphAbiOf(this), GraphAbiOf(&from), sourceOutputPort, GraphAbiOf(&to),
                                                                         destinationInputPort);
}
} // namespace RederEngine::Playables

REDER_VALUE_TYPE_BEGIN(RederEngine::Playables::PlayableGraph, "RederEngine.Playables", "PlayableGraph")
    d.PointerFree();
    REDER_FIELD_ACCESS(m_Handle, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Version, kFieldAssembly);
    REDER_METHOD(IsValid);
    REDER_METHOD(IsPlaying);
    REDER_METHOD(GetResolver);
    REDER_METHOD(GetPlayableCount);
    REDER_METHOD(GetRootPlayableCount);
    REDER_METHOD(CreatePlayableHandle);
    REDER_METHOD(CreateScriptOutputInternal);
    REDER_METHOD(GetRootPlayableInternal);
    REDER_METHOD(GetRootPlayable);
    REDER_METHOD(ConnectInternal);
REDER_VALUE_TYPE_END()
