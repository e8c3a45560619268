#include "engine/textures/Texture2D.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include <algorithm>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/TextureIDs.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/ImageMips.h"
#include "engine/image/ImageReference.h"
#include "engine/image/PixelAccess.h"
#include "engine/image/TextureDecompression.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/TextureSource.h"
#include "engine/textures/AsyncUploadManager.h"
#include "engine/textures/TextureLoadJobs.h"
#include "engine/textures/TexturePixelData.h"
#include "engine/textures/TextureStreaming.h"

// The class's start-up makes the mip streaming manager and its clean-up destroys it.
REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(Texture2D, "Texture2D", "", 28, kTypeConcrete, CreateTextureStreamingManager, nullptr,
                                     DestroyTextureStreamingManager)

namespace
{
int NextPowerOfTwoTextureSize(int size)
{
    int result = 1;
    while (result < size && result < (1 << 30))
        result <<= 1;
    return result;
}

bool IsPowerOfTwoTextureSize(int size)
{
    return size > 0 && (size & (size - 1)) == 0;
}

int FullMipCountForSize(int width, int height)
{
    return std::max(1, MipLevelCount(width, height, 1));
}

// Stored data of the other byte order: 16-bit formats swap words, RGBAFloat 32-bit words.
void SwapPixelWords(uint8_t* data, uint64_t size, int32_t format)
{
    if (format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatRGBA4444)
    {
        for (uint64_t i = 0; i + 1 < size; i += 2)
            std::swap(data[i], data[i + 1]);
    }
    else if (format == kTexFormatARGBFloat)
    {
        for (uint64_t i = 0; i + 3 < size; i += 4)
        {
            std::swap(data[i], data[i + 3]);
            std::swap(data[i + 1], data[i + 2]);
        }
    }
}
} // namespace

bool IsCrunchedTextureFormat(int32_t format)
{
    return format == kTexFormatDXT1Crunched || format == kTexFormatDXT5Crunched || format == kTexFormatETC_RGB4Crunched ||
           format == kTexFormatETC2_RGBA8Crunched;
}

int GetDeviceSize(int size, bool hasMipLevels, int32_t format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int block = GetBlockWidth(format);
    int result = (size + block - 1) / block * block;
    if (IsCompressedTextureFormat(format) && caps.npot <= 1 && caps.requiresPOTCompressedTextures)
        result = NextPowerOfTwoTextureSize(result);
    if ((hasMipLevels && caps.npot != 2) || (!hasMipLevels && caps.npot == 0))
        result = NextPowerOfTwoTextureSize(result);
    return result;
}

bool IsNonPowerOfTwoAllowed(bool hasMipLevels)
{
    const int npot = GetGraphicsCaps().npot;
    return hasMipLevels ? npot == 2 : npot >= 1;
}

int GetMipLevelDifference(int width, int height, int otherWidth, int otherHeight)
{
    auto log2 = [](int v) {
        int r = 0;
        while (v > 1)
        {
            v >>= 1;
            ++r;
        }
        return r;
    };
    return std::max({log2(width) - log2(otherWidth), log2(height) - log2(otherHeight), 0});
}

Texture2D::Texture2D(MemLabelId label) : Texture(label)
{
    GfxDevice* device = GetRealGfxDevice();
    m_SecondTexID = device != nullptr ? device->CreateTextureID() : AllocateTextureIDFromPool();
}

Texture2D::~Texture2D()
{
    SharedGfxData::Release(m_PixelData);
}

int64_t Texture2D::GetRuntimeMemorySize() const
{
    return Super::GetRuntimeMemorySize() + (m_PixelData != nullptr ? int64_t(m_PixelData->GetTotalSize()) : 0);
}

int32_t Texture2D::GetTextureFormat() const
{
    if (m_PixelData != nullptr)
        return m_PixelData->GetFormat();
    return m_TextureFormat == -1 ? kTexFormatARGB32 : m_TextureFormat;
}

void Texture2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    if (TextureStreamingManager* streaming = GetTextureStreamingManager(); streaming != nullptr && m_StreamingSlot != -1)
        streaming->RemoveTexture(*this);
    m_TextureSettings = GLTextureSettings();
    m_StreamingMipmaps = false;
    m_StreamingMipmapsPriority = 0;
    m_StreamingSlot = -1;
}

void Texture2D::CleanupBeforeDestroy()
{
    if (TextureStreamingManager* streaming = GetTextureStreamingManager(); streaming != nullptr && m_StreamingSlot != -1)
        streaming->RemoveTexture(*this);
    DetachTextureFromLoad(*this);
    EraseFromTextureMap(m_SecondTexID);
    // Both IDs may be freed behind a pending load, after m_TexID is zeroed here: the global
    // properties forget them now.
    if (ShaderPassContext* context = GetGlobalShaderPassContext())
    {
        context->properties.ClearTextureID(int32_t(m_TexID));
        context->properties.ClearTextureID(int32_t(m_SecondTexID));
    }
    if (IsStreamedDataReadDone())
    {
        ReleaseDeviceData(true);
        if (m_SecondTexID != 0)
        {
            if (GfxDevice* device = GetRealGfxDevice())
                device->FreeTextureID(m_SecondTexID);
            else
                ReleaseTextureIDToPool(m_SecondTexID);
        }
    }
    else
    {
        // The pending upload still writes to both IDs: they are deleted and freed behind it.
        EraseFromTextureMap(m_TexID);
        QueueTextureDeletion(m_StreamFence, m_TexID, m_SecondTexID);
        m_TexID = 0;
    }
    m_SecondTexID = 0;
    Super::CleanupBeforeDestroy();
}

