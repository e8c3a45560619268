#include "api/core/AnimationCurve.h"

#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"

namespace RederEngine
{
static_assert(sizeof(Keyframe) == sizeof(icall::KeyframeABI), "keys cross to the engine as they are");

namespace
{
Ref<AnimationCurve> NewCurveFromKeys(float timeStart, float valueStart, float timeEnd, float valueEnd, bool withSlope)
{
    if (timeStart == timeEnd)
    {
        Ref<System::Array<Keyframe>> single = System::Array<Keyframe>::New(1);
        (*single)[0] = Keyframe(timeStart, valueStart);
        return New<AnimationCurve>(single);
    }
    const float slope = withSlope ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0.0f;
    Ref<System::Array<Keyframe>> keys = System::Array<Keyframe>::New(2);
    (*keys)[0] = Keyframe(timeStart, valueStart, 0.0f, slope);
    (*keys)[1] = Keyframe(timeEnd, valueEnd, slope, 0.0f);
    return New<AnimationCurve>(keys);
}
} // namespace

void AnimationCurve::ctor(Ref<System::Array<Keyframe>> keys)
{
    m_Ptr = InternalCall<icall::AnimationCurve_Internal_Create>()(keys.Get());
}

void AnimationCurve::ctor()
{
    ctor(nullptr);
}

void AnimationCurve::Finalize()
{
    try
    {
        InternalCall<icall::AnimationCurve_Internal_Destroy>()(m_Ptr);
    }
    catch (const ThrownException& thrown)
    {
        LogThrownExceptionAsError("Could not free an animation curve: ", thrown);
    }
}

float AnimationCurve::Evaluate(float time)
{
    return InternalCall<icall::AnimationCurve_Evaluate>()(this, time);
}

Ref<System::Array<Keyframe>> AnimationCurve::GetKeys()
{
    return static_cast<System::Array<Keyframe>*>(InternalCall<icall::AnimationCurve_GetKeys>()(this));
}

void AnimationCurve::SetKeys(Ref<System::Array<Keyframe>> keys)
{
    InternalCall<icall::AnimationCurve_SetKeys>()(this, keys.Get());
}

int32_t AnimationCurve::AddKey(float time, float value)
{
    return InternalCall<icall::AnimationCurve_AddKey>()(this, time, value);
}

int32_t AnimationCurve::AddKey(Keyframe key)
{
    return AddKey_Internal(key);
}

int32_t AnimationCurve::AddKey_Internal(Keyframe key)
{
    icall::KeyframeABI copy{key.time, key.value, key.inSlope, key.outSlope, key.weightedMode, key.inWeight, key.outWeight};
    return InternalCall<icall::AnimationCurve_AddKey_Internal_Injected>()(this, &copy);
}

int32_t AnimationCurve::get_length()
{
    return InternalCall<icall::AnimationCurve_get_length>()(this);
}

WrapMode AnimationCurve::get_preWrapMode()
{
    return static_cast<WrapMode>(InternalCall<icall::AnimationCurve_get_preWrapMode>()(this));
}

void AnimationCurve::set_preWrapMode(WrapMode mode)
{
    InternalCall<icall::AnimationCurve_set_preWrapMode>()(this, static_cast<int32_t>(mode));
}

WrapMode AnimationCurve::get_postWrapMode()
{
    return static_cast<WrapMode>(InternalCall<icall::AnimationCurve_get_postWrapMode>()(this));
}

void AnimationCurve::set_postWrapMode(WrapMode mode)
{
    InternalCall<icall::AnimationCurve_set_postWrapMode>()(this, static_cast<int32_t>(mode));
}

bool AnimationCurve::Internal_Equals(void* other)
{
    return InternalCall<icall::AnimationCurve_Internal_Equals>()(this, other);
}

Ref<AnimationCurve> AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    return NewCurveFromKeys(timeStart, valueStart, timeEnd, valueEnd, true);
}

Ref<AnimationCurve> AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    return NewCurveFromKeys(timeStart, valueStart, timeEnd, valueEnd, false);
}

