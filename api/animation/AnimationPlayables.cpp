#include "api/animation/AnimationPlayables.h"

#include <bit>
#include <string>
#include "api/animation/Animation.h"
#include "engine/animation/components/bindings/AnimationPlayableABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine::Animations
{
namespace
{
const icall::PlayableHandleABI* AbiOf(const void* value)
{
    return static_cast<const icall::PlayableHandleABI*>(value);
}
icall::PlayableHandleABI* ResultOf(void* value)
{
    return static_cast<icall::PlayableHandleABI*>(value);
}
// A valid handle must hold a playable of the value type's own class.
void CheckPlayableType(Playables::PlayableHandle handle, ManagedClass* klass, const char* message)
{
    if (handle.IsValid() && handle.GetPlayableType().Get() != ManagedClassTypeObject(klass))
        ThrowNew<System::InvalidCastException>(Str(message));
}
} // namespace

#define REDER_ANIMATION_PLAYABLE_CTOR(Type)                                                          \
    void Type::ctor(Playables::PlayableHandle handle)                                                \
    {                                                                                                \
        CheckPlayableType(handle, ClassOf(), "Can't set handle: the playable is not an " #Type "."); \
        m_Handle = handle;                                                                           \
    }
REDER_ANIMATION_PLAYABLE_CTOR(AnimationClipPlayable)
REDER_ANIMATION_PLAYABLE_CTOR(AnimationMixerPlayable)
REDER_ANIMATION_PLAYABLE_CTOR(AnimationLayerMixerPlayable)
REDER_ANIMATION_PLAYABLE_CTOR(AnimationMotionXToDeltaPlayable)
REDER_ANIMATION_PLAYABLE_CTOR(AnimationOffsetPlayable)
REDER_ANIMATION_PLAYABLE_CTOR(AnimationRemoveScalePlayable)
REDER_ANIMATION_PLAYABLE_CTOR(AnimationPosePlayable)
#undef REDER_ANIMATION_PLAYABLE_CTOR

} // namespace RederEngine::Animations

namespace RederEngine::Experimental::Animations
{
void AnimationScriptPlayable::ctor(Playables::PlayableHandle handle)
{
    RederEngine::Animations::CheckPlayableType(handle, ClassOf(), "Can't set handle: the playable is not an AnimationScriptPlayable.");
    m_Handle = handle;
}
} // namespace RederEngine::Experimental::Animations

namespace RederEngine::Animations
{
ManagedClass* AnimatorControllerPlayable::ClassOf()
{
    return Boxed<AnimatorControllerPlayable>::ClassOf();
}

void AnimatorControllerPlayable::ctor(Playables::PlayableHandle handle)
{
    m_Handle = Playables::PlayableHandle::get_Null();
    SetHandle(handle);
}

void AnimatorControllerPlayable::SetHandle(Playables::PlayableHandle handle)
{
    if (m_Handle.IsValid())
        ThrowNew<System::InvalidOperationException>(Str("The AnimatorControllerPlayable holds a valid handle already."));
    CheckPlayableType(handle, ClassOf(), "Can't set handle: the playable is not an AnimatorControllerPlayable.");
    m_Handle = handle;
}

AnimationClipPlayable AnimationClipPlayable::Create(Playables::PlayableGraph graph, Ref<AnimationClip> clip)
{
    return AnimationClipPlayable(CreateHandle(graph, clip));
}
Playables::PlayableHandle AnimationClipPlayable::CreateHandle(Playables::PlayableGraph graph, Ref<AnimationClip> clip)
{
    Playables::PlayableHandle handle = Playables::PlayableHandle::get_Null();
    return CreateHandleInternal(graph, clip, handle) ? handle : Playables::PlayableHandle::get_Null();
}
bool AnimationClipPlayable::CreateHandleInternal(Playables::PlayableGraph graph, Ref<AnimationClip> clip, Playables::PlayableHandle& handle)
{
    return InternalCall<icall::AnimationClipPlayable_CreateHandleInternal_Injected>()(AbiOf(&graph), clip.Get(), ResultOf(&handle));
}
void AnimationClipPlayable::SetApplyFootIK(bool value) const
{
    InternalCall<icall::AnimationClipPlayable_SetApplyFootIKInternal>()(AbiOf(&m_Handle), value);
}
void AnimationClipPlayable::SetRemoveStartOffset(bool value) const
{
    InternalCall<icall::AnimationClipPlayable_SetRemoveStartOffsetInternal>()(AbiOf(&m_Handle), value);
}

AnimationMixerPlayable AnimationMixerPlayable::Create(Playables::PlayableGraph graph, int32_t inputCount, bool normalizeWeights)
{
    return AnimationMixerPlayable(CreateHandle(graph, inputCount, normalizeWeights));
}
Playables::PlayableHandle AnimationMixerPlayable::CreateHandle(Playables::PlayableGraph graph, int32_t inputCount, bool normalizeWeights)
{
    Playables::PlayableHandle handle = Playables::PlayableHandle::get_Null();
    return CreateHandleInternal(graph, inputCount, normalizeWeights, handle) ? handle : Playables::PlayableHandle::get_Null();
}
bool AnimationMixerPlayable::CreateHandleInternal(Playables::PlayableGraph graph, int32_t inputCount, bool normalizeWeights,
                                                  Playables::PlayableHandle& handle)
{
    return InternalCall<icall::AnimationMixerPlayable_CreateHandleInternal_Injected>()(AbiOf(&graph), inputCount, normalizeWeights, ResultOf(&handle));
}

AnimationLayerMixerPlayable AnimationLayerMixerPlayable::Create(Playables::PlayableGraph graph, int32_t inputCount)
{
    return AnimationLayerMixerPlayable(CreateHandle(graph, inputCount));
}
Playables::PlayableHandle AnimationLayerMixerPlayable::CreateHandle(Playables::PlayableGraph graph, int32_t inputCount)
{
    Playables::PlayableHandle handle = Playables::PlayableHandle::get_Null();
    if (!CreateHandleInternal(graph, handle))
        return Playables::PlayableHandle::get_Null();
    handle.SetInputCount(inputCount);
    return handle;
}
bool AnimationLayerMixerPlayable::CreateHandleInternal(Playables::PlayableGraph graph, Playables::PlayableHandle& handle)
{
    return InternalCall<icall::AnimationLayerMixerPlayable_CreateHandleInternal_Injected>()(AbiOf(&graph), ResultOf(&handle));
}
void AnimationLayerMixerPlayable::SetLayerMaskFromAvatarMask(uint32_t layerIndex, Ref<AvatarMask> mask) const
{
    const int32_t layerCount = m_Handle.GetInputCount();
    if (layerIndex >= uint32_t(layerCount))
    {
        const std::string message = "layerIndex " + std::to_string(layerIndex) + " must be in the range of 0 to " + std::to_string(layerCount - 1) + ".";
        ThrowNew<System::ArgumentOutOfRangeException>(Str("layerIndex"), Str(message.c_str()));
    }
    // A destroyed mask counts as none.
    if (!mask)
        ThrowNew<System::ArgumentNullException>(Str("mask"));
    InternalCall<icall::AnimationLayerMixerPlayable_SetLayerMaskFromAvatarMaskInternal>()(AbiOf(&m_Handle), layerIndex, mask.Get());
}

AnimationMotionXToDeltaPlayable AnimationMotionXToDeltaPlayable::Create(Playables::PlayableGraph graph)
{
    return AnimationMotionXToDeltaPlayable(CreateHandle(graph));
}
Playables::PlayableHandle AnimationMotionXToDeltaPlayable::CreateHandle(Playables::PlayableGraph graph)
{
    Playables::PlayableHandle handle = Playables::PlayableHandle::get_Null();
    if (!CreateHandleInternal(graph, handle))
        return Playables::PlayableHandle::get_Null();
    handle.SetInputCount(1);
    return handle;
}
bool AnimationMotionXToDeltaPlayable::CreateHandleInternal(Playables::PlayableGraph graph, Playables::PlayableHandle& handle)
{
    return InternalCall<icall::AnimationMotionXToDeltaPlayable_CreateHandleInternal_Injected>()(AbiOf(&graph), ResultOf(&handle));
}
bool AnimationMotionXToDeltaPlayable::IsAbsoluteMotion() const
{
    return InternalCall<icall::AnimationMotionXToDeltaPlayable_IsAbsoluteMotionInternal>()(AbiOf(&m_Handle));
}
void AnimationMotionXToDeltaPlayable::SetAbsoluteMotion(bool value) const
{
    InternalCall<icall::AnimationMotionXToDeltaPlayable_SetAbsoluteMotionInternal>()(AbiOf(&m_Handle), value);
}

AnimationOffsetPlayable AnimationOffsetPlayable::Create(Playables::PlayableGraph graph, Vector3 position, Quaternion rotation, int32_t inputCount)
{
    return AnimationOffsetPlayable(CreateHandle(graph, position, rotation, inputCount));
}
Playables::PlayableHandle AnimationOffsetPlayable::CreateHandle(Playables::PlayableGraph graph, Vector3 position, Quaternion rotation, int32_t inputCount)
{
    Playables::PlayableHandle handle = Playables::PlayableHandle::get_Null();
    if (!CreateHandleInternal(graph, position, rotation, handle))
        return Playables::PlayableHandle::get_Null();
    handle.SetInputCount(inputCount);
    return handle;
}
bool AnimationOffsetPlayable::CreateHandleInternal(Playables::PlayableGraph graph, Vector3 position, Quaternion rotation, Playables::PlayableHandle& handle)
{
    const icall::Vector3ABI p = std::bit_cast<icall::Vector3ABI>(position);
    const icall::QuaternionABI q = std::bit_cast<icall::QuaternionABI>(rotation);
    return InternalCall<icall::AnimationOffsetPlayable_CreateHandleInternal_Injected>()(AbiOf(&graph), &p, &q, ResultOf(&handle));
}
Vector3 AnimationOffsetPlayable::GetPosition() const
{
    icall::Vector3ABI position{};
    InternalCall<icall::AnimationOffsetPlayable_GetPositionInternal_Injected>()(AbiOf(&m_Handle), &position);
    return std::bit_cast<Vector3>(position);
}
Quaternion AnimationOffsetPlayable::GetRotation() const
{
    icall::QuaternionABI rotation{};
    InternalCall<icall::AnimationOffsetPlayable_GetRotationInternal_Injected>()(AbiOf(&m_Handle), &rotation);
    return std::bit_cast<Quaternion>(rotation);
}

AnimationRemoveScalePlayable AnimationRemoveScalePlayable::Create(Playables::PlayableGraph graph, int32_t inputCount)
{
    return AnimationRemoveScalePlayable(CreateHandle(graph, inputCount));
}
Playables::PlayableHandle AnimationRemoveScalePlayable::CreateHandle(Playables::PlayableGraph graph, int32_t inputCount)
{
    Playables::PlayableHandle handle = Playables::PlayableHandle::get_Null();
    if (!CreateHandleInternal(graph, handle))
        return Playables::PlayableHandle::get_Null();
    handle.SetInputCount(inputCount);
    return handle;
}
bool AnimationRemoveScalePlayable::CreateHandleInternal(Playables::PlayableGraph graph, Playables::PlayableHandle& handle)
{
    return InternalCall<icall::AnimationRemoveScalePlayable_CreateHandleInternal_Injected>()(AbiOf(&graph), ResultOf(&handle));
}

void AnimationPlayableOutput::ctor(Playables::PlayableOutputHandle handle)
{
    if (handle.IsValid() && handle.GetPlayableOutputType().Get() != ManagedClassTypeObject(ClassOf()))
        ThrowNew<System::InvalidCastException>(Str("Can't set handle: the output is not an AnimationPlayableOutput."));
    m_Handle = handle;
}

AnimationPlayableOutput AnimationPlayableOutput::Create(Playables::PlayableGraph graph, Ref<System::String> name, Ref<Animator> target)
{
    Playables::PlayableOutputHandle handle{};
    if (!AnimationPlayableGraphExtensions::InternalCreateAnimationOutput(graph, name, handle))
        return get_Null();
    AnimationPlayableOutput output(handle);
    output.SetTarget(target);
    return output;
}
Ref<Animator> AnimationPlayableOutput::GetTarget() const
{
    return static_cast<Animator*>(InternalCall<icall::AnimationPlayableOutput_InternalGetTarget>()(AbiOf(&m_Handle)));
}
void AnimationPlayableOutput::SetTarget(Ref<Animator> target) const
{
    InternalCall<icall::AnimationPlayableOutput_InternalSetTarget>()(AbiOf(&m_Handle), target.Get());
}

bool AnimationPlayableGraphExtensions::InternalCreateAnimationOutput(Playables::PlayableGraph& graph, Ref<System::String> name,
                                                                     Playables::PlayableOutputHandle& handle)
{
    return InternalCall<icall::AnimationPlayableGraphExtensions_InternalCreateAnimationOutput>()(AbiOf(&graph), ManagedStringRef{name.Get()},
                                                                                                  ResultOf(&handle));
}

void AnimationPlayableExtensions::SetAnimatedProperties(Playables::Playable playable, Ref<AnimationClip> clip)
{
    Playables::PlayableHandle handle = playable.GetHandle();
    SetAnimatedPropertiesInternal(handle, clip);
}
void AnimationPlayableExtensions::SetAnimatedPropertiesInternal(Playables::PlayableHandle& handle, Ref<AnimationClip> clip)
{
    InternalCall<icall::AnimationPlayableExtensions_SetAnimatedPropertiesInternal>()(AbiOf(&handle), clip.Get());
}

Playables::PlayableBinding AnimationOutputBinding::Create(Ref<System::String> name, Ref<RederEngine::Object> key)
{
    Ref<Playables::PlayableBinding::OutputFactory>& factory = StaticsOf<AnimationOutputBinding>().s_CreateAnimationOutput;
    if (factory.Get() == nullptr)
        factory = Playables::PlayableBinding::OutputFactory::Bind(&CreateAnimationOutput);
    return Playables::PlayableBinding::CreateInternal(name, key, TypeOfClass<Animator>(), factory);
}

Playables::PlayableOutput AnimationOutputBinding::CreateAnimationOutput(Playables::PlayableGraph graph, Ref<System::String> name)
{
    return AnimationPlayableOutput::op_Implicit(AnimationPlayableOutput::Create(graph, name, Ref<Animator>()));
}

REDER_CLASS_BEGIN(AnimationPlayableExtensions, "RederEngine.Animations", "AnimationPlayableExtensions")
    REDER_METHOD(SetAnimatedProperties);
    REDER_METHOD(SetAnimatedPropertiesInternal);
    REDER_INTERNAL_CALL_SITE(icall::AnimationPlayableExtensions_SetAnimatedPropertiesInternal);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimationOutputBinding, "RederEngine.Animations", "AnimationOutputBinding")
    REDER_STATICS();
    REDER_STATIC_FIELD(s_CreateAnimationOutput);
    REDER_METHOD(Create);
    REDER_METHOD(CreateAnimationOutput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimationPlayableGraphExtensions, "RederEngine.Animations", "AnimationPlayableGraphExtensions")
    REDER_METHOD(InternalCreateAnimationOutput);
REDER_CLASS_END()
} // namespace RederEngine::Animations

