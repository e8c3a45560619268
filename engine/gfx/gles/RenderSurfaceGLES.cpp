#include "engine/gfx/gles/RenderSurfaceGLES.h"
#include <algorithm>
#include <map>
#include <unordered_set>
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/TextureIDs.h"
#include "engine/gfx/gles/ApiGLES.h"
#include "engine/gfx/gles/DeviceStateGLES.h"
#include "engine/gfx/gles/FormatTablesGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/image/GraphicsFormat.h"

namespace
{
constexpr uint32_t kStencilRenderbufferFormat = 95;

struct SparseTextureGLES
{
    uint32_t width, height;
    uint32_t tileWidth, tileHeight;
    uint32_t sparseLevels;
    uint32_t format;
};
std::map<TextureID, SparseTextureGLES>& SparseTextures()
{
    static std::map<TextureID, SparseTextureGLES> s_SparseTextures;
    return s_SparseTextures;
}

// Binds a texture on unit 0 without a sampler object, through the device's unit record when the
// device exists so that its draws see the change.
void BindOnUnitZero(ApiGLESImpl& api, uint32_t name, GLenum target)
{
    if (api.deviceState != nullptr)
        SetTexture(*api.deviceState, name, target, 0, 0xFFFFFFFF);
    else
        api.BindTextureOnUnit(0, name, target);
}

// The IDs whose records the device made: what is left of them goes with the device.
std::unordered_set<TextureID>& RecordIDs()
{
    static std::unordered_set<TextureID> s_RecordIDs;
    return s_RecordIDs;
}

void StoreTextureRecord(TextureID id, TextureGLES* record)
{
    UpdateResource(id, record);
    RecordIDs().insert(id);
}

void EraseTextureRecord(TextureID id, TextureGLES* record)
{
    UpdateResource(id, nullptr);
    RecordIDs().erase(id);
    REDER_DELETE(record, kMemGfxDevice);
}

TextureGLES* NewTextureRecord(TextureID id)
{
    TextureGLES* record = REDER_NEW(TextureGLES, kMemGfxDevice)();
    StoreTextureRecord(id, record);
    return record;
}

GLenum SurfaceTextureTarget(const RenderSurfaceGLES& surface)
{
    const bool multisampleArray = surface.dimension == kGLTexDim2DArray && surface.samples >= 2 && !GetGraphicsCapsGLES().hasMultiviewMSAA;
    if ((surface.flags & kSurfaceMultisampleTexture) || multisampleArray)
    {
        if (surface.dimension == kGLTexDim2D)
            return GL_TEXTURE_2D_MULTISAMPLE;
        if (surface.dimension == kGLTexDim2DArray)
            return GL_TEXTURE_2D_MULTISAMPLE_ARRAY;
    }
    return TextureTargetOfDimension(surface.dimension);
}

// The surface's texture record, named now when the surface renders into a texture.
TextureGLES* TextureRecordForSurface(ApiGLESImpl& api, const RenderSurfaceGLES& surface)
{
    TextureGLES* record = surface.textureID != 0 ? FindTextureGLES(surface.textureID) : nullptr;
    if (surface.textureID == 0 || surface.renderbuffer != 0)
        return record;
    if (record == nullptr)
    {
        if (surface.textureID > kMaxTextureResourceID)
            return nullptr;
        record = NewTextureRecord(surface.textureID);
    }
    if (record->name == 0)
    {
        record->name = api.GenTexture();
        record->target = SurfaceTextureTarget(surface);
    }
    return record;
}

void PrepareSurfaceGLES(ApiGLESImpl& api, RenderSurfaceGLES& surface, uint32_t format)
{
    surface.format = format;
    surface.refCount = REDER_NEW(std::atomic<int32_t>, kMemGfxDevice)(1);
    surface.samples = uint8_t(std::min<int>(surface.samples, std::max(GetGraphicsCapsGLES().maxSamples, 1)));
    if (TextureGLES* record = TextureRecordForSurface(api, surface))
        record->format = format;
}

void CreateSurfaceStorageGLES(ApiGLESImpl& api, RenderSurfaceGLES& surface)
{
    TextureGLES* record = surface.textureID != 0 ? FindTextureGLES(surface.textureID) : nullptr;
    if (record != nullptr)
        record->internalFormat = api.GetFormatTables().GetTextureFormat(surface.format).internalFormat;
    if (record != nullptr && record->name != 0)
    {
        BindOnUnitZero(api, record->name, record->target);
        const int mips = (surface.flags & kSurfaceMipmapped) ? MipCountForSize(surface.width, surface.height, surface.dimension == kGLTexDim3D ? surface.depth : 1) : 1;
        api.CreateTextureStorage(record->name, record->target, surface.format, mips, surface.samples, surface.width, surface.height, surface.depth);
        record->width = surface.width;
        record->height = surface.height;
        record->depth = surface.dimension == kGLTexDimCube ? 6 : std::max<uint32_t>(surface.depth, 1);
        record->mipCount = uint32_t(mips);
        if (surface.dimension == kGLTexDim2D)
        {
            TextureSamplingSettings settings;
            settings.filter = 1;
            settings.wrapU = settings.wrapV = settings.wrapW = 1;
            settings.compareMode = 2;
            api.SetTextureSamplerParams(record->target, settings, 1);
        }
        return;
    }
    if (surface.renderbuffer == 0)
        surface.renderbuffer = api.CreateRenderbuffer(surface.samples, surface.format, surface.width, surface.height);
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    const bool depthOrStencil = HasFormatFlag(surface.format, kFormatDepth) || HasFormatFlag(surface.format, kFormatStencil);
    if (surface.stencilRenderbuffer == 0 && !gles.adrenoES2Workaround && !gles.hasPackedDepthStencil && depthOrStencil)
        surface.stencilRenderbuffer = api.CreateRenderbuffer(surface.samples, kStencilRenderbufferFormat, surface.width, surface.height);
}

size_t UploadLevelBytes(uint32_t format, int width, int height, int depth)
{
    return ImageSizeGLES(format, width, height) * size_t(depth);
}

// The CPU converters work between texture formats: a format without one cannot be converted.
bool CanConvertOnCPU(uint32_t from, uint32_t to)
{
    return GetTextureFormat(from) != 0 && GetTextureFormat(to) != 0;
}

// Converts the depth slices of one level into the buffer. A compressed source the decoders do
// not know leaves the buffer cleared (black) rather than holding the previous level's pixels.
void ConvertLevel(uint32_t from, const uint8_t* source, uint32_t to, std::vector<uint8_t>& buffer, int width, int height, int depth)
{
    const size_t sourceSlice = ImageSizeGLES(from, width, height), destinationSlice = ImageSizeGLES(to, width, height);
    if (IsCompressedFormat(from))
        std::fill(buffer.begin(), buffer.begin() + std::ptrdiff_t(destinationSlice * size_t(depth)), uint8_t(0));
    for (int z = 0; z < depth; ++z)
        ConvertImage(from, source + sourceSlice * size_t(z), to, buffer.data() + destinationSlice * size_t(z), width, height, 1);
}

// Each element's chain in turn, converted level by level into the buffer when one is given.
size_t UploadTextureLevels(ApiGLESImpl& api, uint32_t name, GLenum target, int elements, uint32_t format, const uint8_t* data, size_t stride,
                           uint32_t usable, int width, int height, int depth, int levels, std::vector<uint8_t>* buffer)
{
    size_t uploaded = 0;
    for (int element = 0; element < elements; ++element)
    {
        const uint8_t* source = data + stride * size_t(element);
        for (int level = 0; level < levels; ++level)
        {
            const int w = std::max(width >> level, 1), h = std::max(height >> level, 1), d = std::max(depth >> level, 1);
            const uint8_t* pixels = source;
            if (buffer != nullptr)
            {
                ConvertLevel(format, source, usable, *buffer, w, h, d);
                pixels = buffer->data();
            }
            const size_t bytes = UploadLevelBytes(usable, w, h, d);
            api.UploadTextureImage(name, target, element, usable, level, w, h, d, int(bytes), pixels);
            source += UploadLevelBytes(format, w, h, d);
            uploaded += bytes;
        }
    }
    return uploaded;
}
} // namespace

