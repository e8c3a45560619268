#include "engine/textures/LayeredTexture.h"
#include <algorithm>
#include <cstring>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/string/CoreString.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/ImageMips.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/shaders/TextureSource.h"
#include "engine/textures/AsyncUploadManager.h"
#include "engine/textures/Texture2D.h"

REDER_IMPLEMENT_CLASS(LayeredTexture, "LayeredTexture", "", 1481, kTypeAbstract)

bool DeviceSupports2DArrays()
{
    return (GetGraphicsCaps().shaderCaps & 0x400) != 0;
}

bool DeviceSupportsCubeArrays()
{
    return (GetGraphicsCaps().shaderCaps & 0x2000) != 0;
}

uint64_t VolumeMipChainByteSize(int width, int height, int depth, int32_t format, int mipCount)
{
    const uint64_t bytesPerPixel = uint64_t(GetBytesPerPixel(format));
    uint64_t total = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        const uint64_t w = uint64_t(std::max(1, width >> level));
        const uint64_t h = uint64_t(std::max(1, height >> level));
        const uint64_t d = uint64_t(std::max(1, depth >> level));
        total += bytesPerPixel * w * h * d;
    }
    return total;
}

LayeredTexture::LayeredTexture(MemLabelId label) : Texture(label)
{
}

LayeredTexture::~LayeredTexture()
{
    REDER_FREE(kMemTexture, m_Data);
    m_Data = nullptr;
    ReleaseDeviceTexture();
}

void LayeredTexture::CleanupBeforeDestroy()
{
    ReleaseDeviceTexture();
    Super::CleanupBeforeDestroy();
}

void LayeredTexture::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode == AwakeMode(0) || mode == AwakeMode(4)) && m_Data == nullptr)
        return;
    if (UploadFromStreamedData())
        m_UploadFlags |= 1;
    else
        UploadToDevice();
}

void LayeredTexture::AwakeAfterThreadedLoad()
{
    Super::AwakeAfterThreadedLoad();
    // The upload command reads every level whatever the first mip named here.
    if (!m_StreamData.path.empty() && m_Data == nullptr)
        BeginStreamedDataRead(GetDimension() == kTexDimCubeArray ? GetMipLevelCount() : GetMipLevelCount() - 1, 1);
}

void LayeredTexture::FillUploadCommand(AsyncTextureLoadRequest& request)
{
    request.path = m_StreamData.path;
    request.offset = m_StreamData.offset;
    request.width = request.deviceWidth = m_Width;
    request.height = request.deviceHeight = m_Height;
    request.format = m_Format;
    request.imageCount = GetImageCount();
    request.elementSize = GetDimension() == kTexDim3D ? 0 : m_ElementSize;
    // Crunched data is read as stored; other data is exactly its images' chains.
    if (IsCrunchedTextureFormat(m_Format))
        request.size = m_StreamData.size;
    else if (GetDimension() == kTexDim3D)
        request.size = uint32_t(VolumeMipChainByteSize(m_Width, m_Height, m_Depth, m_Format, m_MipCount));
    else
        request.size = uint32_t(MipChainByteSize(m_Width, m_Height, m_Format, m_MipCount) * uint64_t(std::max(GetImageCount(), 0)));
    request.flags = uint8_t((request.flags & ~(kTextureLoadConvert | kTextureLoadPaddedCopy | kTextureLoadHasMipLevels)) |
                            (m_MipCount > 1 ? kTextureLoadHasMipLevels : 0));
    request.mipCount = m_MipCount;
    request.mipsToSkip = 0;
    request.requestedMipsToSkip = 0;   // every level is read and kept
}

bool LayeredTexture::CopyToImage(ImageReference& destination, CopyMode mode) const
{
    if (m_Data == nullptr)
        return false;
    const ImageReference first(m_Width, m_Height, m_Width * GetBytesPerPixel(m_Format), m_Format, m_Data);
    destination.CopyImage(first, mode);
    return true;
}

void LayeredTexture::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_TextureSettings = GLTextureSettings();
}

bool LayeredTexture::CanReload() const
{
    if (m_Data != nullptr)
        return true;
    if (!IsPersistent())
        return false;
    PersistentManager* manager = GetPersistentManager();
    return manager != nullptr && manager->IsObjectAvailable(GetInstanceID());
}

void LayeredTexture::RestoreDeviceData()
{
    if (m_Data != nullptr)
    {
        UploadToDevice();
        return;
    }
    // An unreadable texture kept no pixels: its file has them, and the settings changed since the
    // load stay.
    if (!m_IsReadable && IsPersistent())
        if (PersistentManager* manager = GetPersistentManager())
        {
            const GLTextureSettings settings = m_TextureSettings;
            if (manager->ReloadFromDisk(*this))
                m_TextureSettings = settings;
        }
    ApplySamplerSettings();
}

void LayeredTexture::Apply(bool updateMipLevels)
{
    if (updateMipLevels)
        RebuildMipLevels();
    UploadToDevice();
}

