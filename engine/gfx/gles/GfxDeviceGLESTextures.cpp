// Textures of the OpenGL ES device: records per texture ID, binding for draws, sampler
// parameters, uploads of every shape, copies, mips, plug-in interop and deletion.
#include <algorithm>
#include <cstdint>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/TextureIDs.h"
#include "engine/gfx/gles/FormatTablesGLES.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"
#include "engine/image/GraphicsFormat.h"

namespace
{
constexpr uint32_t kNoSamplerObject = 0xFFFFFFFF;

TextureID TextureIDOfPluginParams(const GfxTextureUpdateParams& params)
{
    if (params.version == 2)
    {
        const uint64_t id = static_cast<const TextureUpdateParamsV2&>(params).textureID;
        // A 64-bit ID beyond 32 bits is out of range as well; the lookup reports it.
        return TextureID(std::min<uint64_t>(id, 0xFFFFFFFFu));
    }
    return static_cast<const TextureUpdateParamsV1&>(params).textureID;
}

template <class Params>
void FillPluginParams(Params& params, const TextureGLES& texture)
{
    params.format = texture.format;
    params.width = texture.width;
    params.height = texture.height;
    params.bytesPerPixel = GetFormatDescription(texture.format).blockSize;
    params.textureData = nullptr;
}
} // namespace

TextureGLES* GfxDeviceGLES::PrepareUpload(TextureID id, GLenum target)
{
    TextureGLES* record = TextureForID(id);
    if (record == nullptr)
        return nullptr;
    if (record->name == 0)
    {
        record->name = m_Api.GenTexture();
        record->target = target;
    }
    FinishBeforeFirstUpload();
    if (record->lastWriteTime > m_State.barrierTimes[kBarrierTextureUpdate])
        m_State.pendingBarriers |= BarrierBitOfKind(kBarrierTextureUpdate);
    return record;
}

// A driver workaround: the first upload of each frame waits for the GPU.
void GfxDeviceGLES::FinishBeforeFirstUpload()
{
    if (GetGraphicsCapsGLES().finishBeforeFirstUpload && !m_State.uploadedThisFrame)
        m_Api.Submit(1);
    m_State.uploadedThisFrame = true;
}

void GfxDeviceGLES::SetTextures(int, int count, const GfxTextureBinding* bindings)
{
    for (int i = 0; i < count; ++i)
    {
        const GfxTextureBinding& binding = bindings[i];
        const TextureGLES* texture = FindTextureGLES(TextureID(binding.textureID));
        if (texture != nullptr && texture->lastWriteTime > m_State.barrierTimes[kBarrierTextureFetch])
            m_State.pendingBarriers |= BarrierBitOfKind(kBarrierTextureFetch);
        const uint32_t name = texture != nullptr ? texture->name : 0;
        const GLenum target = texture != nullptr ? texture->target : GL_TEXTURE_2D;
        SetTexture(m_State, name, target, uint32_t(binding.unit), kNoSamplerObject);
    }
}

void GfxDeviceGLES::SetTextureParams(TextureID id, const GfxSamplerParams& params)
{
    TextureGLES* texture = FindTextureGLES(id);
    if (texture == nullptr)
        return;
    const int dimension = params.dimension;
    if (dimension < kGLTexDim2D || dimension > kGLTexDimCubeArray)
        return;
    if (texture->name == 0)
    {
        texture->name = m_Api.GenTexture();
        texture->target = TextureTargetOfDimension(dimension);
    }
    SetTexture(m_State, texture->name, texture->target, 0, kNoSamplerObject);
    TextureSamplingSettings settings;
    settings.dimension = dimension;
    settings.filter = params.filter;
    settings.wrapU = params.wrapU;
    settings.wrapV = params.wrapV;
    settings.wrapW = params.wrapW;
    settings.anisotropy = params.anisoLevel;
    settings.mipBias = params.mipBias;
    settings.hasMips = texture->mipCount > 1;
    settings.compareMode = params.shadowSamplingMode;
    m_Api.SetTextureSamplerParams(texture->target, settings, 1);
}

void GfxDeviceGLES::UploadTexture2D(TextureID id, int dimension, const uint8_t* data, int size, int width, int height, int format, int mipCount,
                                    uint32_t)
{
    if (TextureGLES* record = PrepareUpload(id, TextureTargetOfDimension(dimension)))
        UploadTextureGLES(m_Api, *record, uint32_t(format), data, size_t(std::max(size, 0)), 0, width, height, 1, mipCount);
}

