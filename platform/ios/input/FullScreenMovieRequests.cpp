// Requests are kept for inspection and handed to the host's movie player when it has one.
#include "platform/ios/input/FullScreenMovieRequests.h"

namespace
{
FullScreenMovieRequest s_LastFullScreenMovieRequest;
int32_t s_FullScreenMovieRequestCount = 0;
FullScreenMoviePlayer s_MoviePlayer;
}

void SetFullScreenMoviePlayer(FullScreenMoviePlayer player)
{
    s_MoviePlayer = player;
}

bool HostIsFullScreenMoviePlaying()
{
    return s_MoviePlayer.isPlaying != nullptr && s_MoviePlayer.isPlaying();
}

void HostPlayFullScreenMovie(const char* path, const float* color, int32_t controlMode, int32_t scalingMode)
{
    s_LastFullScreenMovieRequest.path = path != nullptr ? path : "";
    for (int i = 0; i < 4; ++i)
        s_LastFullScreenMovieRequest.color[i] = color[i];
    s_LastFullScreenMovieRequest.controlMode = controlMode;
    s_LastFullScreenMovieRequest.scalingMode = scalingMode;
    ++s_FullScreenMovieRequestCount;
    if (s_MoviePlayer.play != nullptr)
        s_MoviePlayer.play(path, color, controlMode, scalingMode);
}

const FullScreenMovieRequest& GetLastFullScreenMovieRequest()
{
    return s_LastFullScreenMovieRequest;
}

int32_t GetFullScreenMovieRequestCount()
{
    return s_FullScreenMovieRequestCount;
}
