#include "api/core/AnimationCurve.h"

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
REDER_CLASS_BEGIN(AnimationCurve, "RederEngine", "AnimationCurve")
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
REDER_CLASS_END()
} // namespace RederEngine