#define REDER_ANIMATION_PLAYABLE_FACE_METHODS \
    REDER_FIELD_ACCESS(m_Handle, kFieldPrivate);  \
    REDER_CONSTRUCTOR(void(RederEngine::Playables::PlayableHandle)); \
    REDER_METHOD(Create);                     \
    REDER_METHOD(CreateHandle);               \
    REDER_METHOD(CreateHandleInternal);       \
    REDER_METHOD(GetHandle);                  \
    REDER_METHOD(op_Implicit);                \
    REDER_METHOD(op_Explicit);                \
    REDER_METHOD(Equals)

REDER_VALUE_TYPE_BEGIN(RederEngine::Animations::AnimationClipPlayable, "RederEngine.Animations", "AnimationClipPlayable")
    REDER_ANIMATION_PLAYABLE_FACE_METHODS;
    REDER_METHOD(SetApplyFootIK);
    REDER_METHOD(SetRemoveStartOffset);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Animations::AnimationMixerPlayable, "RederEngine.Animations", "AnimationMixerPlayable")
    REDER_ANIMATION_PLAYABLE_FACE_METHODS;
    REDER_METHOD(get_Null);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Animations::AnimationLayerMixerPlayable, "RederEngine.Animations", "AnimationLayerMixerPlayable")
    REDER_ANIMATION_PLAYABLE_FACE_METHODS;
    REDER_METHOD(get_Null);
    REDER_METHOD(SetLayerMaskFromAvatarMask);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Animations::AnimationMotionXToDeltaPlayable, "RederEngine.Animations", "AnimationMotionXToDeltaPlayable")
    REDER_ANIMATION_PLAYABLE_FACE_METHODS;
    REDER_METHOD(get_Null);
    REDER_METHOD(IsAbsoluteMotion);
    REDER_METHOD(SetAbsoluteMotion);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Animations::AnimationOffsetPlayable, "RederEngine.Animations", "AnimationOffsetPlayable")
    REDER_ANIMATION_PLAYABLE_FACE_METHODS;
    REDER_METHOD(GetPosition);
    REDER_METHOD(GetRotation);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Animations::AnimationRemoveScalePlayable, "RederEngine.Animations", "AnimationRemoveScalePlayable")
    REDER_ANIMATION_PLAYABLE_FACE_METHODS;