void Texture2D::GetNpotTexelSize(float& x, float& y) const
{
    if ((m_SizeFlags & 2) != 0 && m_Width > 0 && m_Height > 0)
    {
        x = 1.0f / float(m_Width);
        y = 1.0f / float(m_Height);
        return;
    }
    Super::GetNpotTexelSize(x, y);
}

bool Texture2D::IsNonPowerOfTwoUsable() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.npot == 0)
        return false;
    if (caps.npot == 1 && caps.requiresPOTCompressedTextures && IsCompressedTextureFormat(GetTextureFormat()))
        return false;
    return caps.npot == 2 || !HasMipLevels();
}

bool Texture2D::CanReload() const
{
    if (m_DataReleased || (m_CreationFlags & kTexCreateExternal) != 0)
        return false;
    if (m_PixelData != nullptr || m_IsReadable)
        return true;
    if (IsPersistent())
    {
        PersistentManager* manager = GetPersistentManager();
        return manager != nullptr && manager->IsObjectAvailable(GetInstanceID());
    }
    return !m_StreamData.path.empty();
}

void Texture2D::UpdateSizeFlags()
{
    m_SizeFlags = uint8_t((m_SizeFlags & ~1u) | (IsPowerOfTwoTextureSize(m_Width) && IsPowerOfTwoTextureSize(m_Height) ? 1 : 0));
}

void Texture2D::ReleasePixelData()
{
    SharedGfxData::Release(m_PixelData);
    m_PixelData = nullptr;
}

void Texture2D::UnsharePixelData()
{
    if (m_PixelData == nullptr || m_PixelData->GetRefCount() == 1)
        return;
    TexturePixelData* copy = m_PixelData->Clone();
    SharedGfxData::Release(m_PixelData);
    m_PixelData = copy;
}

bool Texture2D::SetPixelData(TexturePixelData* record)
{
    if (m_PixelData != nullptr && record != nullptr && !m_PixelData->SameLayout(*record))
        return false;
    if (record != nullptr)
        record->AddRef();
    ReleasePixelData();
    m_PixelData = record;
    return true;
}

