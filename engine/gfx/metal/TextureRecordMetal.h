// What the Metal back end keeps per texture ID: the texture that binds, the resolve texture of a
// multisampled render surface and the sampler settings. Records come from TextureRecordPool and
// live in the resource ID table.
// Textures are made from pixel data of every shape the engine uploads, converted or decompressed
// when the device cannot sample the format; a texture whose native pointer was handed out keeps
// that pointer valid across same-shape re-uploads (the new contents are copied into it after the
// current render pass).
#pragma once
#include <cstdint>
#include <vector>
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/gfx/metal/MetalApi.h"

class MetalCommandContext;

struct TextureRecordMetal
{
    MTLTexture* texture = nullptr;          // retained
    MTLTexture* resolveTexture = nullptr;   // retained
    // The sampler key: these six bytes, together and in this order.
    uint8_t filterMode = 0;
    uint8_t wrapU = 0, wrapV = 0, wrapW = 0;
    uint8_t anisoLevel = 0;
    uint8_t samplerFlags = 0;
    uint8_t recordFlags = 0;   // bit 0: the native pointer was handed out
};

// A copy into a handed-out texture, waiting for the end of the render pass.
struct PendingNativeCopyMetal
{
    MetalRef<MTLTexture> texture;
    TextureID id;
};

// The record of an ID, or null (an ID out of range is reported).
TextureRecordMetal* GetTextureRecordMetal(TextureID id);

// dimension: 2 2D, 3 3D, 4 cube, 5 2D array, 6 cube array (refused); depth is the 3D depth or the
// layer count; colorSpace 1 is sRGB. data holds sliceBytes per slice (levels largest first) and
// dataSize bytes in all.
void UploadTextureMetal(std::vector<PendingNativeCopyMetal>& pendingCopies, TextureID id, int dimension, int32_t format, const uint8_t* data,
                        size_t dataSize, size_t sliceBytes, int width, int height, int depth, int mipCount, int colorSpace);
// Writes a rectangle of one level (data already in the texture's format); a rectangle outside the
// level is refused with an error.
void UpdateTextureRegionMetal(TextureID id, const uint8_t* data, size_t dataSize, int mipLevel, int x, int y, int width, int height, int32_t format);
void DeleteTextureMetal(TextureID id);
void RegisterTextureMetal(TextureID id, MTLTexture* texture);
void SetResolveTextureMetal(TextureID id, MTLTexture* texture);
MTLTexture* GetNativeTexturePointerMetal(TextureID id);
void CopyPendingNativeTexturesMetal(std::vector<PendingNativeCopyMetal>& pendingCopies, MetalCommandContext& context);
// Device destruction: the handed-out textures are let go.
void ClearNativeTexturePointersMetal();