REDER_VALUE_TYPE_END()
#undef REDER_ANIMATION_PLAYABLE_FACE_METHODS

REDER_VALUE_TYPE_BEGIN(RederEngine::Animations::AnimationPosePlayable, "RederEngine.Animations", "AnimationPosePlayable")
    REDER_FIELD_ACCESS(m_Handle, kFieldPrivate);
    REDER_CONSTRUCTOR(void(RederEngine::Playables::PlayableHandle));
    REDER_METHOD(GetHandle);
    REDER_METHOD(Equals);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Experimental::Animations::AnimationScriptPlayable, "RederEngine.Experimental.Animations", "AnimationScriptPlayable")
    REDER_FIELD_ACCESS(m_Handle, kFieldPrivate);
    REDER_CONSTRUCTOR(void(RederEngine::Playables::PlayableHandle));
    REDER_METHOD(get_Null);
    REDER_METHOD(GetHandle);
    REDER_METHOD(Equals);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Animations::AnimationPlayableOutput, "RederEngine.Animations", "AnimationPlayableOutput")
    REDER_FIELD_ACCESS(m_Handle, kFieldPrivate);
    REDER_CONSTRUCTOR(void(RederEngine::Playables::PlayableOutputHandle));
    REDER_METHOD(Create);
    REDER_METHOD(get_Null);
    REDER_METHOD(GetHandle);
    REDER_METHOD(op_Implicit);
    REDER_METHOD(op_Explicit);
    REDER_METHOD(GetTarget);
    REDER_METHOD(SetTarget);
REDER_VALUE_TYPE_END()
