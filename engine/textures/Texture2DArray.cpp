#include "engine/textures/Texture2DArray.h"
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

REDER_IMPLEMENT_CLASS(Texture2DArray, "Texture2DArray", "", 187, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(Texture2DArray)

Texture2DArray::Texture2DArray(MemLabelId label) : LayeredTexture(label)
{
}

Texture2DArray::~Texture2DArray() = default;

bool Texture2DArray::Create(int width, int height, int depth, int32_t format, bool mipChain)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!CheckLayerRequest("Texture2DArray", DeviceSupports2DArrays(), width, height, format))
        return false;
    if (depth < 1 || depth > caps.maxTextureArraySlices)
    {
        ErrorStringObject(FormatString("Texture2DArray has out of range depth (got %i max supported %i)", depth, caps.maxTextureArraySlices).c_str(),
                          GetInstanceID());
        return false;
    }
    return AllocateLayers("Texture2DArray", width, height, depth, depth, format, mipChain);
}

void Texture2DArray::ApplySamplerSettings()
{
    ValidateFilterModeForTextureFormat(m_TextureSettings, m_Format);
    Super::ApplySamplerSettings();
}

void Texture2DArray::UploadToDevice()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || !DeviceSupports2DArrays() || m_Data == nullptr || m_ElementSize == 0)
        return;
    device->UploadTexture2DArray(m_TexID, m_Data, int(m_ElementSize), m_Width, m_Height, m_Depth, int(GetUploadGraphicsFormat(true)), m_MipCount, 0);
    FinishUpload();
}

void Texture2DArray::RebuildMipLevels()
{
    RebuildLayerMips("Rebuilding mipmaps of compressed 2DArray textures is not supported");
}

template<class TransferFunction>
void Texture2DArray::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    int32_t width = m_Width, height = m_Height, depth = m_Depth, format = m_Format, mipCount = m_MipCount, colorSpace = m_ColorSpace;
    uint32_t dataSize = uint32_t(m_DataSize);
    bool readable = m_IsReadable;
    transfer.Transfer(width, "m_Width");
    transfer.Transfer(height, "m_Height");
    transfer.Transfer(depth, "m_Depth");
    transfer.Transfer(format, "m_Format");
    transfer.Transfer(mipCount, "m_MipCount");
    transfer.Transfer(dataSize, "m_DataSize");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(colorSpace, "m_ColorSpace");
    transfer.Transfer(readable, "m_IsReadable");
    transfer.Align();
    bool fieldsValid = true;
    uint64_t expected = 0;
    uint64_t sliceSize = 0;
    if constexpr (TransferFunction::kIsReading)
    {
        fieldsValid = uint32_t(width) <= kMaxLayeredTextureSide && uint32_t(height) <= kMaxLayeredTextureSide && uint32_t(depth) <= kMaxStoredLayers && IsValidTextureFormat(format) && mipCount >= 1 &&
                      mipCount <= MipLevelCount(width, height, 1);
        if (fieldsValid)
        {
            sliceSize = MipChainByteSize(width, height, format, mipCount);
            expected = sliceSize * uint64_t(uint32_t(depth));
            m_Width = width;
            m_Height = height;
            m_Depth = depth;
            m_Format = format;
            m_MipCount = mipCount;
            m_IsReadable = readable;
            m_ColorSpace = colorSpace > 0 ? 1 : 0;
        }
        else
            ErrorStringObject(FormatString("Texture2DArray '%s' has invalid stored data: size, format or mip count out of range", GetName()).c_str(),
                              GetInstanceID());
    }
    TransferLayeredImageData(transfer, *this, "Texture2DArray", fieldsValid, expected, sliceSize, dataSize);
}

namespace Texture2DArrayScripting
{
Texture2DArray* Create(int width, int height, int depth, uint32_t graphicsFormat, bool mipChain, System::Object* managed)
{
    Texture2DArray* texture = NewObject<Texture2DArray>(kMemTexture);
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
} // namespace Texture2DArrayScripting
