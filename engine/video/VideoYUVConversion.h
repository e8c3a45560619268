// CPU conversion of decoded 4:2:0 YCbCr frames to RGBA bytes, for frames that do not take the
// GPU path.
#pragma once
#include <cstdint>

struct VideoPlanes
{
    const uint8_t* y = nullptr;
    const uint8_t* cb = nullptr;
    const uint8_t* cr = nullptr;
    const uint8_t* alpha = nullptr;
    uint8_t* destination = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t destinationStride = 0;
    int32_t yStride = 0;
    int32_t cbStride = 0;
    int32_t crStride = 0;
    int32_t alphaStride = 0;
    bool hasAlpha = false;
    // Without a plane, alpha comes from the right half of a double-width Y plane.
    bool alphaPlanePresent = false;
};

struct VideoImageDescription
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowStride = 0;
    uint8_t* pixels = nullptr;
};

// BT.601 video range, integer arithmetic, two pixels per chroma sample.
void ConvertYUVToRGBA(VideoPlanes& planes, const VideoImageDescription& destination);
