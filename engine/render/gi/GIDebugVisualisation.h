// Debug views of real-time GI: one GI texture of a renderer's system shown in the corner of a
// camera's image, framed, with the renderer's lightmap charts drawn over it, and the selected
// renderer's bounds drawn in the scene. The runtime manager keeps which texture to show and calls
// these after a camera has rendered.
#pragma once
#include <cstdint>
#include "engine/core/math/AABB.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector4.h"

class Renderer;
class Texture;

// The view and frame rectangles of a texture of width × height on a screen; scale > 0 fits the
// view into the screen less a margin, scale <= 0 keeps the texture's own size.
struct GIDebugViewLayout
{
    int32_t frameX, frameY, frameWidth, frameHeight;
    int32_t viewX, viewY, viewWidth, viewHeight;
};
GIDebugViewLayout ComputeGIDebugViewLayout(int32_t width, int32_t height, int32_t screenWidth, int32_t screenHeight, float scale);

// GI texture kinds drawn with the static lightmap UVs.
bool IsBakedGITextureKind(int32_t kind);

void DrawGIDebugView(Texture* texture, Renderer* renderer, int32_t kind, float scale);
void DrawGIDebugBounds(const AABB& bounds);
void DrawRendererChartOverlay(int32_t kind, Renderer& renderer, bool highlighted);
// Both "reder_LightmapST" and "reder_DynamicLightmapST".
void SetDebugLightmapScaleOffset(const Vector4f& scaleOffset);

// Set up pass 0 of a debug material; the pass, or -1 when its shader or pass is missing.
int32_t SetGITextureViewPass(Texture* texture, int32_t kind, const Vector4f& scaleOffset, const Vector4f& decodeValues, float exposure);
int32_t SetColorPass(const ColorRGBAf& color);
int32_t SetUVsAsPositionsPass(const ColorRGBAf& color, const Vector4f& scaleOffset, bool staticUV1);
// Destroys the debug materials (made again on next use).
void CleanupGIDebugMaterials();
