// The display's CoreVideo texture caches, shared with the video player: a cache for the selected
// API, textures over pixel buffers, BGRA pixel buffers and render targets that live in the cache.
// Failures print their CoreVideo status and answer null. Main thread.
#pragma once
#include <cstdint>

// OpenGL ES: a cache on the main display's context. Metal has none on Linux.
void* CreateCVTextureCache();
void FlushCVTextureCache(void* cache);
// An RGBA texture over a BGRA image, or a one-channel half-float texture over a half image.
void* CreateTextureFromCVTextureCache(void* cache, void* image, uint32_t width, uint32_t height);
void* CreateHalfFloatTextureFromCVTextureCache(void* cache, void* image, uint32_t width, uint32_t height);
// The cache texture's API object: a GL texture name, a Metal texture, or whichever fits the API.
uint32_t GetGLTextureFromCVTextureCache(void* texture);
void* GetMetalTextureFromCVTextureCache(void* texture);
uintptr_t GetTextureFromCVTextureCache(void* texture);
void* CreatePixelBufferForCVTextureCache(uint32_t width, uint32_t height);
// A BGRA pixel buffer (through pixelBuffer) and the cache texture over it.
void* CreateReadableRTFromCVTextureCache(void* cache, uint32_t width, uint32_t height, void** pixelBuffer);
