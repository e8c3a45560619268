// Where a video picture lies on its target, which cube-map layout a frame has, and which camera
// stage draws it.
#pragma once
#include <cstdint>

enum VideoAspectRatio : int32_t
{
    kVideoAspectNativeSize = 0,
    kVideoAspectFitHeight = 1,
    kVideoAspectFitWidth = 2,
    kVideoAspectContain = 3,
    kVideoAspectCover = 4,
    kVideoAspectFill = 5
};

enum VideoRenderMode : int32_t
{
    kVideoRenderCameraBackground = 0,
    kVideoRenderCameraForeground = 1,
    kVideoRenderRenderTextureTarget = 2,
    kVideoRenderMaterialTexture = 3,
    kVideoRenderTextureOnly = 4,
    kVideoRenderUnassigned = 5
};

// The picture covers (x0, y0) to (x0 + sx, y0 + sy) of a target spanning 0..1.
struct VideoPlacement
{
    float sx = 0, sy = 0, x0 = 0, y0 = 0;
};

// vw, vh: the picture's size (pixel aspect applied); W, H: the target's; eyeOffset: the eye's
// projection offset (0 without stereo). An unknown mode gives an empty placement.
VideoPlacement ComputeVideoPlacement(int32_t aspectRatio, float vw, float vh, float W, float H, float eyeOffset);

enum VideoCubeLayout : int32_t
{
    kVideoCubeVerticalCross = 0,
    kVideoCubeHorizontalCross = 1,
    kVideoCubeColumn = 2,
    kVideoCubeRow = 3
};

struct VideoCubeCell
{
    int32_t column, row;
};

struct VideoCubeLayoutCells
{
    int32_t columns, rows;
    VideoCubeCell faces[6];
};

// By the frame's width / height.
VideoCubeLayout ChooseVideoCubeLayout(float ratio);
const VideoCubeLayoutCells& GetVideoCubeLayoutCells(VideoCubeLayout layout);

// Camera stages: 0 background, 1 opaque foreground, 2 blended foreground, 3 none.
constexpr int32_t kVideoNoCameraStage = 3;
// renderingPath: the camera's effective one (2, 3 deferred).
int32_t ChooseVideoCameraStage(int32_t renderMode, float cameraAlpha, int32_t alphaLayout, int32_t renderingPath);
