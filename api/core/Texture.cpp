#include "api/core/Texture.h"

#include <bit>
#include "api/core/Debug.h"
#include "api/core/GraphicsFormatUtility.h"
#include "api/core/SystemInfo.h"
#include "api/core/UnhandledExceptionHandler.h"
#include "engine/scripting/bindings/TextureABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace RederEngine
{
namespace
{
using Experimental::Rendering::GraphicsFormatUtility;

GraphicsFormat GraphicsFormatOf(TextureFormat format, bool isSRGB)
{
    return static_cast<GraphicsFormat>(GraphicsFormatUtility::GetGraphicsFormat(format, isSRGB));
}

// The mip-chain flag asks the native texture for a full chain.
TextureCreationFlags CreationFlagsOf(bool mipChain)
{
    return mipChain ? TextureCreationFlags::MipChain : TextureCreationFlags::None;
}

Ref<System::Array<System::Object>> FormatArguments(Ref<System::Object> first, Ref<System::Object> second = nullptr)
{
    Ref<System::Array<System::Object>> args = System::Array<System::Object>::New(second.Get() ? 2 : 1);
    (*args)[0] = first;
    if (second.Get())
        (*args)[1] = second;
    return args;
}
} // namespace

int32_t Texture::get_width() { return InternalCall<icall::Texture_GetDataWidth>()(this); }
int32_t Texture::get_height() { return InternalCall<icall::Texture_GetDataHeight>()(this); }
void Texture::set_width(int32_t) { ThrowNew<System::NotImplementedException>(); }
void Texture::set_height(int32_t) { ThrowNew<System::NotImplementedException>(); }
bool Texture::get_isReadable() { return InternalCall<icall::Texture_get_isReadable>()(this); }
int32_t Texture::get_wrapMode() { return InternalCall<icall::Texture_get_wrapMode>()(this); }
Vector2 Texture::get_texelSize()
{
    icall::Vector2ABI size{};
    InternalCall<icall::Texture_get_texelSize_Injected>()(this, &size);
    return std::bit_cast<Vector2>(size);
}

bool Texture::CheckFormatSupported(TextureFormat format)
{
    if (SystemInfo::SupportsTextureFormat(format))
        return true;
    if (GraphicsFormatUtility::IsCompressedTextureFormat(format))
    {
        Debug::LogWarningFormat(this, Str("'{0}' is not supported on this platform. Decompressing texture. Use a texture format supported by the device."),
                                FormatArguments(Box(format)));
        return true;
    }
    Debug::LogErrorFormat(this, Str("Texture creation failed. '{0}' is not supported for this device."), FormatArguments(Box(format)));
    return false;
}

bool Texture::CheckFormatSupported(RenderTextureFormat format)
{
    if (SystemInfo::HasRenderTextureFormat(format))
        return true;
    Debug::LogErrorFormat(this, Str("Render texture creation failed. '{0}' is not supported for this device."), FormatArguments(Box(format)));
    return false;
}

bool Texture::CheckFormatSupported(GraphicsFormat format, FormatUsage usage)
{
    if (SystemInfo::IsFormatSupported(format, usage))
        return true;
    Debug::LogErrorFormat(this, Str("Texture creation failed. Graphics format {0} does not support usage {1} on this device."),
                          FormatArguments(Box(format), Box(usage)));
    return false;
}

Ref<System::Exception> Texture::MakeNotReadableError(Ref<Texture> texture)
{
    Ref<System::String> message = System::String::Format(
        Str("Texture '{0}' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in the Texture Import Settings."),
        texture->get_name());
    return New<RederException>(message);
}

void Texture2D::ctor(int32_t width, int32_t height, TextureFormat format, bool mipChain, bool linear, void* nativeTexture)
{
    if (!CheckFormatSupported(format))
        return;
    Internal_Create(this, width, height, GraphicsFormatOf(format, !linear), CreationFlagsOf(mipChain), nativeTexture);
}

void Texture2D::ctor(int32_t width, int32_t height) { ctor(width, height, TextureFormat::RGBA32, true, false, nullptr); }

TextureFormat Texture2D::get_format() { return static_cast<TextureFormat>(InternalCall<icall::Texture2D_get_format>()(this)); }
int32_t Texture2D::get_loadedMipmapLevel() { return InternalCall<icall::Texture2D_get_loadedMipmapLevel>()(this); }
int32_t Texture2D::get_desiredMipmapLevel() { return InternalCall<icall::Texture2D_get_desiredMipmapLevel>()(this); }
Ref<Texture2D> Texture2D::get_whiteTexture() { return static_cast<Texture2D*>(InternalCall<icall::Texture2D_get_whiteTexture>()()); }

void Texture2D::Internal_Create(Ref<Texture2D> mono, int32_t width, int32_t height, GraphicsFormat format, TextureCreationFlags flags, void* nativeTexture)
{
    if (!InternalCall<icall::Texture2D_Internal_CreateImpl>()(mono.Get(), width, height, int32_t(format), int32_t(flags), nativeTexture))
        ThrowNew<RederException>(Str("Failed to create texture because of invalid parameters."));
}

bool Texture2D::get_isReadable() { return InternalCall<icall::Texture2D_get_isReadable>()(this); }

void Texture2D::ThrowUnlessReadable()
{
    if (!get_isReadable())
        Throw(MakeNotReadableError(this));
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    ThrowUnlessReadable();
    InternalCall<icall::Texture2D_ApplyImpl>()(this, updateMipmaps, makeNoLongerReadable);
}

void Texture2D::Apply() { Apply(true, false); }

void Texture2D::SetPixel(int32_t x, int32_t y, Color color)
{
    ThrowUnlessReadable();
    const auto colour = std::bit_cast<icall::ColorABI>(color);
    InternalCall<icall::Texture2D_SetPixelImpl_Injected>()(this, 0, x, y, &colour);
}

Color Texture2D::GetPixelBilinear(float u, float v)
{
    ThrowUnlessReadable();
    icall::ColorABI colour{};
    InternalCall<icall::Texture2D_GetPixelBilinearImpl_Injected>()(this, 0, u, v, &colour);
    return std::bit_cast<Color>(colour);
}

void Texture2D::SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, Ref<System::Array<Color>> colors, int32_t miplevel)
{
    ThrowUnlessReadable();
    InternalCall<icall::Texture2D_SetPixelsImpl>()(this, x, y, blockWidth, blockHeight, colors.Get(), miplevel, 0);
}

