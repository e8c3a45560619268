#include "api/core/AnimationCurve.h"

#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

REDER_VALUE_TYPE_BEGIN(RederEngine::Keyframe, "RederEngine", "Keyframe")
    d.PointerFree();
    REDER_FIELD(time);
    REDER_FIELD(value);
    REDER_FIELD(inSlope);
    REDER_FIELD(outSlope);
    REDER_FIELD(weightedMode);
    REDER_FIELD(inWeight);
    REDER_FIELD(outWeight);
REDER_VALUE_TYPE_END()

namespace RederEngine
{
void AnimationCurve::ctor()
{
    ctor(Ref<System::Array<Keyframe>>());
}

void AnimationCurve::ctor(Ref<System::Array<Keyframe>> keys)
{
    m_Ptr = InternalCall<icall::AnimationCurve_Internal_Create>()(keys.Get());
}

void AnimationCurve::Finalize()
{
    // The finaliser thread is no managed frame: nothing may escape.
    try
    {
        InternalCall<icall::AnimationCurve_Internal_Destroy>()(m_Ptr);
    }
    catch (const ThrownException& thrown)
    {
        LogThrownExceptionAsError("Could not release a curve: ", thrown);
    }
}

REDER_CLASS_BEGIN(AnimationCurve, "RederEngine", "AnimationCurve")
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<System::Array<Keyframe>>));
    REDER_INTERNAL_CALL_SITE(icall::AnimationCurve_Internal_Create);
    REDER_INTERNAL_CALL_SITE(icall::AnimationCurve_Internal_Destroy);
REDER_CLASS_END()
} // namespace RederEngine
