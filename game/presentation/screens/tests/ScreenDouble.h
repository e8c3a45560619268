// The engine's side of the presentation screens for game tests on the scene double: a
// video player that records its settings and reports playing when the test says so, the canvas,
// rectangle-anchor and camera-colour setters;
// sprites have no texture and no component drives a layout; canvas renderers keep their colours,
// renderers their switch, and transforms are never rotated; no picture decodes and screenshot
// requests are recorded.
#pragma once
#include <string>
#include <vector>
#include "api/core/math/Color.h"

namespace GameTests
{
struct VideoState
{
    std::string url;
    int32_t prepares = 0;
    int32_t plays = 0;
    int32_t stops = 0;
    bool playing = false;
    int32_t source = -1;
    int32_t renderMode = -1;
    int32_t aspectRatio = -1;
    int32_t audioOutputMode = -1;
    bool looping = true;
    bool playOnAwake = true;
    RederEngine::Color background{};
    std::vector<int32_t> sortingOrders;
    float scaleFactor = 0.0f;
};

struct ScreenCaptureRequest
{
    std::string fileName;
    int32_t superSize;
};
struct ScreenState
{
    std::vector<ScreenCaptureRequest> captures;
};

// Enters the calls; once, before any of them is first used.
void InstallScreenDouble();
void ResetScreenDouble();
VideoState& Video();
ScreenState& Screen();
} // namespace GameTests