bool Texture2D::InitStorage(int width, int height, int32_t format, uint32_t flags, int imageCount, int mipCount, void* nativeTexture)
{
    if (uint32_t(width) > kMaxTextureSize2D || uint32_t(height) > kMaxTextureSize2D)
    {
        ErrorStringObject("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject(FormatString("Invalid texture format (%d) for Texture2D", format).c_str(), GetInstanceID());
        return false;
    }
    if ((format >= kTexFormatRHalf && format <= kTexFormatRGBAFloat) || format == kTexFormatYUY2 || format == kTexFormatRGB9e5Float)
    {
        const GraphicsFormat graphicsFormat = GetGraphicsFormat(format, false);
        if (!GetGraphicsCaps().IsFormatSupported(int(graphicsFormat), kUsageSample, 1))
        {
            ErrorStringObject(FormatString("TextureFormat %d is not supported on this platform", format).c_str(), GetInstanceID());
            return false;
        }
    }
    const bool wantsMips = (flags & kTexCreateMips) != 0;
    const int deviceWidth = GetDeviceSize(width, wantsMips, format);
    const int deviceHeight = GetDeviceSize(height, wantsMips, format);
    const int fullChain = FullMipCountForSize(deviceWidth, deviceHeight);
    if (mipCount == -1)
        mipCount = wantsMips ? fullChain : 1;
    if (mipCount < 1 || mipCount > fullChain)
        mipCount = 1;

    const bool crunched = IsCrunchedTextureFormat(format) || (flags & kTexCreateCrunched) != 0;
    uint64_t imageSize = 0;
    if (crunched)
        flags |= kTexCreateCrunched;
    else
    {
        imageSize = MipChainByteSize(width, height, format, mipCount);
        const uint64_t total = imageSize * uint64_t(std::max(imageCount, 0));
        if (imageSize > UINT32_MAX || total + uint64_t(GetBytesPerPixel(format)) > UINT32_MAX)
            return false;
    }
    if (nativeTexture != nullptr)
    {
        if (GfxDevice* device = GetGfxDevice())
            device->RegisterNativeTexture(m_TexID, nativeTexture);
        flags |= kTexCreateExternal;
    }
    if ((flags & kTexCreateCrunched) != 0)
    {
        if (format == kTexFormatDXT1)
            format = kTexFormatDXT1Crunched;
        else if (format == kTexFormatDXT5)
            format = kTexFormatDXT5Crunched;
        else if (format == kTexFormatETC_RGB4)
            format = kTexFormatETC_RGB4Crunched;
        else if (format == kTexFormatETC2_RGBA8)
            format = kTexFormatETC2_RGBA8Crunched;
    }

    // The streaming manager's record describes the old storage: leave it, and join again below.
    TextureStreamingManager* streaming = GetTextureStreamingManager();
    if (streaming != nullptr && m_StreamingSlot != -1)
        streaming->RemoveTexture(*this);
    if ((flags & kTexCreateKeepDeviceData) == 0)
        ReleaseDeviceData(true);
    ReleasePixelData();
    m_CreationFlags = flags;
    m_TextureDimension = kTexDim2D;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_CompleteImageSize = int32_t(imageSize);
    m_ImageCount = imageCount;
    m_DeviceWidth = deviceWidth;
    m_DeviceHeight = deviceHeight;
    m_MipCount = mipCount;
    if ((flags & kTexCreateExternal) == 0)
    {
        m_PixelData = REDER_NEW(TexturePixelData, kMemTexture)(kMemTexture, width, height, format, imageSize, imageCount, mipCount);
        m_PixelData->Allocate((flags & kTexCreateDontFill) != 0 ? -1 : 205);
    }
    m_TexelSizeX = deviceWidth > 0 ? 1.0f / float(deviceWidth) : 1.0f;
    m_TexelSizeY = deviceHeight > 0 ? 1.0f / float(deviceHeight) : 1.0f;
    UpdateSizeFlags();
    if (streaming != nullptr)
        streaming->AddTexture(*this);
    return true;
}

// A new record of the device size holding every level of every image of the data.
TexturePixelData* MakeDeviceSizedPixelData(const TexturePixelData& data, int width, int height, int32_t format, bool scaled)
{
    const int mipCount = data.GetMipCount();
    const uint64_t imageSize = MipChainByteSize(width, height, format, mipCount);
    TexturePixelData* record = REDER_NEW(TexturePixelData, kMemTexture)(kMemTexture, width, height, format, imageSize, data.GetImageCount(), mipCount);
    record->Allocate(0);
    const int32_t dataFormat = data.GetFormat();
    const bool compressed = IsCompressedTextureFormat(dataFormat);
    for (int image = 0; image < data.GetImageCount(); ++image)
    {
        for (int level = 0; level < mipCount; ++level)
        {
            const int sw = std::max(data.GetWidth() >> level, 1), sh = std::max(data.GetHeight() >> level, 1);
            const int dw = std::max(width >> level, 1), dh = std::max(height >> level, 1);
            const uint8_t* source = data.GetData() + uint64_t(image) * data.GetImageSize() + data.GetLevelOffset(level);
            uint8_t* destination = record->GetData() + uint64_t(image) * imageSize + record->GetLevelOffset(level);
            if (compressed && !scaled)
            {
                CopyCompressedImageBlocks(dataFormat, source, sw, sh, destination, dw, dh, true);
                continue;
            }
            ImageReference target(dw, dh, GetRowBytes(dw, format), format, destination);
            if (compressed)
            {
                ImageBuffer decoded(sw, sh, kTexFormatRGBA32);
                if (DecompressTextureData(dataFormat, kTexFormatRGBA32, sw, sh, source, sw, sh, decoded.GetImageData()))
                    target.CopyImage(decoded, CopyMode::BilinearScale);
                continue;
            }
            ImageReference sourceImage(sw, sh, GetRowBytes(sw, dataFormat), dataFormat, const_cast<uint8_t*>(source));
            if (scaled)
                target.CopyImage(sourceImage, CopyMode::BilinearScale);
            else
            {
                target.CopyImageAt(0, 0, sourceImage);
                ExtendEdgePixels(target, sw, sh);
            }
        }
    }
    return record;
}

namespace
{
// Renderers 8, 11 and 17 without partial-chain support sample a mipmapped texture only with the
// whole chain of its device size, and one without mips as its top level alone.
bool NeedsWholeMipChain(const GfxDevice& device)
{
    const GfxDeviceRenderer renderer = device.GetRenderer();
    return (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore) &&
           !GetGraphicsCaps().hasMipMaxLevel;
}

// The chain completed: the levels present are kept and the missing ones filtered down from the
// last of them (zero blocks for a compressed format, which cannot be filtered here).
TexturePixelData* CompleteMipChain(const TexturePixelData& image, int presentLevels)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    const int32_t format = image.GetFormat();
    const int levels = MipLevelCount(width, height, 1);
    TexturePixelData* whole = REDER_NEW(TexturePixelData, kMemTexture)(kMemTexture, width, height, format, MipChainByteSize(width, height, format, levels), 1, levels);
    whole->Allocate(0);
    std::memcpy(whole->GetData(), image.GetData(), size_t(std::min(MipChainByteSize(width, height, format, presentLevels), image.GetImageSize())));
    if (!IsCompressedTextureFormat(format) && presentLevels > 0)
    {
        const int last = presentLevels - 1;
        GenerateMipLevels(whole->GetData() + whole->GetLevelOffset(last), std::max(width >> last, 1), std::max(height >> last, 1), 1, format);
    }
    return whole;
}

// The mip count to send one image with; the image is swapped for its completed chain where the
// device needs the whole chain and the image holds fewer levels.
int PrepareUploadChain(const GfxDevice& device, TexturePixelData*& image, int mipCount, bool withMips)
{
    if (!NeedsWholeMipChain(device) || IsCrunchedTextureFormat(image->GetFormat()))
        return mipCount;
    const int wholeChain = withMips ? MipLevelCount(image->GetWidth(), image->GetHeight(), 1) : 1;
    if (wholeChain > image->GetMipCount())
    {
        TexturePixelData* completed = CompleteMipChain(*image, std::min(mipCount, image->GetMipCount()));
        SharedGfxData::Release(image);
        image = completed;
    }
    return wholeChain;
}
} // namespace