void Texture2D::SetPixels(Ref<System::Array<Color>> colors) { SetPixels(0, 0, get_width(), get_height(), colors, 0); }

Ref<System::Array<Color>> Texture2D::GetPixels(int32_t miplevel)
{
    // The shift count wraps at 32 as the runtime's shift does.
    const int32_t shift = miplevel & 31;
    const int32_t width = std::max(get_width() >> shift, 1);
    const int32_t height = std::max(get_height() >> shift, 1);
    return static_cast<System::Array<Color>*>(InternalCall<icall::Texture2D_GetPixels>()(this, 0, 0, width, height, miplevel));
}

Ref<System::Array<Color>> Texture2D::GetPixels() { return GetPixels(0); }

Ref<System::Array<uint8_t>> Texture2D::GetRawTextureData()
{
    return static_cast<System::Array<uint8_t>*>(InternalCall<icall::Texture2D_GetRawTextureData>()(this));
}

void Texture3D::ctor(int32_t width, int32_t height, int32_t depth, GraphicsFormat format, TextureCreationFlags flags)
{
    if (!CheckFormatSupported(format, FormatUsage::Sample))
        return;
    Internal_Create(this, width, height, depth, format, flags);
}

void Texture3D::ctor(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipChain)
{
    if (!CheckFormatSupported(format))
        return;
    Internal_Create(this, width, height, depth, GraphicsFormatOf(format, false), CreationFlagsOf(mipChain));
}

bool Texture3D::get_isReadable() { return InternalCall<icall::Texture3D_get_isReadable>()(this); }

void Texture3D::Internal_Create(Ref<Texture3D> mono, int32_t width, int32_t height, int32_t depth, GraphicsFormat format, TextureCreationFlags flags)
{
    if (!InternalCall<icall::Texture3D_Internal_CreateImpl>()(mono.Get(), width, height, depth, int32_t(format), int32_t(flags)))
        ThrowNew<RederException>(Str("Failed to create 3D texture."));
}

void Texture2DArray::ctor(int32_t width, int32_t height, int32_t depth, GraphicsFormat format, TextureCreationFlags flags)
{
    if (!CheckFormatSupported(format, FormatUsage::Sample))
        return;
    Internal_Create(this, width, height, depth, format, flags);
}

void Texture2DArray::ctor(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipChain, bool linear)
{
    if (!CheckFormatSupported(format))
        return;
    Internal_Create(this, width, height, depth, GraphicsFormatOf(format, !linear), CreationFlagsOf(mipChain));
}

void Texture2DArray::ctor(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipChain) { ctor(width, height, depth, format, mipChain, false); }

bool Texture2DArray::get_isReadable() { return InternalCall<icall::Texture2DArray_get_isReadable>()(this); }

void Texture2DArray::Internal_Create(Ref<Texture2DArray> mono, int32_t width, int32_t height, int32_t depth, GraphicsFormat format, TextureCreationFlags flags)
{
    if (!InternalCall<icall::Texture2DArray_Internal_CreateImpl>()(mono.Get(), width, height, depth, int32_t(format), int32_t(flags)))
        ThrowNew<RederException>(Str("Failed to create 2D array texture because of invalid parameters."));
}

