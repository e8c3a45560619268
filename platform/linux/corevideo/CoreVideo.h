// CoreVideo's pixel buffers and texture caches, as far as the player uses them, over what Linux
// has: a pixel buffer is host memory; a cache texture is a texture of the cache's GL context or
// Metal device that takes the buffer's contents when it is made and at each flush after the CPU
// wrote the buffer (nothing shares host memory with the GPU here, so the "zero copy" is a copy).
// Objects are reference counted: the creating call hands out one reference, CFRelease drops it.
#pragma once
#include <cstddef>
#include <cstdint>

using CVReturn = int32_t;
inline constexpr CVReturn kCVReturnSuccess = 0;
inline constexpr CVReturn kCVReturnError = -6660;
inline constexpr CVReturn kCVReturnInvalidArgument = -6661;
inline constexpr CVReturn kCVReturnAllocationFailed = -6662;
inline constexpr CVReturn kCVReturnUnsupported = -6663;

using OSType = uint32_t;
inline constexpr OSType kCVPixelFormatType_32BGRA = 0x42475241;              // 'BGRA'
inline constexpr OSType kCVPixelFormatType_OneComponent16Half = 0x4C303068;   // 'L00h'
// Packed 4:2:2 video; buffers of it exist, no cache texture shows them.
inline constexpr OSType kCVPixelFormatType_422YpCbCr8 = 0x32767579;           // '2vuy'
inline constexpr uint64_t kCVPixelBufferLock_ReadOnly = 1;

struct CVObject;
struct CVPixelBuffer;
struct CVOpenGLESTextureCache;
struct CVOpenGLESTexture;
struct CVMetalTextureCache;
struct CVMetalTexture;
using CFTypeRef = const void*;
using CVPixelBufferRef = CVPixelBuffer*;
using CVImageBufferRef = CVPixelBuffer*;
using CVOpenGLESTextureCacheRef = CVOpenGLESTextureCache*;
using CVOpenGLESTextureRef = CVOpenGLESTexture*;
using CVMetalTextureCacheRef = CVMetalTextureCache*;
using CVMetalTextureRef = CVMetalTexture*;

CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);

// attributes are accepted and ignored: every buffer is plain host memory.
CVReturn CVPixelBufferCreate(const void* allocator, size_t width, size_t height, OSType format, const void* attributes, CVPixelBufferRef* out);
CVPixelBufferRef CVPixelBufferRetain(CVPixelBufferRef buffer);
void CVPixelBufferRelease(CVPixelBufferRef buffer);
// Any CoreVideo buffer; a pixel buffer is the only kind here. Null is ignored.
void CVBufferRelease(CVImageBufferRef buffer);
// A lock without kCVPixelBufferLock_ReadOnly counts as a CPU write once it is unlocked.
CVReturn CVPixelBufferLockBaseAddress(CVPixelBufferRef buffer, uint64_t flags);
CVReturn CVPixelBufferUnlockBaseAddress(CVPixelBufferRef buffer, uint64_t flags);
void* CVPixelBufferGetBaseAddress(CVPixelBufferRef buffer);
size_t CVPixelBufferGetWidth(CVPixelBufferRef buffer);
size_t CVPixelBufferGetHeight(CVPixelBufferRef buffer);
size_t CVPixelBufferGetBytesPerRow(CVPixelBufferRef buffer);
OSType CVPixelBufferGetPixelFormatType(CVPixelBufferRef buffer);

// eaglContext: the context whose share group the textures live in (a host GL context).
CVReturn CVOpenGLESTextureCacheCreate(const void* allocator, const void* cacheAttributes, void* eaglContext, const void* textureAttributes,
                                      CVOpenGLESTextureCacheRef* out);
// A BGRA buffer as an RGBA texture (internal format GL_RGBA, format GL_BGRA_EXT, unsigned bytes)
// or a one-channel half-float buffer as a GL_R16F / GL_RED / half-float texture. Runs with the
// cache's context current.
CVReturn CVOpenGLESTextureCacheCreateTextureFromImage(const void* allocator, CVOpenGLESTextureCacheRef cache, CVImageBufferRef image,
                                                      const void* textureAttributes, uint32_t target, int32_t internalFormat, int32_t width,
                                                      int32_t height, uint32_t format, uint32_t type, size_t planeIndex, CVOpenGLESTextureRef* out);
uint32_t CVOpenGLESTextureGetName(CVOpenGLESTextureRef texture);
uint32_t CVOpenGLESTextureGetTarget(CVOpenGLESTextureRef texture);
// Textures whose buffers the CPU wrote since they were last filled take the new contents.
void CVOpenGLESTextureCacheFlush(CVOpenGLESTextureCacheRef cache, uint64_t options);

// metalDevice: an MTLDevice (engine/gfx/metal/MetalApi.h), retained by the cache. BGRA buffers
// only, as MTLPixelFormatBGRA8Unorm (or its sRGB form) textures.
CVReturn CVMetalTextureCacheCreate(const void* allocator, const void* cacheAttributes, void* metalDevice, const void* textureAttributes,
                                   CVMetalTextureCacheRef* out);
CVReturn CVMetalTextureCacheCreateTextureFromImage(const void* allocator, CVMetalTextureCacheRef cache, CVImageBufferRef image,
                                                   const void* textureAttributes, uint64_t pixelFormat, size_t width, size_t height,
                                                   size_t planeIndex, CVMetalTextureRef* out);
// The MTLTexture.
void* CVMetalTextureGetTexture(CVMetalTextureRef texture);
void CVMetalTextureCacheFlush(CVMetalTextureCacheRef cache, uint64_t options);

// Live objects of the stand-in, for tests that look for leaks.
int32_t CVLiveObjectCount();
