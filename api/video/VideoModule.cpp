#include "api/video/VideoModule.h"

#include "api/video/VideoClip.h"
#include "api/video/VideoPlayer.h"
#include "engine/scripting/runtime/ClassRegistration.h"

REDER_ASSEMBLY_BEGIN(RegisterRederEngineVideoModule)
    REDER_ASSEMBLY_CLASS(RederEngine::Video::VideoClip);
    REDER_ASSEMBLY_CLASS(RederEngine::Video::VideoPlayer);
    REDER_ASSEMBLY_CLASS(RederEngine::Video::VideoPlayer::VideoEventHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::Video::VideoPlayer::VideoErrorHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::Video::VideoPlayer::VideoFrameHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::Video::VideoPlayer::VideoTimeHandler);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Video::VideoSource);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Video::VideoRenderMode);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Video::VideoAspectRatio);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Video::VideoAudioOutputMode);
REDER_ASSEMBLY_END()
