#include "api/core/PlayableHandle.h"

#include <string>
#include "api/core/Object.h"
#include "api/core/PlayableGraph.h"
#include "engine/scripting/bindings/PlayableABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine::Playables
{
namespace
{
const icall::PlayableHandleABI* PlayableAbiOf(const void* handle)
{
    return static_cast<const icall::PlayableHandleABI*>(handle);
}
} // namespace

PlayableHandle PlayableHandle::get_Null()
{
    return StaticsOf<PlayableHandle>().m_Null;
}

bool PlayableHandle::Equals(Ref<System::Object> other) const
{
    return other.Get() != nullptr && other->GetManagedClass() == ClassOf() && CompareVersion(*this, Unbox<PlayableHandle>(other));
}

bool PlayableHandle::IsValid() const { return InternalCall<icall::PlayableHandle_IsValid_Injected>()(PlayableAbiOf(this)); }
Ref<System::Type> PlayableHandle::GetPlayableType() const
{
    return static_cast<System::Type*>(InternalCall<icall::PlayableHandle_GetPlayableType_Injected>()(PlayableAbiOf(this)));
}
void PlayableHandle::SetScriptInstance(Ref<System::Object> scriptInstance) const
{
    InternalCall<icall::PlayableHandle_SetScriptInstance_Injected>()(PlayableAbiOf(this), scriptInstance.Get());
}
Ref<System::Object> PlayableHandle::GetScriptInstance() const { return InternalCall<icall::PlayableHandle_GetScriptInstance_Injected>()(PlayableAbiOf(this)); }
int32_t PlayableHandle::GetPlayState() const { return InternalCall<icall::PlayableHandle_GetPlayState_Injected>()(PlayableAbiOf(this)); }
void PlayableHandle::Play() const { InternalCall<icall::PlayableHandle_Play_Injected>()(PlayableAbiOf(this)); }
void PlayableHandle::Pause() const { InternalCall<icall::PlayableHandle_Pause_Injected>()(PlayableAbiOf(this)); }
void PlayableHandle::SetSpeed(double value) const { InternalCall<icall::PlayableHandle_SetSpeed_Injected>()(PlayableAbiOf(this), value); }
double PlayableHandle::GetTime() const { return InternalCall<icall::PlayableHandle_GetTime_Injected>()(PlayableAbiOf(this)); }
void PlayableHandle::SetTime(double value) const { InternalCall<icall::PlayableHandle_SetTime_Injected>()(PlayableAbiOf(this), value); }
double PlayableHandle::GetDuration() const { return InternalCall<icall::PlayableHandle_GetDuration_Injected>()(PlayableAbiOf(this)); }
void PlayableHandle::SetDuration(double value) const { InternalCall<icall::PlayableHandle_SetDuration_Injected>()(PlayableAbiOf(this), value); }
double PlayableHandle::GetPreviousTime() const { return InternalCall<icall::PlayableHandle_GetPreviousTime_Injected>()(PlayableAbiOf(this)); }
void PlayableHandle::SetPropagateSetTime(bool value) const
{
    InternalCall<icall::PlayableHandle_SetPropagateSetTime_Injected>()(PlayableAbiOf(this), value);
}
void PlayableHandle::SetTraversalMode(int32_t mode) const { InternalCall<icall::PlayableHandle_SetTraversalMode_Injected>()(PlayableAbiOf(this), mode); }
PlayableGraph PlayableHandle::GetGraph() const
{
    PlayableGraph result{};
    InternalCall<icall::PlayableHandle_GetGraph_Injected>()(PlayableAbiOf(this), reinterpret_cast<icall::PlayableHandleABI*>(&result));
    return result;
}
int32_t PlayableHandle::GetInputCount() const { return InternalCall<icall::PlayableHandle_GetInputCount_Injected>()(PlayableAbiOf(this)); }
void PlayableHandle::SetInputCount(int32_t value) const { InternalCall<icall::PlayableHandle_SetInputCount_Injected>()(PlayableAbiOf(this), value); }

PlayableHandle PlayableHandle::GetInputHandle(int32_t index) const
{
    PlayableHandle result{};
    InternalCall<icall::PlayableHandle_GetInputHandle_Injected>()(PlayableAbiOf(this), index, reinterpret_cast<icall::PlayableHandleABI*>(&result));
    return result;
}

void PlayableHandle::SetInputWeight(PlayableHandle input, float weight) const
{
    const PlayableHandle copy = input;
    InternalCall<icall::PlayableHandle_SetInputWeight_Injected>()(PlayableAbiOf(this), PlayableAbiOf(&copy), weight);
}

bool PlayableHandle::SetInputWeight(int32_t inputIndex, float weight) const
{
    CheckInputBounds(inputIndex);
    SetInputWeightFromIndex(inputIndex, weight);
    return true;
}

float PlayableHandle::GetInputWeight(int32_t inputIndex) const
{
    CheckInputBounds(inputIndex);
    return GetInputWeightFromIndex(inputIndex);
}

void PlayableHandle::SetInputWeightFromIndex(int32_t index, float weight) const
{
    InternalCall<icall::PlayableHandle_SetInputWeightFromIndex_Injected>()(PlayableAbiOf(this), index, weight);
}

float PlayableHandle::GetInputWeightFromIndex(int32_t index) const
{
    return InternalCall<icall::PlayableHandle_GetInputWeightFromIndex_Injected>()(PlayableAbiOf(this), index);
}

void PlayableHandle::CheckInputBounds(int32_t inputIndex, bool acceptAny) const
{
    if (inputIndex == -1 && acceptAny)
        return;
    if (inputIndex < 0)
        ThrowNew<System::IndexOutOfRangeException>(Str("Index must be greater than 0"));
    if (inputIndex < GetInputCount())
        return;
    const std::string message = "inputIndex " + std::to_string(inputIndex) + " is greater than the number of available inputs (" +
                                std::to_string(GetInputCount()) + ").";
    ThrowNew<System::IndexOutOfRangeException>(Str(message.c_str()));
}

PlayableOutputHandle PlayableOutputHandle::get_Null()
{
    return StaticsOf<PlayableOutputHandle>().m_Null;
}

bool PlayableOutputHandle::Equals(Ref<System::Object> other) const
{
    return other.Get() != nullptr && other->GetManagedClass() == ClassOf() && CompareVersion(*this, Unbox<PlayableOutputHandle>(other));
}

bool PlayableOutputHandle::IsValid() const { return InternalCall<icall::PlayableOutputHandle_IsValid_Injected>()(PlayableAbiOf(this)); }
Ref<System::Type> PlayableOutputHandle::GetPlayableOutputType() const
{
    return static_cast<System::Type*>(InternalCall<icall::PlayableOutputHandle_GetPlayableOutputType_Injected>()(PlayableAbiOf(this)));
}
void PlayableOutputHandle::SetReferenceObject(Ref<RederEngine::Object> target) const
{
    InternalCall<icall::PlayableOutputHandle_SetReferenceObject_Injected>()(PlayableAbiOf(this), target.Get());
}
PlayableHandle PlayableOutputHandle::GetSourcePlayable() const
{
    PlayableHandle result{};
    InternalCall<icall::PlayableOutputHandle_GetSourcePlayable_Injected>()(PlayableAbiOf(this), reinterpret_cast<icall::PlayableHandleABI*>(&result));
    return result;
}
void PlayableOutputHandle::SetSourcePlayable(PlayableHandle target) const
{
    const PlayableHandle copy = target;
    InternalCall<icall::PlayableOutputHandle_SetSourcePlayable_Injected>()(PlayableAbiOf(this), PlayableAbiOf(&copy));
}
int32_t PlayableOutputHandle::GetSourceOutputPort() const
{
    return InternalCall<icall::PlayableOutputHandle_GetSourceOutputPort_Injected>()(PlayableAbiOf(this));
}
void PlayableOutputHandle::SetSourceOutputPort(int32_t port) const
{
    InternalCall<icall::PlayableOutputHandle_SetSourceOutputPort_Injected>()(PlayableAbiOf(this), port);
}
void PlayableOutputHandle::SetWeight(float weight) const { InternalCall<icall::PlayableOutputHandle_SetWeight_Injected>()(PlayableAbiOf(this), weight); }
} // namespace RederEngine::Playables

