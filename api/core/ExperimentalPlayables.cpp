#include "api/core/ExperimentalPlayables.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_VALUE_TYPE_BEGIN(RederEngine::Experimental::Playables::CameraPlayable, "RederEngine.Experimental.Playables", "CameraPlayable")
    REDER_FIELD_ACCESS(m_Handle, kFieldPrivate);
    REDER_METHOD(Equals);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Experimental::Playables::MaterialEffectPlayable, "RederEngine.Experimental.Playables", "MaterialEffectPlayable")
    REDER_FIELD_ACCESS(m_Handle, kFieldPrivate);
    REDER_METHOD(Equals);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Experimental::Playables::TextureMixerPlayable, "RederEngine.Experimental.Playables", "TextureMixerPlayable")
    REDER_FIELD_ACCESS(m_Handle, kFieldPrivate);
    REDER_METHOD(Equals);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Experimental::Playables::TexturePlayableOutput, "RederEngine.Experimental.Playables", "TexturePlayableOutput")
    REDER_FIELD_ACCESS(m_Handle, kFieldPrivate);
REDER_VALUE_TYPE_END()