size_t ImageSizeGLES(uint32_t format, int width, int height)
{
    const FormatDescription& d = GetFormatDescription(format);
    const size_t blocksX = (size_t(std::max(width, 0)) + d.blockWidth - 1) / std::max<size_t>(d.blockWidth, 1);
    const size_t blocksY = (size_t(std::max(height, 0)) + d.blockHeight - 1) / std::max<size_t>(d.blockHeight, 1);
    return blocksX * blocksY * d.blockSize;
}

TextureGLES* FindTextureGLES(TextureID id)
{
    return static_cast<TextureGLES*>(GetResource(id));
}

TextureGLES* TextureForID(TextureID id)
{
    if (TextureGLES* record = FindTextureGLES(id))
        return record;
    return id <= kMaxTextureResourceID ? NewTextureRecord(id) : nullptr;
}

void ForgetTextureRecord(TextureID id)
{
    TextureGLES* record = FindTextureGLES(id);
    if (record != nullptr)
        EraseTextureRecord(id, record);
}

void ReleaseTextureRecordsGLES()
{
    for (TextureID id : std::vector<TextureID>(RecordIDs().begin(), RecordIDs().end()))
        if (TextureGLES* record = FindTextureGLES(id))
            EraseTextureRecord(id, record);
    RecordIDs().clear();
}

