#include "engine/render/bindings/TextureBindings.h"
#include <cstring>
#include "engine/image/GraphicsFormat.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteAtlas.h"
#include "engine/render/sprites/SpriteAtlasManager.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/TextureABI.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/CubemapArray.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/Texture2DArray.h"
#include "engine/textures/Texture3D.h"
#include "engine/textures/TextureStreaming.h"
#include "engine/render/bindings/TextureScripting.h"

static_assert(sizeof(icall::RenderTextureDescriptorABI) == sizeof(RenderTextureDesc), "the descriptor crosses in one block");
static_assert(sizeof(icall::ColorABI) == sizeof(ColorRGBAf));

namespace
{
constexpr uint32_t kTextureCreationMipChain = 1;


int32_t GetDataWidth(System::Object* self)
{
    return GetNativeSelf<Texture>(self).GetDataWidth();
}

int32_t GetDataHeight(System::Object* self)
{
    return GetNativeSelf<Texture>(self).GetDataHeight();
}

bool IsReadable(System::Object* self)
{
    return GetNativeSelf<Texture>(self).IsReadable();
}

int32_t GetWrapMode(System::Object* self)
{
    return GetNativeSelf<Texture>(self).GetWrapModeU();
}

void GetTexelSize(System::Object* self, icall::Vector2ABI* result)
{
    GetNativeSelf<Texture>(self).GetNpotTexelSize(result->x, result->y);
}

int32_t GetFormat(System::Object* self)
{
    return GetNativeSelf<Texture2D>(self).GetTextureFormat();
}

int32_t GetLoadedMipmapLevel(System::Object* self)
{
    const Texture2D& texture = GetNativeSelf<Texture2D>(self);
    const TextureStreamingManager* streaming = GetTextureStreamingManager();
    return streaming != nullptr ? streaming->GetLoadedMip(texture) : 0;
}

int32_t GetDesiredMipmapLevel(System::Object* self)
{
    const Texture2D& texture = GetNativeSelf<Texture2D>(self);
    const TextureStreamingManager* streaming = GetTextureStreamingManager();
    return streaming != nullptr ? streaming->GetDesiredMip(texture) : -1;
}

System::Object* GetWhiteTexture2D()
{
    return ToManaged(GetWhiteTexture());
}

bool CreateTexture2D(System::Object* mono, int32_t width, int32_t height, int32_t format, int32_t flags, void* nativeTexture)
{
    return Texture2DScripting::Create(width, height, uint32_t(format), uint32_t(flags), nativeTexture, mono) != nullptr;
}

void Apply(System::Object* self, bool updateMipmaps, bool makeNoLongerReadable)
{
    GetNativeSelf<Texture2D>(self).Apply(updateMipmaps, makeNoLongerReadable);
}

void SetPixel(System::Object* self, int32_t image, int32_t x, int32_t y, const icall::ColorABI* color)
{
    GetNativeSelf<Texture2D>(self).SetPixel(image, x, y, ColorRGBAf(color->r, color->g, color->b, color->a));
}

void GetPixelBilinear(System::Object* self, int32_t image, float u, float v, icall::ColorABI* result)
{
    const ColorRGBAf color = GetNativeSelf<Texture2D>(self).GetPixelBilinear(image, u, v);
    *result = {color.r, color.g, color.b, color.a};
}

void SetPixels(System::Object* self, int32_t x, int32_t y, int32_t width, int32_t height, System::ArrayBase* colors, int32_t mipLevel, int32_t frame)
{
    Texture2D& texture = GetNativeSelf<Texture2D>(self);
    ManagedArrayView<ColorRGBAf> view(colors);
    Texture2DScripting::SetPixels(texture, x, y, width, height, view.begin(), int64_t(view.size()), mipLevel, frame);
}

System::ArrayBase* GetRawTextureData(System::Object* self)
{
    return Texture2DScripting::GetRawTextureData(GetNativeSelf<Texture2D>(self));
}

System::ArrayBase* GetPixels(System::Object* self, int32_t x, int32_t y, int32_t width, int32_t height, int32_t mipLevel)
{
    Texture2D& texture = GetNativeSelf<Texture2D>(self);
    System::Exception* exception = nullptr;
    System::ArrayBase* array = Texture2DScripting::GetPixels(texture, x, y, width, height, mipLevel, 0, &exception);
    RaiseExceptionSlot(exception);
    return array;
}

bool CreateCubemap(System::Object* mono, int32_t ext, int32_t format, int32_t flags, void* nativeTexture)
{
    return CubemapScripting::Create(ext, uint32_t(format), uint32_t(flags), nativeTexture, mono) != nullptr;
}

bool CreateTexture3D(System::Object* mono, int32_t width, int32_t height, int32_t depth, int32_t format, int32_t flags)
{
    return Texture3DScripting::Create(width, height, depth, uint32_t(format), (uint32_t(flags) & kTextureCreationMipChain) != 0, mono) != nullptr;
}

bool CreateTexture2DArray(System::Object* mono, int32_t width, int32_t height, int32_t depth, int32_t format, int32_t flags)
{
    return Texture2DArrayScripting::Create(width, height, depth, uint32_t(format), (uint32_t(flags) & kTextureCreationMipChain) != 0, mono) != nullptr;
}

bool CreateCubemapArray(System::Object* mono, int32_t ext, int32_t count, int32_t format, int32_t flags)
{
    return CubemapArrayScripting::Create(ext, count, uint32_t(format), (uint32_t(flags) & kTextureCreationMipChain) != 0, mono) != nullptr;
}

int32_t GetRenderTextureWidth(System::Object* self)
{
    return GetNativeSelf<RenderTexture>(self).GetRenderTextureDesc().width;
}

int32_t GetRenderTextureHeight(System::Object* self)
{
    return GetNativeSelf<RenderTexture>(self).GetRenderTextureDesc().height;
}

void SetRenderTextureWidth(System::Object* self, int32_t width)
{
    GetNativeSelf<RenderTexture>(self).SetWidth(width);
}

void SetRenderTextureHeight(System::Object* self, int32_t height)
{
    GetNativeSelf<RenderTexture>(self).SetHeight(height);
}

void SetRenderTextureFormat(System::Object* self, int32_t format)
{
    GetNativeSelf<RenderTexture>(self).SetColorFormat(format);
}

void SetSRGBReadWrite(System::Object* self, bool sRGB)
{
    GetNativeSelf<RenderTexture>(self).SetSRGB(sRGB);
}

void CreateRenderTexture(System::Object* mono)
{
    RenderTextureScripting::Create(mono);
}

void SetRenderTextureDescriptor(System::Object* self, const icall::RenderTextureDescriptorABI* descriptor)
{
    RenderTexture& texture = GetNativeSelf<RenderTexture>(self);
    RenderTextureDesc desc;
    desc.width = descriptor->width;
    desc.height = descriptor->height;
    desc.antiAliasing = descriptor->msaaSamples;
    desc.volumeDepth = descriptor->volumeDepth;
    desc.colorFormat = descriptor->colorFormat;
    desc.depthFormat = descriptor->depthFormat;
    desc.dimension = descriptor->dimension;
    desc.shadowSamplingMode = descriptor->shadowSamplingMode;
    desc.vrUsage = descriptor->vrUsage;
    desc.flags = descriptor->flags;
    desc.memoryless = descriptor->memoryless;
    texture.SetRenderTextureDescFromScript(desc);
}

void GetRenderTextureDescriptor(System::Object* self, icall::RenderTextureDescriptorABI* result)
{
    std::memcpy(result, &GetNativeSelf<RenderTexture>(self).GetRenderTextureDesc(), sizeof(*result));
}

void SetDepth(System::Object* self, int32_t bits)
{
    RenderTextureScripting::SetDepth(GetNativeSelf<RenderTexture>(self), bits);
}

int32_t GetGraphicsFormatOfTextureFormat(int32_t textureFormat, bool sRGB)
{
    return int32_t(GetGraphicsFormat(textureFormat, sRGB));
}

// Values outside the format table are not formats: neither sRGB nor renderable.
bool IsInFormatTable(int32_t format)
{
    return format >= 0 && uint32_t(format) < kGraphicsFormatTableSize;
}

bool IsSRGB(int32_t format)
{
    return IsInFormatTable(format) && IsSRGBFormat(GraphicsFormat(format));
}

int32_t GetRenderTextureFormatOf(int32_t format)
{
    return IsInFormatTable(format) ? GetRenderTextureFormat(GraphicsFormat(format)) : 0;
}

void RegisterAtlas(System::Object* spriteAtlas)
{
    const int32_t atlas = InstanceIDOfManagedObject(spriteAtlas);
    if (atlas != 0)
        GetSpriteAtlasManager().Register(atlas);
}

bool CanBindTo(System::Object* self, System::Object* sprite)
{
    SpriteAtlas& atlas = GetNativeSelf<SpriteAtlas>(self);
    return atlas.CanBindTo(sprite != nullptr ? static_cast<Sprite*>(GetCachedPtr(sprite)) : nullptr);
}
} // namespace

