#include "engine/textures/Cubemap.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/string/CoreString.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/CrunchDecoder.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/ImageMips.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Serialize.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/textures/AsyncUploadManager.h"
#include "engine/textures/TexturePixelData.h"

namespace
{
bool IsCubePowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}
} // namespace

REDER_IMPLEMENT_CLASS(Cubemap, "Cubemap", "", 89, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(Cubemap)

Cubemap::Cubemap(MemLabelId label) : Texture2D(label), m_SourceTextures(kMemTexture)
{
    m_SourceTextures.resize_initialized(6);
}

Cubemap::~Cubemap() = default;

bool Cubemap::InitStorage(int width, int height, int32_t format, uint32_t flags, int, int mipCount, void* nativeTexture)
{
    const bool wantsMips = mipCount > 1 || (mipCount == -1 && (flags & kTexCreateMips) != 0);
    if ((!IsCubePowerOfTwo(width) || !IsCubePowerOfTwo(height)) && !IsNonPowerOfTwoAllowed(wantsMips))
    {
        ErrorStringObject("NPOT Cubemaps are not supported", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    return Texture2D::InitStorage(width, width, format, flags, 6, mipCount, nativeTexture);
}

void Cubemap::UploadImages()
{
    const TexturePixelData* pixels = GetPixelData();
    if (GetDeviceWidth() != GetDeviceHeight() || pixels == nullptr || pixels->GetData() == nullptr || pixels->GetImageCount() != 6)
    {
        // Nothing is uploaded: six faces of one square size are what the device is told to read.
        ErrorStringObject("GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6", GetInstanceID());
        return;
    }
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    UnsharePixelData();
    TexturePixelData* data = const_cast<TexturePixelData*>(GetPixelData());
    int32_t format = data->GetFormat();
    const uint8_t* bytes = data->GetData();
    uint32_t faceSize = uint32_t(data->GetImageSize());
    uint32_t uploadFlags = 1;
    // Crunched data is one stream of all six faces: the device gets the faces unpacked.
    void* decrunched = nullptr;
    if (IsCrunchedTextureFormat(format) || (GetCreationFlags() & kTexCreateCrunched) != 0)
    {
        uint32_t size = faceSize;
        decrunched = DecompressCrunch(bytes, size, format, m_MipCount, data->GetWidth(), data->GetWidth(), 6, kMemTempAlloc, 0);
        if (decrunched == nullptr)
        {
            ErrorStringObject("Decrunching failed.", GetInstanceID());
            return;
        }
        bytes = static_cast<const uint8_t*>(decrunched);
        faceSize = size / 6;
        uploadFlags = 4;
    }
    const uint32_t graphicsFormat = GetGraphicsFormat(format, GetActiveTextureColorSpace() == 1);
    data->AddRef();
    device->UploadTextureCube(m_TexID, bytes, int(faceSize), data->GetWidth(), int(graphicsFormat), m_MipCount, uploadFlags);
    REDER_FREE(kMemTempAlloc, decrunched);
    device->ReleaseSharedTextureData(data);
    InsertIntoTextureMap(m_TexID);
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
    ApplySamplerSettings();
    m_UploadFlags |= 1;
    device->SetTextureName(m_TexID, GetName());
    if (!IsReadable())
        ReleasePixelData();
}

void Cubemap::RegenerateMipLevels()
{
    if (!HasMipLevels())
        return;
    const TexturePixelData* pixels = GetPixelData();
    if (pixels != nullptr && IsCompressedTextureFormat(pixels->GetFormat()))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (pixels == nullptr || pixels->GetImageCount() != 6)
    {
        ErrorStringObject("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    // A record read without its bytes holds nothing to rebuild.
    if (pixels->GetData() == nullptr)
        return;
    // Faces are rebuilt as width x width with their whole chain: other shapes, or a stored chain
    // shorter than the whole, would run past each face.
    if (pixels->GetWidth() != pixels->GetHeight())
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return;
    }
    if (pixels->GetImageSize() < FullMipChainByteSize(pixels->GetWidth(), pixels->GetWidth(), pixels->GetFormat()))
        return;
    UnsharePixelData();
    TexturePixelData* data = const_cast<TexturePixelData*>(GetPixelData());
    for (int face = 0; face < 6; ++face)
        GenerateMipLevels(data->GetData() + uint64_t(face) * data->GetImageSize(), data->GetWidth(), data->GetWidth(), 1, data->GetFormat());
}

template<class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferArray(transfer, m_SourceTextures, "m_SourceTextures", 12);
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        const TexturePixelData* pixels = GetPixelData();
        if (pixels != nullptr && (pixels->GetImageCount() != 6 || pixels->GetWidth() != pixels->GetHeight()))
        {
            ErrorStringObject(FormatString("Cubemap '%s' has invalid stored data: %d images of %dx%d where six square faces are needed", GetName(),
                                           pixels->GetImageCount(), pixels->GetWidth(), pixels->GetHeight())
                                  .c_str(),
                              GetInstanceID());
            FailTransferRead(transfer);
        }
    }
}

namespace CubemapScripting
{
Cubemap* Create(int width, uint32_t graphicsFormat, uint32_t flags, void* nativeTexture, System::Object* managed)
{
    Cubemap* texture = NewObject<Cubemap>(kMemTexture);
    texture->ResetToDefaults();
    const int32_t format = graphicsFormat < kGraphicsFormatTableSize ? GetTextureFormat(GraphicsFormat(graphicsFormat)) : 0;
    if (!texture->InitStorage(width, width, format, flags, 6, -1, nativeTexture))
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
} // namespace CubemapScripting

void Cubemap::FillUploadCommand(AsyncTextureLoadRequest& request)
{
    request.path = m_StreamData.path;
    request.offset = m_StreamData.offset;
    request.format = GetStoredFormat();
    request.elementSize = uint64_t(std::max(GetCompleteImageSize(), 0));
    request.imageCount = Texture2D::GetImageCount();
    request.size = uint32_t(request.elementSize * uint64_t(std::max(request.imageCount, 0)));
    request.width = GetDataWidth();
    request.height = GetDataHeight();
    request.deviceWidth = GetDeviceWidth();
    request.deviceHeight = GetDeviceHeight();
    request.mipCount = m_MipCount;
    request.mipsToSkip = 0;   // the faces are read whole; the repack drops the skipped levels
    request.flags = uint8_t((request.flags & ~(kTextureLoadConvert | kTextureLoadPaddedCopy | kTextureLoadHasMipLevels)) |
                            (HasMipLevels() ? kTextureLoadHasMipLevels : 0));
    // The faces' edges clamp, in the texture's own settings as in the command's.
    constexpr uint32_t kWrapBits = 0x3Fu << 25;
    constexpr uint32_t kClampWraps = (1u << 25) | (1u << 27) | (1u << 29);
    request.settingsWord = (request.settingsWord & ~kWrapBits) | kClampWraps;
    Cubemap& self = const_cast<Cubemap&>(*this);
    self.m_TextureSettings.m_WrapU = self.m_TextureSettings.m_WrapV = self.m_TextureSettings.m_WrapW = 1;
    self.m_UploadFlags |= 1;
}