void Texture2D::UploadImages()
{
    // A record read without its bytes holds nothing to upload either.
    if (m_PixelData == nullptr || m_PixelData->GetData() == nullptr)
    {
        if ((m_CreationFlags & kTexCreateExternal) != 0)
            WarningStringObject("You are trying to upload data for texture created with external texture pointer", GetInstanceID());
        else
            ErrorStringObject("No texture data available to upload", GetInstanceID());
        return;
    }
    if (m_PixelData->GetWidth() == 0 || m_PixelData->GetHeight() == 0)
        return;
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    if (m_TextureDimension == 1)
        m_TextureDimension = kTexDim2D;

    const int32_t format = m_PixelData->GetFormat();
    const int block = GetBlockWidth(format);
    TexturePixelData* main = m_PixelData;
    TexturePixelData* padded = nullptr;
    main->AddRef();
    const bool blockAligned = m_Width % block == 0 && m_Height % block == 0;
    // Crunched bytes are no blocks to scale or pad: they go as they are and are unpacked on upload.
    if (IsCrunchedTextureFormat(format) || (blockAligned && ((m_SizeFlags & 1) != 0 || IsNonPowerOfTwoUsable())))
    {
        m_TexelSizeX = 1.0f / float(m_Width);
        m_TexelSizeY = 1.0f / float(m_Height);
    }
    else if (m_LightmapFormat != 6)
    {
        SharedGfxData::Release(main);
        const int32_t mainFormat = IsCompressedTextureFormat(format) ? kTexFormatRGBA32 : format;
        main = MakeDeviceSizedPixelData(*m_PixelData, m_DeviceWidth, m_DeviceHeight, mainFormat, true);
        padded = MakeDeviceSizedPixelData(*m_PixelData, m_DeviceWidth, m_DeviceHeight, format, false);
    }
    else
    {
        // Lightmaps are never scaled: the padded copy is all the device gets.
        SharedGfxData::Release(main);
        main = MakeDeviceSizedPixelData(*m_PixelData, m_DeviceWidth, m_DeviceHeight, format, false);
        m_DeviceWidth = main->GetWidth();
        m_DeviceHeight = main->GetHeight();
        m_TexelSizeX = 1.0f / float(m_DeviceWidth);
        m_TexelSizeY = 1.0f / float(m_DeviceHeight);
    }

    const bool crunched = IsCrunchedTextureFormat(main->GetFormat());
    // The render thread reads the pixels in place (bit 0): the upload holds its own reference to
    // the record, and every writer of a readable texture unshares a record held twice.
    uint32_t uploadFlags = 1;
    if (m_IsReadable)
        uploadFlags |= 2;
    if (crunched)
        uploadFlags |= 4;
    if ((m_CreationFlags & kTexCreateUploadFlag3) != 0)
        uploadFlags |= 8;

    Upload2DCommand command;
    command.textureID = m_TexID;
    command.mipCount = PrepareUploadChain(*device, main, m_MipCount, HasMipLevels());
    command.pixels = main->GetData();
    command.dataSize = main->GetImageSize();
    command.width = main->GetWidth();
    command.height = main->GetHeight();
    command.format = main->GetFormat();
    command.forcedFallbackFormat = m_ForcedFallbackFormat;
    command.uploadFlags = uploadFlags;
    command.lightmapFormat = m_LightmapFormat;
    command.colorSpace = GetActiveTextureColorSpace();
    command.globalMipSkip = std::max(GetGlobalMipSkip(), m_StreamedMipSkip);
    command.device = device;
    command.downscaleFallback = m_DownscaleFallback;
    Upload2DImageData(command);
    InsertIntoTextureMap(m_TexID);
    ValidateFilterModeForTextureFormat(m_TextureSettings, format);
    const bool mainNPOT = !IsPowerOfTwoTextureSize(main->GetWidth()) || !IsPowerOfTwoTextureSize(main->GetHeight());
    m_TextureSettings.Apply(*device, m_TexID, m_TextureDimension, m_MipCount > 1, GetActiveTextureColorSpace(), 2, mainNPOT);
    m_UploadFlags |= 1;
    device->ReleaseSharedTextureData(main);

    if (padded != nullptr && (m_DeviceWidth != m_Width || m_DeviceHeight != m_Height))
    {
        command.textureID = m_SecondTexID;
        command.mipCount = PrepareUploadChain(*device, padded, m_MipCount, HasMipLevels());
        command.pixels = padded->GetData();
        command.dataSize = padded->GetImageSize();
        command.width = padded->GetWidth();
        command.height = padded->GetHeight();
        command.format = padded->GetFormat();
        command.uploadFlags = 1;
        Upload2DImageData(command);
        m_SizeFlags |= 2;
        InsertIntoTextureMap(m_SecondTexID);
        m_TextureSettings.Apply(*device, m_SecondTexID, m_TextureDimension, m_MipCount > 1, GetActiveTextureColorSpace(), 2, false);
        device->ReleaseSharedTextureData(padded);
    }
    else
        SharedGfxData::Release(padded);
    device->SetTextureName(m_TexID, GetName());
    if (!m_IsReadable)
        ReleasePixelData();
}