REDER_CLASS_BEGIN(Texture, "RederEngine", "Texture")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_width);
    REDER_METHOD(set_width);
    REDER_METHOD(get_height);
    REDER_METHOD(set_height);
    REDER_METHOD(get_isReadable);
    REDER_METHOD(get_wrapMode);
    REDER_METHOD(get_texelSize);
    REDER_METHOD_SIGNATURE(CheckFormatSupported, bool(TextureFormat));
    REDER_METHOD_SIGNATURE(CheckFormatSupported, bool(RenderTextureFormat));
    REDER_METHOD_SIGNATURE(CheckFormatSupported, bool(GraphicsFormat, FormatUsage));
    REDER_METHOD(MakeNotReadableError);
    REDER_INTERNAL_CALL_SITE(icall::Texture_GetDataWidth);
    REDER_INTERNAL_CALL_SITE(icall::Texture_GetDataHeight);
    REDER_INTERNAL_CALL_SITE(icall::Texture_get_isReadable);
    REDER_INTERNAL_CALL_SITE(icall::Texture_get_wrapMode);
    REDER_INTERNAL_CALL_SITE(icall::Texture_get_texelSize_Injected);
REDER_CLASS_END()
REDER_CLASS_BEGIN(Texture2D, "RederEngine", "Texture2D")
    REDER_CONSTRUCTOR(void(int32_t, int32_t, TextureFormat, bool, bool, void*));
    REDER_CONSTRUCTOR(void(int32_t, int32_t));
    REDER_METHOD(get_format);
    REDER_METHOD(get_loadedMipmapLevel);
    REDER_METHOD(get_desiredMipmapLevel);
    REDER_METHOD(get_whiteTexture);
    REDER_METHOD(Internal_Create);
    REDER_METHOD(get_isReadable);
    REDER_METHOD_SIGNATURE(Apply, void(bool, bool));
    REDER_METHOD_SIGNATURE(Apply, void());
    REDER_METHOD(SetPixel);
    REDER_METHOD(GetPixelBilinear);
    REDER_METHOD_SIGNATURE(SetPixels, void(int32_t, int32_t, int32_t, int32_t, Ref<System::Array<Color>>, int32_t));
    REDER_METHOD_SIGNATURE(SetPixels, void(Ref<System::Array<Color>>));
    REDER_METHOD_SIGNATURE(GetPixels, Ref<System::Array<Color>>(int32_t));
    REDER_METHOD_SIGNATURE(GetPixels, Ref<System::Array<Color>>());
    REDER_METHOD(GetRawTextureData);
    REDER_INTERNAL_CALL_SITE(icall::Texture2D_get_format);
    REDER_INTERNAL_CALL_SITE(icall::Texture2D_get_loadedMipmapLevel);
    REDER_INTERNAL_CALL_SITE(icall::Texture2D_get_desiredMipmapLevel);
    REDER_INTERNAL_CALL_SITE(icall::Texture2D_get_whiteTexture);
    REDER_INTERNAL_CALL_SITE(icall::Texture2D_Internal_CreateImpl);
    REDER_INTERNAL_CALL_SITE(icall::Texture2D_get_isReadable);
    REDER_INTERNAL_CALL_SITE(icall::Texture2D_ApplyImpl);
    REDER_INTERNAL_CALL_SITE(icall::Texture2D_SetPixelImpl_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Texture2D_GetPixelBilinearImpl_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Texture2D_SetPixelsImpl);
    REDER_INTERNAL_CALL_SITE(icall::Texture2D_GetPixels);
    REDER_INTERNAL_CALL_SITE(icall::Texture2D_GetRawTextureData);
REDER_CLASS_END()
REDER_CLASS_BEGIN(Texture3D, "RederEngine", "Texture3D")
    REDER_CONSTRUCTOR(void(int32_t, int32_t, int32_t, GraphicsFormat, TextureCreationFlags));
    REDER_CONSTRUCTOR(void(int32_t, int32_t, int32_t, TextureFormat, bool));
    REDER_METHOD(get_isReadable);
    REDER_METHOD(Internal_Create);
    REDER_INTERNAL_CALL_SITE(icall::Texture3D_get_isReadable);
    REDER_INTERNAL_CALL_SITE(icall::Texture3D_Internal_CreateImpl);
REDER_CLASS_END()
REDER_CLASS_BEGIN(Texture2DArray, "RederEngine", "Texture2DArray")
    REDER_CONSTRUCTOR(void(int32_t, int32_t, int32_t, GraphicsFormat, TextureCreationFlags));
    REDER_CONSTRUCTOR(void(int32_t, int32_t, int32_t, TextureFormat, bool, bool));
    REDER_CONSTRUCTOR(void(int32_t, int32_t, int32_t, TextureFormat, bool));
    REDER_METHOD(get_isReadable);
    REDER_METHOD(Internal_Create);
    REDER_INTERNAL_CALL_SITE(icall::Texture2DArray_get_isReadable);
    REDER_INTERNAL_CALL_SITE(icall::Texture2DArray_Internal_CreateImpl);
REDER_CLASS_END()
} // namespace RederEngine
