#include "engine/textures/Texture3D.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include <algorithm>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/string/CoreString.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/ImageMips.h"
#include "engine/image/PixelAccess.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/textures/LayeredTextureTransfer.h"
#include "engine/textures/Texture2D.h"

namespace
{
constexpr uint32_t kMaxVolumeSide = 2048;
constexpr uint64_t kMaxVolumeBytes = uint64_t(1) << 31;

bool IsVolumePowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}
} // namespace

REDER_IMPLEMENT_CLASS(Texture3D, "Texture3D", "", 117, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(Texture3D)

Texture3D::Texture3D(MemLabelId label) : LayeredTexture(label)
{
}

Texture3D::~Texture3D() = default;

bool Texture3D::Create(int width, int height, int depth, int32_t format, bool mipChain)
{
    const bool pot = IsVolumePowerOfTwo(width) && IsVolumePowerOfTwo(height) && IsVolumePowerOfTwo(depth);
    if (!pot && !IsNonPowerOfTwoAllowed(mipChain))
    {
        ErrorStringObject(FormatString("NPOT Texture3D is not supported (%dx%dx%d)", width, height, depth).c_str(), GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject(FormatString("Invalid texture format (%d) for Texture3D", format).c_str(), GetInstanceID());
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject(FormatString("Texture3D does not support compressed formats (format %d)", format).c_str(), GetInstanceID());
        return false;
    }
    if (uint32_t(width) > kMaxVolumeSide || uint32_t(height) > kMaxVolumeSide || uint32_t(depth) > kMaxVolumeSide)
    {
        ErrorStringObject(FormatString("Texture3D has out of range width / height / depth (%dx%dx%d, max allowed %d)", width, height, depth,
                                       int(kMaxVolumeSide))
                              .c_str(),
                          GetInstanceID());
        return false;
    }
    const int mipCount = mipChain ? MipLevelCount(width, height, depth) : 1;
    const uint64_t size = VolumeMipChainByteSize(width, height, depth, format, mipCount);
    if (size >= kMaxVolumeBytes)
    {
        ErrorStringObject(FormatString("Texture3D (%dx%dx%d) is too large, currently up to 2GB is allowed", width, height, depth).c_str(),
                          GetInstanceID());
        return false;
    }
    uint8_t* data = AllocateImageData(size + uint64_t(GetBytesPerPixel(format)));
    if (data == nullptr)
        return false;
    std::memset(data, 0xCD, size_t(size) + size_t(GetBytesPerPixel(format)));
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipCount;
    ReplaceData(data, size, 0);
    return true;
}

void Texture3D::ApplySamplerSettings()
{
    ValidateFilterModeForTextureFormat(m_TextureSettings, m_Format);
    Super::ApplySamplerSettings();
}

void Texture3D::UploadToDevice()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || !GetGraphicsCaps().has3DTexture)
        return;
    // Volumes upload in their linear format whatever the colour space.
    device->UploadTexture3D(m_TexID, m_Data, int(std::min<uint64_t>(m_DataSize, INT32_MAX)), m_Width, m_Height, m_Depth, int(GetUploadGraphicsFormat(false)), m_MipCount, 0);
    FinishUpload();
}

void Texture3D::RebuildMipLevels()
{
    // The rebuild writes the whole chain: a stored shorter one has no room for it.
    if (m_MipCount <= 1 || m_Data == nullptr || m_MipCount != MipLevelCount(m_Width, m_Height, m_Depth))
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    GenerateMipLevels(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

bool Texture3D::GetPixels(ColorRGBAf* out, int mipLevel) const
{
    if (out == nullptr)
        return false;
    if (m_Data == nullptr)
    {
        ErrorStringObject("Texture has no data", GetInstanceID());
        return false;
    }
    if (mipLevel < 0 || mipLevel >= m_MipCount)
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    const int width = std::max(1, m_Width >> mipLevel);
    const int rows = std::max(1, m_Height >> mipLevel) * std::max(1, m_Depth >> mipLevel);
    const uint64_t offset = VolumeMipChainByteSize(m_Width, m_Height, m_Depth, m_Format, mipLevel);
    return ReadImageRect(m_Data + offset, width, rows, m_Format, 0, 0, width, rows, out);
}

template<class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    int32_t width = m_Width, height = m_Height, depth = m_Depth, format = m_Format, mipCount = m_MipCount;
    uint32_t dataSize = uint32_t(m_DataSize);
    bool readable = m_IsReadable;
    transfer.Transfer(width, "m_Width");
    transfer.Transfer(height, "m_Height");
    transfer.Transfer(depth, "m_Depth");
    transfer.Transfer(format, "m_Format");
    if (TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(1))
    {
        bool mipMap = false;
        transfer.Transfer(mipMap, "m_MipMap");
        mipCount = mipMap ? MipLevelCount(width, height, depth) : 1;
    }
    else
        transfer.Transfer(mipCount, "m_MipCount");
    transfer.Align();
    transfer.Transfer(dataSize, "m_DataSize");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(readable, "m_IsReadable");
    transfer.Align();
    bool fieldsValid = true;
    uint64_t expected = 0;
    if constexpr (TransferFunction::kIsReading)
    {
        fieldsValid = uint32_t(width) <= kMaxVolumeSide && uint32_t(height) <= kMaxVolumeSide && uint32_t(depth) <= kMaxVolumeSide &&
                      IsValidTextureFormat(format) && !IsCompressedTextureFormat(format) && mipCount >= 1 &&
                      mipCount <= MipLevelCount(width, height, depth);
        if (!fieldsValid)
            ErrorStringObject(FormatString("Texture3D '%s' has invalid stored data: size, format or mip count out of range", GetName()).c_str(),
                              GetInstanceID());
        else
            expected = VolumeMipChainByteSize(width, height, depth, format, mipCount);
        if (fieldsValid)
        {
            m_Width = width;
            m_Height = height;
            m_Depth = depth;
            m_Format = format;
            m_MipCount = mipCount;
            m_IsReadable = readable;
        }
    }
    TransferLayeredImageData(transfer, *this, "Texture3D", fieldsValid, expected, 0, dataSize);
}

namespace Texture3DScripting
{
Texture3D* Create(int width, int height, int depth, uint32_t graphicsFormat, bool mipChain, System::Object* managed)
{
    Texture3D* texture = NewObject<Texture3D>(kMemTexture);
    texture->ResetToDefaults();
    const int32_t format = graphicsFormat < kGraphicsFormatTableSize ? GetTextureFormat(GraphicsFormat(graphicsFormat)) : 0;
    if (!texture->Create(width, height, depth, format, mipChain))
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
} // namespace Texture3DScripting
