// The main display's frames read back from the Metal device, for hosts that show or write them:
// the drawable the back buffer rendered into, once the GPU is past it.
#pragma once
#include <cstdint>
#include <vector>

class MTLTexture;

// The drawable the device's back buffer took this frame, retained for the caller; null when the
// frame never needed one.
MTLTexture* AcquireBackBufferDrawableMetal();
// The texture's pixels as RGBA8, top row first; false for a format other than 8-bit BGRA/RGBA.
bool ReadDrawableRGBA8Metal(MTLTexture* texture, std::vector<uint8_t>& rgba, uint32_t& width, uint32_t& height);
