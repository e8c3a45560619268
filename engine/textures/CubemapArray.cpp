#include "engine/textures/CubemapArray.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/string/CoreString.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/ImageMips.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/textures/LayeredTextureTransfer.h"

REDER_IMPLEMENT_CLASS(CubemapArray, "CubemapArray", "", 188, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(CubemapArray)

CubemapArray::CubemapArray(MemLabelId label) : LayeredTexture(label)
{
}

CubemapArray::~CubemapArray() = default;

bool CubemapArray::Create(int width, int height, int cubemapCount, int32_t format, bool mipChain)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!CheckLayerRequest("TextureCubeArray", DeviceSupportsCubeArrays(), width, height, format))
        return false;
    // 64-bit: a huge count must not wrap past the slice limit.
    if (cubemapCount < 1 || int64_t(cubemapCount) * 6 > int64_t(caps.maxTextureArraySlices))
    {
        ErrorStringObject(
            FormatString("TextureCubeArray has out of range cubemap count (got %i max supported %i)", cubemapCount, caps.maxTextureArraySlices / 6)
                .c_str(),
            GetInstanceID());
        return false;
    }
    return AllocateLayers("TextureCubeArray", width, width, cubemapCount, 6 * cubemapCount, format, mipChain);
}

void CubemapArray::UploadToDevice()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || !DeviceSupportsCubeArrays() || m_Data == nullptr || m_ElementSize == 0)
        return;
    device->UploadTextureCubeArray(m_TexID, m_Data, int(m_ElementSize), m_Width, m_Depth, int(GetUploadGraphicsFormat(true)), m_MipCount, 0);
    FinishUpload();
}

void CubemapArray::RebuildMipLevels()
{
    RebuildLayerMips("Rebuilding mipmaps of compressed CubemapArray textures is not supported");
}

template<class TransferFunction>
void CubemapArray::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    int32_t width = m_Width, count = m_Depth, format = m_Format, mipCount = m_MipCount, colorSpace = m_ColorSpace;
    uint32_t dataSize = uint32_t(m_DataSize);
    bool readable = m_IsReadable;
    transfer.Transfer(width, "m_Width");
    transfer.Transfer(count, "m_CubemapCount");
    transfer.Transfer(format, "m_Format");
    transfer.Transfer(mipCount, "m_MipCount");
    transfer.Transfer(dataSize, "m_DataSize");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(colorSpace, "m_ColorSpace");
    transfer.Transfer(readable, "m_IsReadable");
    transfer.Align();
    bool fieldsValid = true;
    uint64_t expected = 0;
    uint64_t faceSize = 0;
    if constexpr (TransferFunction::kIsReading)
    {
        fieldsValid = uint32_t(width) <= kMaxLayeredTextureSide && uint32_t(count) <= kMaxStoredLayers && IsValidTextureFormat(format) && mipCount >= 1 && mipCount <= MipLevelCount(width, width, 1);
        if (fieldsValid)
        {
            faceSize = MipChainByteSize(width, width, format, mipCount);
            expected = faceSize * 6 * uint64_t(uint32_t(count));
            m_Width = m_Height = width;
            m_Depth = count;
            m_Format = format;
            m_MipCount = mipCount;
            m_IsReadable = readable;
            m_ColorSpace = colorSpace > 0 ? 1 : 0;
        }
        else
            ErrorStringObject(FormatString("CubemapArray '%s' has invalid stored data: size, format or mip count out of range", GetName()).c_str(),
                              GetInstanceID());
    }
    TransferLayeredImageData(transfer, *this, "CubemapArray", fieldsValid, expected, faceSize, dataSize);
}

namespace CubemapArrayScripting
{
CubemapArray* Create(int width, int cubemapCount, uint32_t graphicsFormat, bool mipChain, System::Object* managed)
{
    CubemapArray* texture = NewObject<CubemapArray>(kMemTexture);
    texture->ResetToDefaults();
    const int32_t format = graphicsFormat < kGraphicsFormatTableSize ? GetTextureFormat(GraphicsFormat(graphicsFormat)) : 0;
    if (!texture->Create(width, width, cubemapCount, format, mipChain))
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
} // namespace CubemapArrayScripting