REDER_VALUE_TYPE_BEGIN(RederEngine::Playables::PlayableHandle, "RederEngine.Playables", "PlayableHandle")
    using RederEngine::Playables::PlayableHandle;
    REDER_FIELD_ACCESS(m_Handle, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Version, kFieldAssembly);
    REDER_STATICS();
    REDER_STATIC_FIELD(m_Null);
    REDER_METHOD(get_Null);
    REDER_METHOD(CompareVersion);
    REDER_METHOD(OperatorEquals);
    REDER_METHOD_SIGNATURE(Equals, bool(PlayableHandle) const);
    REDER_METHOD_SIGNATURE(Equals, bool(Ref<System::Object>) const);
    REDER_METHOD(GetHashCode);
    REDER_METHOD(IsValid);
    REDER_METHOD(GetPlayableType);
    REDER_METHOD(SetScriptInstance);
    REDER_METHOD(GetScriptInstance);
    REDER_METHOD(GetPlayState);
    REDER_METHOD(Play);
    REDER_METHOD(Pause);
    REDER_METHOD(SetSpeed);
    REDER_METHOD(GetTime);
    REDER_METHOD(SetTime);
    REDER_METHOD(GetDuration);
    REDER_METHOD(SetDuration);
    REDER_METHOD(GetPreviousTime);
    REDER_METHOD(SetPropagateSetTime);
    REDER_METHOD(SetTraversalMode);
    REDER_METHOD(GetGraph);
    REDER_METHOD(GetInputCount);
    REDER_METHOD(SetInputCount);
    REDER_METHOD(GetInputHandle);
    REDER_METHOD(GetInput);
    REDER_METHOD_SIGNATURE(SetInputWeight, void(PlayableHandle, float) const);
    REDER_METHOD_SIGNATURE(SetInputWeight, bool(int32_t, float) const);
    REDER_METHOD(GetInputWeight);
    REDER_METHOD(SetInputWeightFromIndex);
    REDER_METHOD(GetInputWeightFromIndex);
    REDER_METHOD_SIGNATURE(CheckInputBounds, void(int32_t) const);
    REDER_METHOD_SIGNATURE(CheckInputBounds, void(int32_t, bool) const);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Playables::PlayableOutputHandle, "RederEngine.Playables", "PlayableOutputHandle")
    using RederEngine::Playables::PlayableOutputHandle;
    REDER_FIELD_ACCESS(m_Handle, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Version, kFieldAssembly);
    REDER_STATICS();
    REDER_STATIC_FIELD(m_Null);
    REDER_METHOD(get_Null);
    REDER_METHOD(CompareVersion);
    REDER_METHOD(OperatorEquals);
    REDER_METHOD_SIGNATURE(Equals, bool(PlayableOutputHandle) const);
    REDER_METHOD_SIGNATURE(Equals, bool(Ref<System::Object>) const);
    REDER_METHOD(GetHashCode);
    REDER_METHOD(IsValid);
    REDER_METHOD(GetPlayableOutputType);
    REDER_METHOD(SetReferenceObject);
    REDER_METHOD(GetSourcePlayable);
    REDER_METHOD(SetSourcePlayable);
    REDER_METHOD(GetSourceOutputPort);
    REDER_METHOD(SetSourceOutputPort);
    REDER_METHOD(SetWeight);
REDER_VALUE_TYPE_END()