void LayeredTexture::ReleaseDeviceTexture()
{
    if ((m_UploadFlags & 1) == 0)
        return;
    if (GfxDevice* device = GetGfxDevice())
        device->DeleteTexture(m_TexID);
    m_UploadFlags &= ~1;
}

uint8_t* LayeredTexture::AllocateImageData(uint64_t size)
{
    if (size == 0 || size > UINT32_MAX)
        return nullptr;
    return static_cast<uint8_t*>(REDER_MALLOC_ALIGNED(kMemTexture, size_t(size), 32));
}

void LayeredTexture::ReplaceData(uint8_t* data, uint64_t size, uint64_t elementSize)
{
    REDER_FREE(kMemTexture, m_Data);
    ReleaseDeviceTexture();
    m_Data = data;
    m_DataSize = size;
    m_ElementSize = elementSize;
    m_TexelSizeX = m_Width > 0 ? 1.0f / float(m_Width) : 1.0f;
    m_TexelSizeY = m_Height > 0 ? 1.0f / float(m_Height) : 1.0f;
}

uint32_t LayeredTexture::GetUploadGraphicsFormat(bool allowSRGB) const
{
    const bool sRGB = allowSRGB && GetActiveColorSpace() == 1 && m_ColorSpace == 1;
    const GraphicsFormat format = GetGraphicsFormat(m_Format, sRGB);
    return format != 0 ? format : GetGraphicsFormat(m_Format, false);
}

void LayeredTexture::FinishUpload()
{
    InsertIntoTextureMap(m_TexID);
    ApplySamplerSettings();
    if (GfxDevice* device = GetGfxDevice())
        device->SetTextureName(m_TexID, GetName());
    m_UploadFlags |= 1;
    if (!m_IsReadable)
    {
        REDER_FREE(kMemTexture, m_Data);
        m_Data = nullptr;
        m_DataSize = 0;
    }
}

bool LayeredTexture::CheckStoredSizes(const char* kind, uint64_t expected, uint64_t storedDataSize, uint64_t imageDataLength)
{
    if (storedDataSize == expected && (imageDataLength == 0 || imageDataLength == expected))
        return true;
    ErrorStringObject(FormatString("%s '%s' has invalid stored data: m_DataSize %llu and image data %llu bytes where its sizes make %llu", kind,
                                   GetName(), (unsigned long long)storedDataSize, (unsigned long long)imageDataLength,
                                   (unsigned long long)expected)
                          .c_str(),
                      GetInstanceID());
    return false;
}

bool LayeredTexture::CheckLayerRequest(const char* kind, bool supported, int width, int height, int32_t format)
{
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    if (!supported)
        ErrorStringObject(FormatString("%s is not supported on this platform/GPU", kind).c_str(), GetInstanceID());
    else if (!IsValidTextureFormat(format))
        ErrorStringObject(FormatString("Invalid texture format (%i) for %s", format, kind).c_str(), GetInstanceID());
    else if (width < 1 || width > maxSize)
        ErrorStringObject(FormatString("%s has out of range width (got %i max supported %i)", kind, width, maxSize).c_str(), GetInstanceID());
    else if (height < 1 || height > maxSize)
        ErrorStringObject(FormatString("%s has out of range height (got %i max supported %i)", kind, height, maxSize).c_str(), GetInstanceID());
    else
        return true;
    return false;
}

bool LayeredTexture::AllocateLayers(const char* kind, int width, int height, int layers, int imageCount, int32_t format, bool mipChain)
{
    const int mipCount = mipChain ? MipLevelCount(width, height, 1) : 1;
    const uint64_t elementSize = MipChainByteSize(width, height, format, mipCount);
    const uint64_t size = elementSize * uint64_t(uint32_t(imageCount));
    if (size >= (uint64_t(1) << 31))
    {
        ErrorStringObject(FormatString("%s is too large; only support up to 2GB sizes", kind).c_str(), GetInstanceID());
        return false;
    }
    uint8_t* data = AllocateImageData(size);
    if (data == nullptr)
        return false;
    std::memset(data, 0xFF, size_t(size));
    m_Width = width;
    m_Height = height;
    m_Depth = layers;
    m_Format = format;
    m_MipCount = mipCount;
    ReplaceData(data, size, elementSize);
    return true;
}

void LayeredTexture::RebuildLayerMips(const char* compressedMessage)
{
    // The rebuild writes the whole chain: a stored shorter one has no room for it.
    if (m_MipCount <= 1 || m_Data == nullptr || m_ElementSize == 0 || m_MipCount != MipLevelCount(m_Width, m_Height, 1))
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorStringObject(compressedMessage, GetInstanceID());
        return;
    }
    for (uint64_t offset = 0; offset + m_ElementSize <= m_DataSize; offset += m_ElementSize)
        GenerateMipLevels(m_Data + offset, m_Width, m_Height, 1, m_Format);
}