void DeleteTextureGLES(ApiGLESImpl& api, TextureID id)
{
    TextureGLES* texture = FindTextureGLES(id);
    if (texture == nullptr)
        return;
    ForgetSparseTexture(id);
    if (api.deviceState != nullptr)
        ForgetTexture(*api.deviceState, texture->name);
    api.DeleteTexture(texture->name);
    api.DeleteTexture(texture->imageViewName);
    EraseTextureRecord(id, texture);
}

TextureGLES* TextureForIDWithTarget(ApiGLESImpl& api, GLenum target, TextureID id)
{
    TextureGLES* record = TextureForID(id);
    if (record != nullptr && record->name == 0)
    {
        record->name = api.GenTexture();
        record->target = target;
    }
    return record;
}

void CreateColorSurfaceGLES(ApiGLESImpl& api, RenderSurfaceGLES& surface, uint32_t format)
{
    PrepareSurfaceGLES(api, surface, format);
    if (!SurfaceHasNoBuffer(surface))
        CreateSurfaceStorageGLES(api, surface);
}

void CreateDepthSurfaceGLES(ApiGLESImpl& api, RenderSurfaceGLES& surface, uint32_t format)
{
    PrepareSurfaceGLES(api, surface, format);
    if (SurfaceHasNoBuffer(surface))
        return;
    CreateSurfaceStorageGLES(api, surface);
    const TextureGLES* record = surface.textureID != 0 ? FindTextureGLES(surface.textureID) : nullptr;
    if (record != nullptr && record->name != 0 && (surface.flags & kSurfaceDepthCompare) && surface.samples <= 1)
    {
        api.gl.glTexParameteri(record->target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        api.gl.glTexParameteri(record->target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
}

void ShareTextureRecord(TextureID sourceID, TextureID destinationID)
{
    const TextureGLES* source = FindTextureGLES(sourceID);
    if (source == nullptr || destinationID > kMaxTextureResourceID || destinationID == sourceID)
        return;
    if (TextureGLES* old = FindTextureGLES(destinationID))
        EraseTextureRecord(destinationID, old);
    StoreTextureRecord(destinationID, REDER_NEW(TextureGLES, kMemGfxDevice)(*source));
}

void RegisterSurfaceTextureGLES(RenderSurfaceGLES& surface, TextureID sourceID)
{
    if (surface.refCount != nullptr)
        surface.refCount->fetch_add(1);
    if (sourceID != 0)
        ShareTextureRecord(sourceID, surface.textureID);
}

void ReleaseSurfaceGLES(ApiGLESImpl& api, RenderSurfaceGLES& surface)
{
    if (surface.refCount == nullptr)
        return;
    const int32_t before = surface.refCount->fetch_sub(1);
    if (before > 1)
    {
        // Other records still use the GL objects; only this record's private copy goes.
        if (surface.textureID != 0)
            ForgetTextureRecord(surface.textureID);
        surface.refCount = nullptr;
        return;
    }
    REDER_DELETE(surface.refCount, kMemGfxDevice);
    surface.refCount = nullptr;
    if (surface.textureID != 0)
        DeleteTextureGLES(api, surface.textureID);
    api.DeleteRenderbuffer(surface.renderbuffer);
    api.DeleteRenderbuffer(surface.stencilRenderbuffer);
}

TextureID RegisterHostTextureGLES(GfxDevice& device, RenderSurfaceGLES* surface, uint32_t glName)
{
    TextureID id = surface != nullptr ? surface->textureID : 0;
    if (glName != 0 && id == 0)
        id = device.CreateTextureIDAndRemember();
    if (id == 0)
        return 0;
    TextureGLES* record = TextureForID(id);
    if (record == nullptr)
        return 0;
    record->name = glName;
    record->format = surface != nullptr ? surface->format : 8;
    record->width = surface != nullptr ? surface->width : 1;
    record->height = surface != nullptr ? surface->height : 1;
    record->depth = 1;
    record->mipCount = 1;
    return id;
}

void MakeStoragelessSurfaceGLES(RenderSurfaceGLES& surface, const HostSurfaceSizeGLES& size)
{
    surface.width = surface.scaledWidth = uint16_t(size.width);
    surface.height = surface.scaledHeight = uint16_t(size.height);
    surface.backBuffer = size.backBuffer;
    surface.flags = kSurfaceNoBuffer;
    if (surface.refCount == nullptr)
        surface.refCount = REDER_NEW(std::atomic<int32_t>, kMemGfxDevice)(1);
}

RenderSurfaceGLES* CreateStoragelessSurfaceGLES(GfxDevice& device, bool color, const HostSurfaceSizeGLES& size)
{
    RenderSurfaceGLES* surface = static_cast<RenderSurfaceGLES*>(device.AllocRenderSurface(color));
    MakeStoragelessSurfaceGLES(*surface, size);
    return surface;
}

RenderSurfaceGLES* CreateHostSurfaceGLES(GfxDevice& device, ApiGLESImpl& api, RenderSurfaceGLES* surface, bool color, int dimension, TextureID id,
                                         uint32_t renderbuffer, uint32_t format, uint32_t flags, const HostSurfaceSizeGLES& size)
{
    if (flags & kSurfaceNoBuffer)
    {
        if (surface == nullptr)
            surface = static_cast<RenderSurfaceGLES*>(device.AllocRenderSurface(color));
        MakeStoragelessSurfaceGLES(*surface, size);
        return surface;
    }
    const bool allocatedHere = surface == nullptr;
    if (allocatedHere)
        surface = static_cast<RenderSurfaceGLES*>(device.AllocRenderSurface(color));
    surface->textureID = id;
    surface->width = surface->scaledWidth = uint16_t(size.width);
    surface->height = surface->scaledHeight = uint16_t(size.height);
    surface->depth = uint16_t(size.depth);
    surface->samples = uint8_t(std::min<uint32_t>(size.samples, 255));
    surface->flags = flags;
    surface->dimension = dimension;
    surface->backBuffer = size.backBuffer;
    if (flags & kSurfaceTransient)
    {
        surface->loadAction = kLoadActionDontCare;
        surface->storeAction = kStoreActionDontCare;
    }
    if (flags & kSurfaceMipmapped)
        surface->mipCount = uint8_t(MipCountForSize(surface->width, surface->height, dimension == kGLTexDim3D ? surface->depth : 1));
    if (surface->refCount == nullptr)
        surface->refCount = REDER_NEW(std::atomic<int32_t>, kMemGfxDevice)(1);
    surface->samples = uint8_t(std::min<int>(surface->samples, std::max(GetGraphicsCapsGLES().maxSamples, 1)));
    surface->renderbuffer = renderbuffer;
    surface->format = format;
    surface->stencilRenderbuffer = 0;
    if (TextureGLES* record = TextureRecordForSurface(api, *surface))
    {
        record->format = format;
        record->width = allocatedHere ? 1 : surface->width;
        record->height = allocatedHere ? 1 : surface->height;
        record->depth = 1;
        record->mipCount = 1;
    }
    return surface;
}

RenderSurfaceGLES* CreateHostSurfaceFromGLFormat(GfxDevice& device, ApiGLESImpl& api, RenderSurfaceGLES* surface, bool color, int dimension, TextureID id,
                                                 uint32_t renderbuffer, GLenum internalFormat, uint32_t flags, const HostSurfaceSizeGLES& size)
{
    return CreateHostSurfaceGLES(device, api, surface, color, dimension, id, renderbuffer, GraphicsFormatFromGLInternalFormat(internalFormat), flags, size);
}

size_t UploadTextureGLES(ApiGLESImpl& api, TextureGLES& record, uint32_t format, const uint8_t* data, size_t dataSize, size_t elementBytes,
                         int width, int height, int depth, int mipCount)
{
    const int dimension = DimensionOfTarget(record.target);
    BindOnUnitZero(api, record.name, record.target);
    const uint32_t usable = uint32_t(GetGraphicsCaps().FindSupportedFormatInChain(int(format), kUsageSample));
    if (usable == 0)
    {
        ErrorString(FormatString("Texture upload skipped: no format the GPU can sample for %s", GetFormatDescription(format).displayName).c_str());
        return 0;
    }
    const FormatDescription& description = GetFormatDescription(format);
    const bool packed16 = description.blockSize == 2 && description.colorComponents + description.alphaComponents >= 3 && format <= 140;
    if (usable == format && GetGraphicsCapsGLES().hasTextureSwizzle && !packed16)
        api.SetTextureSwizzle(record.target, description.swizzle[0], description.swizzle[1], description.swizzle[2], description.swizzle[3]);
    record.format = usable;
    record.width = uint32_t(width);
    record.height = uint32_t(height);
    record.depth = uint32_t(depth);
    const bool convert = usable != format;
    if (convert && IsCompressedFormat(format))
        LogDecompressingFormat(format);
    if (convert && !CanConvertOnCPU(format, usable))
    {
        ErrorString(FormatString("Texture upload skipped: %s cannot be converted to %s on the CPU", description.displayName,
                                 GetFormatDescription(usable).displayName).c_str());
        return 0;
    }
    int levels = std::max(mipCount, 1);
    if (dimension == kGLTexDim2DArray || dimension == kGLTexDimCubeArray || (api.GetFormatTables().GetTextureFormat(usable).flags & kGLFormatStorage))
        levels = api.CreateTextureStorage(record.name, record.target, usable, levels, 1, width, height, depth);
    record.mipCount = uint32_t(levels);
    if (dimension == kGLTexDimCube)
        record.depth = 6;

    int elements = 1;
    int elementDepth = depth;
    if (dimension == kGLTexDim2DArray || dimension == kGLTexDimCubeArray)
    {
        elements = depth;
        elementDepth = 1;
    }
    else if (dimension == kGLTexDimCube)
    {
        elements = 6;
    }
    // The data must hold every element's levels before anything reaches GL.
    size_t chainBytes = 0;
    for (int level = 0; level < levels; ++level)
        chainBytes += UploadLevelBytes(format, std::max(width >> level, 1), std::max(height >> level, 1), std::max(elementDepth >> level, 1));
    const size_t stride = elements > 1 ? elementBytes : chainBytes;
    if (data == nullptr || stride < chainBytes || dataSize / size_t(elements) < stride)
    {
        ErrorString(FormatString("Texture upload skipped: %zu bytes given for %d element(s) of %zu bytes", dataSize, elements, chainBytes).c_str());
        return 0;
    }
    if (!convert)
        return UploadTextureLevels(api, record.name, record.target, elements, format, data, stride, usable, width, height, elementDepth, levels, nullptr);
    // One level 0 of one element in the usable format holds every converted level in turn.
    std::vector<uint8_t> converted(UploadLevelBytes(usable, width, height, elementDepth));
    return UploadTextureLevels(api, record.name, record.target, elements, format, data, stride, usable, width, height, elementDepth, levels, &converted);
}

void UploadTextureRegionGLES(ApiGLESImpl& api, uint32_t name, uint32_t format, const uint8_t* data, size_t dataSize, int level, int x, int y,
                             int width, int height)
{
    BindOnUnitZero(api, name, GL_TEXTURE_2D);
    const uint32_t usable = uint32_t(GetGraphicsCaps().FindSupportedFormatInChain(int(format), kUsageSample));
    const size_t bytes = ImageSizeGLES(format, width, height);
    if (usable == 0 || (usable != format && !CanConvertOnCPU(format, usable)) || data == nullptr || dataSize < bytes || width <= 0 || height <= 0)
    {
        ErrorString(FormatString("Texture region upload skipped: %zu bytes of %s given for %dx%d", dataSize, GetFormatDescription(format).displayName,
                                 width, height).c_str());
        return;
    }
    if (usable == format)
    {
        api.UploadTextureRegion(name, GL_TEXTURE_2D, format, level, x, y, 0, width, height, 1, int(bytes), data);
        return;
    }
    std::vector<uint8_t> converted(ImageSizeGLES(usable, width, height));
    ConvertLevel(format, data, usable, converted, width, height, 1);
    api.UploadTextureRegion(name, GL_TEXTURE_2D, usable, level, x, y, 0, width, height, 1, int(converted.size()), converted.data());
}

SparseTileSizeGLES CreateSparseTextureGLES(ApiGLESImpl& api, TextureID id, int width, int height, uint32_t format, int mipCount)
{
    ForgetSparseTexture(id);
    TextureGLES* record = TextureForIDWithTarget(api, GL_TEXTURE_2D, id);
    if (record == nullptr)
        return {};
    record->format = format;
    record->width = uint32_t(width);
    record->height = uint32_t(height);
    record->depth = 1;
    record->mipCount = uint32_t(mipCount);
    BindOnUnitZero(api, record->name, record->target);
    int tileWidth = 1, tileHeight = 1, sparseLevels = 0;
    if (!api.CreateSparseTexture(GL_TEXTURE_2D, format, mipCount, width, height, tileWidth, tileHeight, sparseLevels))
        return {};
    SparseTextures()[id] = SparseTextureGLES{uint32_t(width), uint32_t(height), uint32_t(tileWidth), uint32_t(tileHeight), uint32_t(sparseLevels), format};
    return SparseTileSizeGLES{uint32_t(tileWidth), uint32_t(tileHeight)};
}

void UpdateSparseTextureTileGLES(ApiGLESImpl& api, TextureID id, int tileX, int tileY, int level, const uint8_t* data)
{
    const auto found = SparseTextures().find(id);
    if (found == SparseTextures().end())
        return;
    const SparseTextureGLES& sparse = found->second;
    TextureGLES* record = TextureForIDWithTarget(api, GL_TEXTURE_2D, id);
    const int levelWidth = std::max(int(sparse.width) >> std::clamp(level, 0, 31), 1);
    const int levelHeight = std::max(int(sparse.height) >> std::clamp(level, 0, 31), 1);
    const int64_t x = int64_t(tileX) * sparse.tileWidth, y = int64_t(tileY) * sparse.tileHeight;
    // Tiles come from scripts: one outside the level is refused before GL sees it.
    if (record == nullptr || level < 0 || tileX < 0 || tileY < 0 || x >= levelWidth || y >= levelHeight)
        return;
    BindOnUnitZero(api, record->name, record->target);
    // The packed tail was committed whole at creation.
    if (uint32_t(level) < sparse.sparseLevels)
        api.TexPageCommitment(GL_TEXTURE_2D, level, int(x), int(y), 0, int(sparse.tileWidth), int(sparse.tileHeight), 1, data != nullptr);
    if (data == nullptr)
        return;
    const int width = std::min(int(sparse.tileWidth), levelWidth);
    const int height = std::min(int(sparse.tileHeight), levelHeight);
    api.UploadTextureRegion(record->name, GL_TEXTURE_2D, sparse.format, level, int(x), int(y), 0, width, height, 1, int(ImageSizeGLES(sparse.format, width, height)), data);
}

bool ForgetSparseTexture(TextureID id)
{
    return SparseTextures().erase(id) != 0;
}
