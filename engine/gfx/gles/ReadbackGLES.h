// Pixels moved out of render targets on OpenGL ES: multisampled colour resolved into
// single-sampled surfaces, rectangles of the bound target grabbed into textures, and rectangles
// read back into CPU images with format conversion. Each takes the cheapest path the GL allows;
// a multisampled source that must be resolved first goes through a temporary surface made and
// destroyed within the operation.
#pragma once
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"

class GfxDeviceGLES;
class ImageReference;

// A back buffer's format follows the device's defaults (sRGB flag 0x4 or not); other surfaces
// keep their own.
uint32_t EffectiveSurfaceFormatGLES(const RenderSurfaceBase& surface);
// Whether a grab or read from the source needs a single-sampled copy first (destination may be
// null).
bool NeedsResolvedCopy(GfxDeviceGLES& device, const RenderSurfaceBase& source, const RenderSurfaceBase* destination);
// Resolves the source into the destination, layer by layer for arrays.
void ResolveColorSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceBase& destination, RenderSurfaceBase& source);
// Copies the depth of the bound target into a depth surface (needs framebuffer blits).
void CopyDepthIntoSurface(GfxDeviceGLES& device, RenderSurfaceBase& depth);
// Copies the rectangle at (x, y) of the bound colour target into the destination's texture at (0, 0).
void GrabIntoTextureGLES(GfxDeviceGLES& device, RenderSurfaceBase& destination, int x, int y, int width, int height);
// Reads the rectangle at (x, y) of the bound colour target into the image at (destinationX,
// destinationY). False, with an error, when nothing can be read: no colour target, or a rectangle
// outside the target or the image.
bool ReadPixelsGLES(GfxDeviceGLES& device, ImageReference& image, int x, int y, int width, int height, int destinationX, int destinationY);