void GfxDeviceGLES::UploadTexture2DSubData(TextureID id, const uint8_t* data, int size, int mipLevel, int x, int y, int width, int height,
                                           uint32_t, int format)
{
    TextureGLES* record = PrepareUpload(id, GL_TEXTURE_2D);
    if (record == nullptr)
        return;
    // Regions come from scripts: one outside the level is refused before GL sees it.
    const int64_t levelWidth = std::max<int64_t>(int64_t(record->width) >> std::clamp(mipLevel, 0, 31), 1);
    const int64_t levelHeight = std::max<int64_t>(int64_t(record->height) >> std::clamp(mipLevel, 0, 31), 1);
    if (mipLevel < 0 || uint32_t(mipLevel) >= record->mipCount || x < 0 || y < 0 || x + int64_t(width) > levelWidth || y + int64_t(height) > levelHeight)
    {
        ErrorString(FormatString("Texture region (%d, %d, %d x %d) of mip %d lies outside the %u x %u texture", x, y, width, height, mipLevel,
                                 record->width, record->height).c_str());
        return;
    }
    UploadTextureRegionGLES(m_Api, record->name, uint32_t(format), data, size_t(std::max(size, 0)), mipLevel, x, y, width, height);
}

void GfxDeviceGLES::UploadTextureCube(TextureID id, const uint8_t* data, int faceSize, int size, int format, int mipCount, uint32_t)
{
    if (TextureGLES* record = PrepareUpload(id, GL_TEXTURE_CUBE_MAP))
        UploadTextureGLES(m_Api, *record, uint32_t(format), data, size_t(std::max(faceSize, 0)) * 6, size_t(std::max(faceSize, 0)), size, size, 1, mipCount);
}

void GfxDeviceGLES::UploadTexture3D(TextureID id, const uint8_t* data, int, int width, int height, int depth, int format, int mipCount, uint32_t)
{
    TextureGLES* record = PrepareUpload(id, GL_TEXTURE_3D);
    if (record == nullptr)
        return;
    // The caller hands the whole chain without its size: take the size the chain needs.
    size_t chainBytes = 0;
    for (int level = 0; level < std::max(mipCount, 1); ++level)
        chainBytes += ImageSizeGLES(uint32_t(format), std::max(width >> level, 1), std::max(height >> level, 1)) * size_t(std::max(depth >> level, 1));
    UploadTextureGLES(m_Api, *record, uint32_t(format), data, chainBytes, 0, width, height, depth, mipCount);
}

void GfxDeviceGLES::UploadTexture2DArray(TextureID id, const uint8_t* data, int elementSize, int width, int height, int depth, int format,
                                         int mipCount, uint32_t)
{
    if (TextureGLES* record = PrepareUpload(id, GL_TEXTURE_2D_ARRAY))
        UploadTextureGLES(m_Api, *record, uint32_t(format), data, size_t(std::max(elementSize, 0)) * size_t(std::max(depth, 0)),
                          size_t(std::max(elementSize, 0)), width, height, depth, mipCount);
}

void GfxDeviceGLES::UploadTextureCubeArray(TextureID id, const uint8_t* data, int elementSize, int width, int count, int format, int mipCount,
                                           uint32_t)
{
    if (TextureGLES* record = PrepareUpload(id, GL_TEXTURE_CUBE_MAP_ARRAY))
    {
        const int faces = 6 * std::max(count, 0);
        UploadTextureGLES(m_Api, *record, uint32_t(format), data, size_t(std::max(elementSize, 0)) * size_t(faces), size_t(std::max(elementSize, 0)),
                          width, width, faces, mipCount);
    }
}

void GfxDeviceGLES::SetTextureName(TextureID id, const char* name)
{
    const TextureGLES* texture = id != 0 ? FindTextureGLES(id) : nullptr;
    if (texture != nullptr && texture->name != 0 && name != nullptr)
        m_Api.SetObjectLabel(7, texture->name, name);   // a texture label
}

void GfxDeviceGLES::DeleteTexture(TextureID id)
{
    DeleteTextureGLES(m_Api, id);
}

void GfxDeviceGLES::RegisterNativeTexture(TextureID id, void* nativeTexture)
{
    TextureGLES* texture = TextureForID(id);
    if (texture == nullptr)
        return;
    texture->name = uint32_t(reinterpret_cast<uintptr_t>(nativeTexture));
    texture->target = m_Api.GetTextureTarget(kGLTexDim2D, texture->name);
}

void GfxDeviceGLES::UnregisterNativeTexture(TextureID id)
{
    TextureGLES* texture = FindTextureGLES(id);
    if (texture == nullptr)
        return;
    // The plug-in owns the GL texture: it is unbound, not deleted.
    ForgetTexture(m_State, texture->name);
    m_Api.UnbindTextureEverywhere(texture->name);
    ForgetTextureRecord(id);
}

void* GfxDeviceGLES::GetNativeTexturePointer(TextureID id)
{
    const TextureGLES* texture = FindTextureGLES(id);
    return texture != nullptr ? reinterpret_cast<void*>(uintptr_t(texture->name)) : nullptr;
}

void GfxDeviceGLES::GenerateMips(RenderSurfaceBase* surface)
{
    const TextureGLES* texture = surface != nullptr && surface->textureID != 0 ? FindTextureGLES(surface->textureID) : nullptr;
    if (texture != nullptr && texture->name != 0)
        m_Api.GenerateMipmaps(texture->name, texture->target);
}

