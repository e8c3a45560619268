// RederEngine.Video.VideoClip: the script face of a clip asset; scripts only pass it to players.
#pragma once
#include "api/core/Object.h"

namespace RederEngine::Video
{
class VideoClip final : public Object
{
    REDER_CLASS(VideoClip, Object);
};
} // namespace RederEngine::Video