bool Texture2D::UploadMatchingImage(const ImageReference& image, uint32_t uploadFlags)
{
    if (m_PixelData != nullptr || image.GetImageData() == nullptr || image.GetWidth() != m_Width || image.GetHeight() != m_Height ||
        image.GetFormat() != m_TextureFormat)
        return false;
    // The device takes tightly packed rows only.
    if (image.GetRowBytes() != GetRowBytes(m_Width, m_TextureFormat))
        return false;
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return false;
    const uint64_t size = uint64_t(image.GetRowBytes()) * uint64_t(image.GetHeight());
    if (IsUploaded())
    {
        const GraphicsFormat format = GetGraphicsFormat(m_TextureFormat, GetActiveTextureColorSpace() == 1);
        device->UploadTexture2DSubData(m_TexID, image.GetImageData(), int(size), 0, 0, 0, m_Width, m_Height, 0, int(format));
        return true;
    }
    Upload2DCommand command;
    command.textureID = m_TexID;
    command.pixels = image.GetImageData();
    command.dataSize = size;
    command.width = m_Width;
    command.height = m_Height;
    command.mipCount = 1;
    command.format = m_TextureFormat;
    command.forcedFallbackFormat = m_ForcedFallbackFormat;
    command.uploadFlags = uploadFlags;
    command.colorSpace = GetActiveTextureColorSpace();
    command.globalMipSkip = GetGlobalMipSkip();
    command.device = device;
    command.downscaleFallback = m_DownscaleFallback;
    Upload2DImageData(command);
    InsertIntoTextureMap(m_TexID);
    ApplySamplerSettings();
    m_UploadFlags |= 1;
    return true;
}

bool Texture2D::UploadStreamedMip(int mip)
{
    if (m_PixelData == nullptr || m_PixelData->GetData() == nullptr)
        return false;
    m_StreamedMipSkip = std::clamp(mip, 0, std::max(m_MipCount - 1, 0));
    UploadImages();
    return true;
}

bool Texture2D::BeginStreamedLevelRead(int level)
{
    // A level past the last one would leave nothing to read.
    return BeginStreamedDataRead(std::clamp(level, 0, std::max(m_MipCount - 1, 0)), 0);
}

void Texture2D::ApplySamplerSettings()
{
    ValidateFilterModeForTextureFormat(m_TextureSettings, GetTextureFormat());
    const int colorSpace = GetActiveTextureColorSpace();
    m_TextureSettings.ApplyOnMainDevice(m_TexID, GetDimension(), HasMipLevels(), colorSpace, 2, (m_SizeFlags & 1) == 0);
    if ((m_SizeFlags & 2) != 0)
        m_TextureSettings.ApplyOnMainDevice(m_SecondTexID, GetDimension(), HasMipLevels(), colorSpace, 2, (m_SizeFlags & 1) == 0);
}

void Texture2D::RegenerateMipLevels()
{
    if ((m_CreationFlags & kTexCreateMips) == 0 && !HasMipLevels())
        return;
    if (m_PixelData == nullptr)
        return;
    if (IsCompressedTextureFormat(m_PixelData->GetFormat()))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // The rebuild writes the whole chain: a stored shorter one has no room for it. A record read
    // without its bytes holds nothing to rebuild.
    if (m_PixelData->GetData() == nullptr ||
        m_PixelData->GetImageSize() < FullMipChainByteSize(m_PixelData->GetWidth(), m_PixelData->GetHeight(), m_PixelData->GetFormat()))
        return;
    UnsharePixelData();
    for (int image = 0; image < m_PixelData->GetImageCount(); ++image)
        GenerateMipLevels(m_PixelData->GetData() + uint64_t(image) * m_PixelData->GetImageSize(), m_PixelData->GetWidth(), m_PixelData->GetHeight(), 1,
                          m_PixelData->GetFormat());
}

void Texture2D::Apply(bool updateMipLevels, bool makeUnreadable)
{
    if (makeUnreadable)
    {
        m_IsReadable = false;
        m_DataReleased = true;
    }
    if (!IsCompressedTextureFormat(GetTextureFormat()) && updateMipLevels)
        RegenerateAndUpload();
    else
        UploadKeepingMips();
}

bool Texture2D::GetImageReference(ImageReference& image, int imageIndex, int mipLevel)
{
    if (m_PixelData == nullptr)
        return false;
    UnsharePixelData();
    ++m_ModificationCount;
    return m_PixelData->GetImageLevel(imageIndex, mipLevel, image);
}