bool GfxDeviceGLES::CheckCopy(const TextureGLES* source, const TextureGLES* destination)
{
    if (source == nullptr || source->name == 0)
    {
        ErrorString("Graphics.CopyTexture could not find source GL texture object. Maybe it is a RenderTexture that is not created yet?");
        return false;
    }
    if (destination == nullptr || destination->name == 0)
    {
        ErrorString("Graphics.CopyTexture could not find destination GL texture object. Maybe it is a RenderTexture that is not created yet?");
        return false;
    }
    const int sourceBlock = GetFormatDescription(source->format).blockSize;
    const int destinationBlock = GetFormatDescription(destination->format).blockSize;
    if (sourceBlock != destinationBlock)
    {
        const FormatTablesGLES& tables = m_Api.GetFormatTables();
        ErrorString(FormatString("Graphics.CopyTexture can only copy between same texture format groups (OpenGL internal formats: src=%i, blockSize=%i ; dst=%i, blockSize=%i)",
                                 int(tables.GetTextureFormat(source->format).internalFormat), sourceBlock,
                                 int(tables.GetTextureFormat(destination->format).internalFormat), destinationBlock).c_str());
        return false;
    }
    return true;
}

void GfxDeviceGLES::CopyTexture(TextureID sourceID, TextureID destinationID)
{
    const TextureGLES* source = FindTextureGLES(sourceID);
    const TextureGLES* destination = FindTextureGLES(destinationID);
    if (!CheckCopy(source, destination))
        return;
    const bool volume = source->target == GL_TEXTURE_3D;
    const int elements = volume ? 1 : int(source->depth);
    const int depth = volume ? int(source->depth) : 1;
    m_Api.CopyTextureImage(GLTextureRegion{source->name, source->target}, GLTextureRegion{destination->name, destination->target}, elements,
                           int(source->mipCount), int(source->width), int(source->height), depth);
}

void GfxDeviceGLES::CopyTextureElement(TextureID sourceID, int sourceElement, int sourceMip, TextureID destinationID, int destinationElement,
                                       int destinationMip)
{
    const TextureGLES* source = FindTextureGLES(sourceID);
    const TextureGLES* destination = FindTextureGLES(destinationID);
    if (!CheckCopy(source, destination))
        return;
    const int mip = std::clamp(sourceMip, 0, 31);
    const int width = std::max(int(source->width) >> mip, 1);
    const int height = std::max(int(source->height) >> mip, 1);
    const int depth = source->target == GL_TEXTURE_3D ? std::max(int(source->depth) >> mip, 1) : 1;
    m_Api.CopyTextureImage(GLTextureRegion{source->name, source->target, sourceElement, sourceMip},
                           GLTextureRegion{destination->name, destination->target, destinationElement, destinationMip}, 1, 1, width, height, depth);
}

void GfxDeviceGLES::CopyTextureRegion(TextureID sourceID, int sourceElement, int sourceMip, int sourceX, int sourceY, int width, int height,
                                      TextureID destinationID, int destinationElement, int destinationMip, int destinationX, int destinationY)
{
    const TextureGLES* source = FindTextureGLES(sourceID);
    const TextureGLES* destination = FindTextureGLES(destinationID);
    if (!CheckCopy(source, destination))
        return;
    m_Api.CopyTextureImage(GLTextureRegion{source->name, source->target, sourceElement, sourceMip, sourceX, sourceY},
                           GLTextureRegion{destination->name, destination->target, destinationElement, destinationMip, destinationX, destinationY}, 1, 1,
                           width, height, 1);
}

void GfxDeviceGLES::IssuePluginCustomTextureUpdate(GfxTextureUpdateCallback callback, GfxTextureUpdateParams* params)
{
    if (callback == nullptr || params == nullptr || (params->version != 1 && params->version != 2))
    {
        ErrorString("IssuePluginCustomTextureUpdate: unknown texture update parameters");
        return;
    }
    const TextureID id = TextureIDOfPluginParams(*params);
    const TextureGLES* texture = FindTextureGLES(id);
    if (texture == nullptr)
        return;
    const bool second = params->version == 2;
    void* data = nullptr;
    if (second)
    {
        auto& v2 = static_cast<TextureUpdateParamsV2&>(*params);
        FillPluginParams(v2, *texture);
        callback(9, params);
        data = v2.textureData;
    }
    else
    {
        auto& v1 = static_cast<TextureUpdateParamsV1&>(*params);
        FillPluginParams(v1, *texture);
        callback(7, params);
        data = v1.textureData;
    }
    if (data != nullptr)
        UploadTextureRegionGLES(m_Api, texture->name, texture->format, static_cast<const uint8_t*>(data),
                                ImageSizeGLES(texture->format, int(texture->width), int(texture->height)), 0, 0, 0, int(texture->width), int(texture->height));
    callback(second ? 10 : 8, params);
}
