// The full-screen movie requests the host received (it plays none yet).
#pragma once
#include <cstdint>
#include <string>
#include "engine/input/HostScreenRequests.h"

struct FullScreenMovieRequest
{
    std::string path;
    float color[4] = {};
    int32_t controlMode = 0;
    int32_t scalingMode = 0;
};

const FullScreenMovieRequest& GetLastFullScreenMovieRequest();
int32_t GetFullScreenMovieRequestCount();
