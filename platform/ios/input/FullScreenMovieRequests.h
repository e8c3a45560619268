// The full-screen movie requests the host received, and the host player that plays them.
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

// The host's movie player, once it has one; requests are still counted.
struct FullScreenMoviePlayer
{
    void (*play)(const char* path, const float* color, int32_t controlMode, int32_t scalingMode) = nullptr;
    bool (*isPlaying)() = nullptr;
};
void SetFullScreenMoviePlayer(FullScreenMoviePlayer player);