bool IsAnyCompressedTextureFormat(int32_t format)
{
    return (format >= 10 && format <= 12) || (format >= 24 && format <= 34) || (format >= 41 && format <= 59) || format == 64 || format == 65;
}

void RegisterTextureInternalCalls()
{
    RegisterInternalCall<icall::Texture_GetDataWidth>(&GetDataWidth);
    RegisterInternalCall<icall::Texture_GetDataHeight>(&GetDataHeight);
    RegisterInternalCall<icall::Texture_get_isReadable>(&IsReadable);
    RegisterInternalCall<icall::Texture_get_wrapMode>(&GetWrapMode);
    RegisterInternalCall<icall::Texture_get_texelSize_Injected>(&GetTexelSize);
}

void RegisterTexture2DInternalCalls()
{
    RegisterInternalCall<icall::Texture2D_get_isReadable>(&IsReadable);
    RegisterInternalCall<icall::Texture2D_get_format>(&GetFormat);
    RegisterInternalCall<icall::Texture2D_get_loadedMipmapLevel>(&GetLoadedMipmapLevel);
    RegisterInternalCall<icall::Texture2D_get_desiredMipmapLevel>(&GetDesiredMipmapLevel);
    RegisterInternalCall<icall::Texture2D_get_whiteTexture>(&GetWhiteTexture2D);
    RegisterInternalCall<icall::Texture2D_Internal_CreateImpl>(&CreateTexture2D);
    RegisterInternalCall<icall::Texture2D_ApplyImpl>(&Apply);
    RegisterInternalCall<icall::Texture2D_SetPixelImpl_Injected>(&SetPixel);
    RegisterInternalCall<icall::Texture2D_GetPixelBilinearImpl_Injected>(&GetPixelBilinear);
    RegisterInternalCall<icall::Texture2D_SetPixelsImpl>(&SetPixels);
    RegisterInternalCall<icall::Texture2D_GetRawTextureData>(&GetRawTextureData);
    RegisterInternalCall<icall::Texture2D_GetPixels>(&GetPixels);
}