void Texture2D::ReleaseDeviceData(bool force)
{
    if (m_DataReleased && !force)
        return;
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    if ((m_CreationFlags & kTexCreateExternal) != 0 && (m_UploadFlags & 1) == 0)
        device->UnregisterNativeTexture(m_TexID);
    if ((m_UploadFlags & 1) != 0)
    {
        device->DeleteTexture(m_TexID);
        m_UploadFlags &= uint8_t(~1u);
    }
    if ((m_SizeFlags & 2) != 0)
    {
        device->DeleteTexture(m_SecondTexID);
        m_SizeFlags &= uint8_t(~2u);
    }
}

void Texture2D::RestoreDeviceData()
{
    if (m_DataReleased)
        return;
    if (m_PixelData != nullptr)
        UploadImages();
    else if (IsPersistent())
    {
        // Read again from the file; the settings changed since the load stay.
        PersistentManager* manager = GetPersistentManager();
        const GLTextureSettings settings = m_TextureSettings;
        if (manager != nullptr && manager->ReloadFromDisk(*this))
        {
            m_TextureSettings = settings;
            ApplySamplerSettings();
        }
    }
    else if (!m_StreamData.path.empty() && BeginStreamedLevelRead(GetGlobalMipSkip()))
        UploadFromStreamedData();
}

// A streamed texture starts at the level the streaming manager wants (the last one when it does
// not know the texture yet), within the streaming limit; any other at the global mip skip.
int Texture2D::GetFirstStreamedMip() const
{
    const int last = std::max(m_MipCount - 1, 0);
    const TextureStreamingManager* streaming = GetTextureStreamingManager();
    if (m_StreamingMipmaps && streaming != nullptr && streaming->IsRunning())
    {
        const int wanted = streaming->GetDesiredMip(*this);
        return std::clamp(std::min(wanted < 0 ? last : wanted, streaming->GetMaximumReduction()), 0, last);
    }
    return std::clamp(GetGlobalMipSkip(), 0, last);
}

void Texture2D::AwakeAfterThreadedLoad()
{
    Super::AwakeAfterThreadedLoad();
    if (!m_StreamData.path.empty())
        BeginStreamedDataRead(GetFirstStreamedMip(), 0);
}

void Texture2D::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((int32_t(mode) & 0x20) != 0)
        return;
    if (!m_StreamData.path.empty() && m_StreamFence.request == nullptr)
        BeginStreamedDataRead(GetFirstStreamedMip(), 0);
    if (!UploadFromStreamedData() && m_PixelData != nullptr)
        UploadImages();
}

bool Texture2D::CopyToImage(ImageReference& destination, CopyMode mode) const
{
    if (m_PixelData == nullptr || m_PixelData->GetData() == nullptr)
        return false;
    TextureImageSource source;
    source.data = m_PixelData->GetData();
    source.imageSize = m_PixelData->GetImageSize();
    source.width = m_PixelData->GetWidth();
    source.height = m_PixelData->GetHeight();
    source.format = m_PixelData->GetFormat();
    source.mipCount = m_PixelData->GetMipCount();
    source.imageCount = m_PixelData->GetImageCount();
    return ExtractTextureImage(source, destination, int(mode), false, 0);
}

bool Texture2D::UploadFromStreamedData()
{
    // Registered while the pixel record is still here: it decides whether the texture streams.
    if (TextureStreamingManager* streaming = GetTextureStreamingManager(); streaming != nullptr && m_TextureFormat != -1)
        streaming->AddTexture(*this);
    if (m_StreamData.path.empty())
        return false;
    if ((m_DeviceWidth != m_Width || m_DeviceHeight != m_Height) && m_LightmapFormat != 6)
        InsertIntoTextureMap(m_SecondTexID);
    const bool result = Super::UploadFromStreamedData();
    if (result)
    {
        m_UploadFlags |= 1;
        ReleasePixelData();
    }
    return result;
}

Texture2D* Texture2DScripting::Create(int width, int height, uint32_t graphicsFormat, uint32_t flags, void* nativeTexture, System::Object* managed)
{
    Texture2D* texture = NewObject<Texture2D>(kMemTexture);
    if (texture == nullptr)
        return nullptr;
    texture->ResetToDefaults();
    const int32_t format = graphicsFormat < kGraphicsFormatTableSize ? GetTextureFormat(GraphicsFormat(graphicsFormat)) : 0;
    if (!texture->InitStorage(width, height, format, flags, 1, -1, nativeTexture))
    {
        DestroyObject(texture);
        return nullptr;
    }
    texture->SetColorSpace(graphicsFormat < kGraphicsFormatTableSize && IsSRGBFormat(GraphicsFormat(graphicsFormat)) ? 1 : 0);
    if (managed != nullptr)
        BindManagedObjectToNative(managed, texture);
    texture->AwakeAfterLoad(AwakeMode(4));
    return texture;
}

void Texture2DScripting::SetPixels(Texture2D& texture, int x, int y, int width, int height, const ColorRGBAf* colors, int64_t colorCount, int mipLevel,
                                   int element)
{
    texture.SetPixels(x, y, width, height, colorCount, colors, mipLevel, element);
}

