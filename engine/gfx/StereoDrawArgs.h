// The draw a back end hands the single-pass stereo support, which issues it once or once per eye.
#pragma once
#include <cstdint>
#include <functional>

// Encodes the draw with its instance count shifted left by the given amount (1 for both eyes in
// one instanced draw).
struct StereoDrawArgs
{
    std::function<void(uint32_t instanceShift)> encode;
};
