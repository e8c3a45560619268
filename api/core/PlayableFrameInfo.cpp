#include "api/core/PlayableFrameInfo.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_VALUE_TYPE_BEGIN(RederEngine::Playables::PlayableFrameInfo, "RederEngine.Playables", "PlayableFrameInfo")
    d.PointerFree();
    REDER_FIELD_ACCESS(m_FrameID, kFieldAssembly);
    REDER_FIELD_ACCESS(m_DeltaTime, kFieldAssembly);
    REDER_FIELD_ACCESS(m_SpeedFactor, kFieldAssembly);
    REDER_FIELD_ACCESS(m_EffectiveSpeed, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Flags, kFieldAssembly);
    REDER_METHOD(get_deltaTime);
    REDER_METHOD(get_speedFactor);
    REDER_METHOD(get_effectiveSpeed);
    REDER_METHOD(get_evaluationKind);
    REDER_METHOD(get_flagBit1);
    REDER_METHOD(get_flagBit2);
    REDER_METHOD(get_flagBit3);
    REDER_METHOD(get_effectivePlayState);
    REDER_METHOD(HasFlags);
REDER_VALUE_TYPE_END()