namespace
{
// A block outside the largest level is refused, with the texture layer's bounds error, before
// its colour array is made: an array for such a block may be more than the managed heap can give.
bool BlockFitsTexture(const Texture2D& texture, int x, int y, int width, int height)
{
    const TexturePixelData* data = texture.GetPixelData();
    const int levelWidth = data != nullptr ? data->GetWidth() : texture.GetDataWidth();
    const int levelHeight = data != nullptr ? data->GetHeight() : texture.GetDataHeight();
    return CheckPixelRectangleInBounds(levelWidth, levelHeight, x, y, width, height);
}
}

System::ArrayBase* Texture2DScripting::GetPixels(Texture2D& texture, int x, int y, int width, int height, int mipLevel, int image,
                                                 System::Exception** exception)
{
    if (!texture.IsReadable())
    {
        *exception = MakeRederException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture "
                                        "readable in the Texture Import Settings.",
                                        texture.GetName());
        return nullptr;
    }
    // More pixels than a managed array holds: no array at all.
    if (int64_t(width) * int64_t(height) > INT32_MAX)
        return nullptr;
    // Checked before the array is made, so a negative or outside block allocates nothing.
    if (width != 0 && height != 0 && !BlockFitsTexture(texture, x, y, width, height))
    {
        *exception = MakeRederException("Texture '%s' is not configured correctly to allow GetPixels", texture.GetName());
        return nullptr;
    }
    ManagedClass* colorClass = FindManagedClass("RederEngine.CoreModule.dll", "RederEngine", "Color");
    if (colorClass == nullptr)
    {
        *exception = MakeArgumentException("Cannot unmarshal. No scripting class type for element!");
        return nullptr;
    }
    const uint32_t count = uint32_t(width) * uint32_t(height);
    System::ArrayBase* array = NewManagedArray(colorClass, count);
    ColorRGBAf* pixels = count > 0 ? static_cast<ColorRGBAf*>(ManagedArrayElementAddress(array, 0, int32_t(sizeof(ColorRGBAf)))) : nullptr;
    if (!texture.GetPixels(x, y, width, height, mipLevel, pixels, image))
    {
        *exception = MakeRederException("Texture '%s' is not configured correctly to allow GetPixels", texture.GetName());
        return nullptr;
    }
    return array;
}

System::ArrayBase* Texture2DScripting::GetRawTextureData(Texture2D& texture)
{
    dynamic_array<uint8_t> bytes = texture.GetRawTextureData();
    System::ArrayBase* array = NewManagedArray(ManagedClassOf<uint8_t>(), uint32_t(bytes.size()));
    if (!bytes.empty())
        std::memcpy(ManagedArrayElementAddress(array, 0, 1), bytes.data(), bytes.size());
    return array;
}

struct Texture2D::StoredFields
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t imageSize = 0;
    int32_t format = -1;
    int32_t mipCount = 1;
    bool fullMipChain = false;   // old data: "m_MipMap"
    bool isReadable = true;
    bool streamingMipmaps = false;
    int32_t streamingPriority = 0;
    int32_t imageCount = 0;
    int32_t dimension = 2;
};

// Every stored size is checked before anything is allocated for it.
bool Texture2D::TakeStoredFields(const StoredFields& fields, int64_t storedDataSize)
{
    const auto fail = [this](const char* what) {
        ErrorStringObject(FormatString("Texture2D '%s' has invalid stored data: %s", GetName(), what).c_str(), GetInstanceID());
        return false;
    };
    if (uint32_t(fields.width) > kMaxTextureSize2D || uint32_t(fields.height) > kMaxTextureSize2D)
        return fail("width or height out of range");
    if (!IsValidTextureFormat(fields.format))
        return fail("unknown texture format");
    if (fields.imageCount < 0 || fields.imageSize < 0)
        return fail("negative image count or size");
    const bool hasMips = fields.fullMipChain || fields.mipCount > 1;
    const int deviceWidth = GetDeviceSize(fields.width, hasMips, fields.format);
    const int deviceHeight = GetDeviceSize(fields.height, hasMips, fields.format);
    const int mipCount = fields.fullMipChain ? FullMipCountForSize(deviceWidth, deviceHeight) : fields.mipCount;
    if (mipCount < 1 || mipCount > FullMipCountForSize(deviceWidth, deviceHeight))
        return fail("mip count does not fit the size");
    // The format fixes an image's size; a crunched image is as large as its bytes, and with no
    // image there are none.
    const bool crunched = IsCrunchedTextureFormat(fields.format);
    const uint64_t chainSize = MipChainByteSize(fields.width, fields.height, fields.format, mipCount);
    if (!crunched && uint64_t(fields.imageSize) < chainSize)
        return fail("image size smaller than its mip chain");
    if (!crunched && uint64_t(fields.imageSize) > chainSize)
        return fail("image size larger than its mip chain");
    if (crunched && fields.imageCount == 0 && fields.imageSize != 0)
        return fail("image size without an image");
    const uint64_t expected = uint64_t(fields.imageSize) * uint64_t(fields.imageCount);
    if (storedDataSize != 0 && uint64_t(storedDataSize) != expected)
        return fail("image data size differs from image count x image size");

    ReleaseDeviceData(true);
    ReleasePixelData();
    m_Width = fields.width;
    m_Height = fields.height;
    m_TextureFormat = fields.format;
    if (crunched)
        m_CreationFlags |= kTexCreateCrunched;
    m_CompleteImageSize = fields.imageSize;
    m_ImageCount = fields.imageCount;
    m_DeviceWidth = deviceWidth;
    m_DeviceHeight = deviceHeight;
    m_MipCount = mipCount;
    m_IsReadable = fields.isReadable;
    m_StreamingMipmaps = fields.streamingMipmaps;
    m_StreamingMipmapsPriority = fields.streamingPriority;
    m_TextureDimension = fields.dimension;
    m_PixelData = REDER_NEW(TexturePixelData, kMemTexture)(kMemTexture, m_Width, m_Height, m_TextureFormat, uint64_t(fields.imageSize), m_ImageCount,
                                                            m_MipCount);
    if (storedDataSize != 0)
        m_PixelData->Allocate(-1);
    UpdateSizeFlags();
    m_TexelSizeX = deviceWidth > 0 ? 1.0f / float(deviceWidth) : 1.0f;
    m_TexelSizeY = deviceHeight > 0 ? 1.0f / float(deviceHeight) : 1.0f;
    return true;
}

