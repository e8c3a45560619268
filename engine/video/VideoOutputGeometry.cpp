#include "engine/video/VideoOutputGeometry.h"

namespace
{
float NonZero(float value)
{
    return value == 0.0f ? 1.0f : value;
}

VideoPlacement FitHeight(float vw, float vh, float W, float H, float e)
{
    const float s = vw * H / NonZero(vh);
    return {s / W, 1.0f, (W / 2 - s / 2) / W + e / 2, 0.0f};
}

VideoPlacement FitWidth(float vw, float vh, float W, float H, float e, float E)
{
    const float s = vh * (W / NonZero(vw)) * E;
    return {E, s / H, e < 0 ? e : 0.0f, (H / 2 - s / 2) / H};
}
}

VideoPlacement ComputeVideoPlacement(int32_t aspectRatio, float vw, float vh, float W, float H, float eyeOffset)
{
    const float e = eyeOffset;
    const float E = 1.0f + (e < 0 ? -e : e);
    const float videoRatio = vw / NonZero(vh);
    const float targetRatio = (W / H) * E;
    switch (aspectRatio)
    {
        case kVideoAspectNativeSize:
            return {vw / W, vh / H, (W / 2 - vw / 2) / W + e / 2, (H / 2 - vh / 2) / H};
        case kVideoAspectFitHeight:
            return FitHeight(vw, vh, W, H, e);
        case kVideoAspectFitWidth:
            return FitWidth(vw, vh, W, H, e, E);
        case kVideoAspectContain:
            return videoRatio > targetRatio ? FitWidth(vw, vh, W, H, e, E) : FitHeight(vw, vh, W, H, e);
        case kVideoAspectCover:
            return videoRatio < targetRatio ? FitWidth(vw, vh, W, H, e, E) : FitHeight(vw, vh, W, H, e);
        case kVideoAspectFill:
            return {E, 1.0f, e < 0 ? e : 0.0f, 0.0f};
        default:
            return {};
    }
}

VideoCubeLayout ChooseVideoCubeLayout(float ratio)
{
    // Half way between the ratios of neighbouring layouts (3/4 and 1/6, 4/3 and 6).
    const float kColumnLimit = 11.0f / 24.0f;
    const float kRowLimit = 11.0f / 3.0f;
    if (ratio < 1.0f)
        return ratio > kColumnLimit ? kVideoCubeVerticalCross : kVideoCubeColumn;
    return ratio < kRowLimit ? kVideoCubeHorizontalCross : kVideoCubeRow;
}

const VideoCubeLayoutCells& GetVideoCubeLayoutCells(VideoCubeLayout layout)
{
    static const VideoCubeLayoutCells kLayouts[] = {
        {3, 4, {{2, 2}, {0, 2}, {1, 3}, {1, 1}, {1, 2}, {1, 0}}},
        {4, 3, {{2, 1}, {0, 1}, {1, 2}, {1, 0}, {1, 1}, {3, 1}}},
        {1, 6, {{0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0}}},
        {6, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
    };
    return kLayouts[layout];
}

int32_t ChooseVideoCameraStage(int32_t renderMode, float cameraAlpha, int32_t alphaLayout, int32_t renderingPath)
{
    if (renderMode == kVideoRenderCameraBackground)
        return 0;
    if (renderMode != kVideoRenderCameraForeground)
        return kVideoNoCameraStage;
    const bool blends = cameraAlpha < 1.0f || alphaLayout == 1 || alphaLayout == 3 || renderingPath == 2 || renderingPath == 3;
    return blends ? 2 : 1;
}
