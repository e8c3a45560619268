// Small helpers that texture and back-end code share.
#pragma once
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"

// The largest rectangle of the source's aspect centred inside the target (integer arithmetic);
// zero when a source side is 0.
RectInt AspectFitRect(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
// Shader level x 10 (20 ... 50) that a set of shader requirement bits stands for.
int GetShaderLevel(uint32_t requirementBits);
// A bottom-up rectangle made top-down within the surface's height, for the back buffer and
// surfaces flipped like it; other surfaces keep the rectangle.
RectInt FlipRectForSurface(const RenderSurfaceBase* surface, const RectInt& rect);
// The depth-stencil graphics format for a depth-buffer format (0 none, 1 16-bit, 2 24-bit): the
// first renderable candidate, else the last candidate.
int GetSupportedDepthFormatFallback(int depthFormat);
// The texture format a texture of a given format decompresses into.
int GetDecompressionFormat(int textureFormat);
// The first mip level to keep so that the top level fits both the limit and the maximum texture
// size.
int GetMipSkipForLimit(int limit, int mipCount, int width, int height, bool keepOneMore);
