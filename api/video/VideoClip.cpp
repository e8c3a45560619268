#include "api/video/VideoClip.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine::Video
{
REDER_CLASS_BEGIN(VideoClip, "RederEngine.Video", "VideoClip")
REDER_CLASS_END()
} // namespace RederEngine::Video
