// Until the host's movie player exists no movie plays: requests are kept for inspection only.
#include "platform/ios/input/FullScreenMovieRequests.h"

namespace
{
FullScreenMovieRequest s_LastFullScreenMovieRequest;
int32_t s_FullScreenMovieRequestCount = 0;
}

bool HostIsFullScreenMoviePlaying()
{
    return false;
}

void HostPlayFullScreenMovie(const char* path, const float* color, int32_t controlMode, int32_t scalingMode)
{
    s_LastFullScreenMovieRequest.path = path != nullptr ? path : "";
    for (int i = 0; i < 4; ++i)
        s_LastFullScreenMovieRequest.color[i] = color[i];
    s_LastFullScreenMovieRequest.controlMode = controlMode;
    s_LastFullScreenMovieRequest.scalingMode = scalingMode;
    ++s_FullScreenMovieRequestCount;
}

const FullScreenMovieRequest& GetLastFullScreenMovieRequest()
{
    return s_LastFullScreenMovieRequest;
}

int32_t GetFullScreenMovieRequestCount()
{
    return s_FullScreenMovieRequestCount;
}