template<class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    StoredFields fields;
    if constexpr (!TransferFunction::kIsReading)
    {
        fields.width = m_Width;
        fields.height = m_Height;
        fields.imageSize = m_PixelData != nullptr ? int32_t(m_PixelData->GetImageSize()) : m_CompleteImageSize;
        fields.format = m_TextureFormat;
        fields.mipCount = m_MipCount;
        fields.isReadable = m_IsReadable;
        fields.streamingMipmaps = m_StreamingMipmaps;
        fields.streamingPriority = m_StreamingMipmapsPriority;
        fields.imageCount = m_PixelData != nullptr ? m_PixelData->GetImageCount() : m_ImageCount;
        fields.dimension = m_TextureDimension;
    }
    transfer.Transfer(fields.width, "m_Width");
    transfer.Transfer(fields.height, "m_Height");
    transfer.Transfer(fields.imageSize, "m_CompleteImageSize");
    transfer.Transfer(fields.format, "m_TextureFormat");
    if (TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(1))
        transfer.Transfer(fields.fullMipChain, "m_MipMap");
    else
        transfer.Transfer(fields.mipCount, "m_MipCount");
    transfer.Transfer(fields.isReadable, "m_IsReadable");
    transfer.Transfer(fields.streamingMipmaps, "m_StreamingMipmaps", kMetaAlign);
    transfer.Transfer(fields.streamingPriority, "m_StreamingMipmapsPriority", kMetaAlign);
    transfer.Transfer(fields.imageCount, "m_ImageCount");
    transfer.Transfer(fields.dimension, "m_TextureDimension");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    if constexpr (TransferFunction::kIsReading)
        m_ColorSpace = m_ColorSpace > 0 ? 1 : 0;

    int32_t dataSize = 0;
    if constexpr (TransferFunction::kIsWriting)
    {
        UnsharePixelData();
        if (m_PixelData != nullptr && m_PixelData->GetData() != nullptr)
            dataSize = int32_t(m_PixelData->GetTotalSize());
    }
    transfer.TransferTypeless(dataSize, "image data");
    if constexpr (TransferFunction::kIsReading)
    {
        const bool taken = TakeStoredFields(fields, dataSize);
        if (!taken)
            FailTransferRead(transfer);
        transfer.TransferTypelessData(size_t(dataSize), taken && m_PixelData != nullptr ? m_PixelData->GetData() : nullptr);
        if (taken && (transfer.GetFlags() & kTransferSwapEndian) != 0 && m_PixelData != nullptr && m_PixelData->GetData() != nullptr)
            SwapPixelWords(m_PixelData->GetData(), uint64_t(dataSize), m_TextureFormat);
    }
    else if (dataSize > 0)
        transfer.TransferTypelessData(size_t(dataSize), m_PixelData->GetData());

    transfer.TransferStreamingInfo(m_StreamData, "m_StreamData");
    if constexpr (TransferFunction::kIsReading)
    {
        const uint64_t expected = uint64_t(uint32_t(m_CompleteImageSize)) * uint64_t(uint32_t(m_ImageCount));
        if (!m_StreamData.path.empty() && (m_StreamData.size != expected || dataSize != 0))
        {
            ErrorStringObject(FormatString("Texture2D '%s' has invalid stored data: streamed size %u differs from the %llu bytes expected", GetName(),
                                           m_StreamData.size, (unsigned long long)expected)
                                  .c_str(),
                              GetInstanceID());
            m_StreamData = StreamingInfo();
            FailTransferRead(transfer);
        }
        else if (m_StreamData.path.empty() && dataSize == 0 && expected != 0 && IsCrunchedTextureFormat(m_TextureFormat))
        {
            // Nothing but its bytes measures a crunched image: without them the size is unchecked.
            ErrorStringObject(FormatString("Texture2D '%s' has invalid stored data: crunched image size %d with no bytes stored or streamed", GetName(),
                                           m_CompleteImageSize)
                                  .c_str(),
                              GetInstanceID());
            ReleasePixelData();
            FailTransferRead(transfer);
        }
    }
}

REDER_IMPLEMENT_TRANSFER(Texture2D)
