#include "engine/scripting/bindings/core/CoreBindings.h"

#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/PlayableHandleChecks.h"

namespace playable_bindings
{
using icall::PlayableHandleABI;
using icall::PlayableNodeHeaderABI;

const PlayableOperations* s_PlayableOperations = nullptr;

bool IsNullPlayableHandle(const PlayableHandleABI& handle)
{
    return handle.node == nullptr && handle.version == 0;
}

// The playable node of a valid handle; the handle's exception otherwise.
PlayableNodeHeaderABI* ValidPlayableNode(const PlayableHandleABI* handle)
{
    RaiseExceptionSlot(MakePlayableHandleException(*handle));
    return handle->node;
}

bool IsValid(const PlayableHandleABI* handle)
{
    return IsPlayableHandleValid(*handle);
}

System::Object* GetScriptInstance(const PlayableHandleABI* handle)
{
    // Never reads the node behind a stale handle: it may be freed.
    if (!IsPlayableHandleValid(*handle) || s_PlayableOperations == nullptr)
        return nullptr;
    return s_PlayableOperations->getScriptInstance(handle->node);
}

void SetScriptInstance(const PlayableHandleABI* handle, System::Object* instance)
{
    PlayableNodeHeaderABI* node = ValidPlayableNode(handle);
    if (s_PlayableOperations != nullptr)
        s_PlayableOperations->setScriptInstance(node, instance);
}

int32_t GetPlayState(const PlayableHandleABI* handle)
{
    PlayableNodeHeaderABI* node = ValidPlayableNode(handle);
    return s_PlayableOperations != nullptr ? s_PlayableOperations->getPlayState(node) : 0;
}

void Play(const PlayableHandleABI* handle)
{
    PlayableNodeHeaderABI* node = ValidPlayableNode(handle);
    if (s_PlayableOperations != nullptr)
        s_PlayableOperations->play(node);
}

void Pause(const PlayableHandleABI* handle)
{
    PlayableNodeHeaderABI* node = ValidPlayableNode(handle);
    if (s_PlayableOperations != nullptr)
        s_PlayableOperations->pause(node);
}

double GetTime(const PlayableHandleABI* handle)
{
    PlayableNodeHeaderABI* node = ValidPlayableNode(handle);
    return s_PlayableOperations != nullptr ? s_PlayableOperations->getTime(node) : 0.0;
}

void SetTime(const PlayableHandleABI* handle, double time)
{
    PlayableNodeHeaderABI* node = ValidPlayableNode(handle);
    if (s_PlayableOperations != nullptr)
        s_PlayableOperations->setTime(node, time);
}
} // namespace playable_bindings

bool IsPlayableHandleValid(const icall::PlayableHandleABI& handle)
{
    return handle.node != nullptr && handle.node->version == (handle.version & ~1u);
}

System::Exception* MakePlayableHandleException(const icall::PlayableHandleABI& handle)
{
    using namespace playable_bindings;
    if (IsPlayableHandleValid(handle))
        return nullptr;
    if (IsNullPlayableHandle(handle))
        return MakeArgumentNullException("The Playable is null.");
    return MakeArgumentException("The Playable is invalid. It has either been Disposed or was never created.");
}

void SetPlayableOperations(const PlayableOperations* operations)
{
    using namespace playable_bindings;
    s_PlayableOperations = operations;
}

void RegisterPlayableInternalCalls()
{
    using namespace playable_bindings;
    RegisterInternalCall<icall::PlayableHandle_IsValid_Injected>(&IsValid);
    RegisterInternalCall<icall::PlayableGraph_IsValid_Injected>(&IsValid);
    RegisterInternalCall<icall::PlayableOutputHandle_IsValid_Injected>(&IsValid);
    RegisterInternalCall<icall::PlayableHandle_GetScriptInstance_Injected>(&GetScriptInstance);
    RegisterInternalCall<icall::PlayableHandle_SetScriptInstance_Injected>(&SetScriptInstance);
    RegisterInternalCall<icall::PlayableHandle_GetPlayState_Injected>(&GetPlayState);
    RegisterInternalCall<icall::PlayableHandle_Play_Injected>(&Play);
    RegisterInternalCall<icall::PlayableHandle_Pause_Injected>(&Pause);
    RegisterInternalCall<icall::PlayableHandle_GetTime_Injected>(&GetTime);
    RegisterInternalCall<icall::PlayableHandle_SetTime_Injected>(&SetTime);
}