bool AnimationCurve::Equals(System::Object* other)
{
    if (other == nullptr)
        return false;
    if (other == this)
        return true;
    if (other->GetManagedClass() != GetManagedClass())
        return false;
    return Equals(Ref<AnimationCurve>(static_cast<AnimationCurve*>(other)));
}

bool AnimationCurve::Equals(Ref<AnimationCurve> other)
{
    if (other.Get() == nullptr)
        return false;
    if (other.Get() == this || other->m_Ptr == m_Ptr)
        return true;
    return Internal_Equals(other->m_Ptr);
}

int32_t AnimationCurve::GetHashCode()
{
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(m_Ptr));
}

REDER_CLASS_BEGIN(AnimationCurve, "RederEngine", "AnimationCurve")
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
    REDER_CONSTRUCTOR(void(Ref<System::Array<Keyframe>>));
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Evaluate);
    REDER_METHOD(GetKeys);
    REDER_METHOD(get_keys);
    REDER_METHOD(SetKeys);
    REDER_METHOD(set_keys);
    REDER_METHOD_SIGNATURE(AddKey, int32_t(float, float));
    REDER_METHOD_SIGNATURE(AddKey, int32_t(Keyframe));
    REDER_METHOD(AddKey_Internal);
    REDER_METHOD(get_length);
    REDER_METHOD(get_preWrapMode);
    REDER_METHOD(set_preWrapMode);
    REDER_METHOD(get_postWrapMode);
    REDER_METHOD(set_postWrapMode);
    REDER_METHOD(Internal_Equals);
    REDER_METHOD(Linear);
    REDER_METHOD(EaseInOut);
    REDER_METHOD_SIGNATURE(Equals, bool(Ref<AnimationCurve>));
    REDER_INTERNAL_CALL_SITE(icall::AnimationCurve_Internal_Create);
    REDER_INTERNAL_CALL_SITE(icall::AnimationCurve_Internal_Destroy);
    REDER_INTERNAL_CALL_SITE(icall::AnimationCurve_Internal_Equals);
    REDER_INTERNAL_CALL_SITE(icall::AnimationCurve_Evaluate);
    REDER_INTERNAL_CALL_SITE(icall::AnimationCurve_AddKey);
    REDER_INTERNAL_CALL_SITE(icall::AnimationCurve_AddKey_Internal_Injected);
    REDER_INTERNAL_CALL_SITE(icall::AnimationCurve_get_length);
    REDER_INTERNAL_CALL_SITE(icall::AnimationCurve_SetKeys);
    REDER_INTERNAL_CALL_SITE(icall::AnimationCurve_GetKeys);
    REDER_INTERNAL_CALL_SITE(icall::AnimationCurve_get_preWrapMode);
    REDER_INTERNAL_CALL_SITE(icall::AnimationCurve_set_preWrapMode);
    REDER_INTERNAL_CALL_SITE(icall::AnimationCurve_get_postWrapMode);
    REDER_INTERNAL_CALL_SITE(icall::AnimationCurve_set_postWrapMode);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::Keyframe, "RederEngine", "Keyframe")
    d.PointerFree();
    REDER_FIELD(time);
    REDER_FIELD(value);
    REDER_FIELD(inSlope);
    REDER_FIELD(outSlope);
    REDER_FIELD(weightedMode);
    REDER_FIELD(inWeight);
    REDER_FIELD(outWeight);
    REDER_CONSTRUCTOR(void(float, float));
    REDER_CONSTRUCTOR(void(float, float, float, float));
    REDER_METHOD(set_time);
    REDER_METHOD(get_value);
    REDER_METHOD(set_value);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::WrapMode, "RederEngine", "WrapMode")
    REDER_ENUM_VALUE(Default);
    REDER_ENUM_VALUE(Once);
    REDER_ENUM_VALUE(Loop);
    REDER_ENUM_VALUE(PingPong);
    REDER_ENUM_VALUE(ClampForever);
REDER_VALUE_TYPE_END()