void RegisterCubemapInternalCalls()
{
    RegisterInternalCall<icall::Cubemap_get_isReadable>(&IsReadable);
    RegisterInternalCall<icall::Cubemap_Internal_CreateImpl>(&CreateCubemap);
}

void RegisterTexture3DInternalCalls()
{
    RegisterInternalCall<icall::Texture3D_get_isReadable>(&IsReadable);
    RegisterInternalCall<icall::Texture3D_Internal_CreateImpl>(&CreateTexture3D);
}

void RegisterTexture2DArrayInternalCalls()
{
    RegisterInternalCall<icall::Texture2DArray_get_isReadable>(&IsReadable);
    RegisterInternalCall<icall::Texture2DArray_Internal_CreateImpl>(&CreateTexture2DArray);
}

void RegisterCubemapArrayInternalCalls()
{
    RegisterInternalCall<icall::CubemapArray_get_isReadable>(&IsReadable);
    RegisterInternalCall<icall::CubemapArray_Internal_CreateImpl>(&CreateCubemapArray);
}

void RegisterRenderTextureInternalCalls()
{
    RegisterInternalCall<icall::RenderTexture_get_width>(&GetRenderTextureWidth);
    RegisterInternalCall<icall::RenderTexture_get_height>(&GetRenderTextureHeight);
    RegisterInternalCall<icall::RenderTexture_set_width>(&SetRenderTextureWidth);
    RegisterInternalCall<icall::RenderTexture_set_height>(&SetRenderTextureHeight);
    RegisterInternalCall<icall::RenderTexture_set_format>(&SetRenderTextureFormat);
    RegisterInternalCall<icall::RenderTexture_SetSRGBReadWrite>(&SetSRGBReadWrite);
    RegisterInternalCall<icall::RenderTexture_Internal_Create>(&CreateRenderTexture);
    RegisterInternalCall<icall::RenderTexture_SetRenderTextureDescriptor_Injected>(&SetRenderTextureDescriptor);
    RegisterInternalCall<icall::RenderTexture_GetDescriptor_Injected>(&GetRenderTextureDescriptor);
    RegisterInternalCall<icall::RenderTexture_set_depth>(&SetDepth);
}

void RegisterGraphicsFormatUtilityInternalCalls()
{
    RegisterInternalCall<icall::GraphicsFormatUtility_GetGraphicsFormat_Native_TextureFormat>(&GetGraphicsFormatOfTextureFormat);
    RegisterInternalCall<icall::GraphicsFormatUtility_IsSRGBFormat>(&IsSRGB);
    RegisterInternalCall<icall::GraphicsFormatUtility_GetRenderTextureFormat>(&GetRenderTextureFormatOf);
    RegisterInternalCall<icall::GraphicsFormatUtility_IsCompressedTextureFormat>(&IsAnyCompressedTextureFormat);
}

void RegisterSpriteAtlasManagerInternalCalls()
{
    RegisterInternalCall<icall::SpriteAtlasManager_Register>(&RegisterAtlas);
}

void RegisterSpriteAtlasInternalCalls()
{
    RegisterInternalCall<icall::SpriteAtlas_CanBindTo>(&CanBindTo);
}
