// Internal calls of the texture classes (RederEngine.Texture, Texture2D, Cubemap, Texture3D,
// Texture2DArray, CubemapArray, RenderTexture), of GraphicsFormatUtility and of the sprite-atlas
// registration. Calls with a self raise System.NullReferenceException (empty message) when it is
// null or destroyed; the create calls have none and answer false when the texture cannot be made.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/bindings/TransformABI.h"

namespace System { class Object; class ArrayBase; }

namespace icall
{
// RederEngine.RenderTextureDescriptor, field for field the render texture's stored descriptor.
struct RenderTextureDescriptorABI
{
    int32_t width;
    int32_t height;
    int32_t msaaSamples;
    int32_t volumeDepth;
    int32_t colorFormat;
    int32_t depthFormat;
    int32_t dimension;
    int32_t shadowSamplingMode;
    int32_t vrUsage;
    int32_t flags;
    int32_t memoryless;
};

REDER_INTERNAL_CALL_ABI(Texture_GetDataWidth, "RederEngine.Texture::GetDataWidth", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(Texture_GetDataHeight, "RederEngine.Texture::GetDataHeight", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(Texture_get_isReadable, "RederEngine.Texture::get_isReadable", "()", bool(System::Object* self));
REDER_INTERNAL_CALL_ABI(Texture2D_get_isReadable, "RederEngine.Texture2D::get_isReadable", "()", bool(System::Object* self));
REDER_INTERNAL_CALL_ABI(Cubemap_get_isReadable, "RederEngine.Cubemap::get_isReadable", "()", bool(System::Object* self));
REDER_INTERNAL_CALL_ABI(Texture3D_get_isReadable, "RederEngine.Texture3D::get_isReadable", "()", bool(System::Object* self));
REDER_INTERNAL_CALL_ABI(Texture2DArray_get_isReadable, "RederEngine.Texture2DArray::get_isReadable", "()", bool(System::Object* self));
REDER_INTERNAL_CALL_ABI(CubemapArray_get_isReadable, "RederEngine.CubemapArray::get_isReadable", "()", bool(System::Object* self));
// The wrap mode in U.
REDER_INTERNAL_CALL_ABI(Texture_get_wrapMode, "RederEngine.Texture::get_wrapMode", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(Texture_get_texelSize_Injected, "RederEngine.Texture::get_texelSize_Injected", "(RederEngine.Vector2&)",
                        void(System::Object* self, Vector2ABI* result));

// The CPU image's format, else the stored one (-1 reads as 5).
REDER_INTERNAL_CALL_ABI(Texture2D_get_format, "RederEngine.Texture2D::get_format", "()", int32_t(System::Object* self));
// The mip streaming's levels: the top level resident on the device (0 for a texture that does not
// stream) and the level the streaming wants (-1 when it does not stream the texture).
REDER_INTERNAL_CALL_ABI(Texture2D_get_loadedMipmapLevel, "RederEngine.Texture2D::get_loadedMipmapLevel", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(Texture2D_get_desiredMipmapLevel, "RederEngine.Texture2D::get_desiredMipmapLevel", "()", int32_t(System::Object* self));
// Static: the engine's white texture, or null.
REDER_INTERNAL_CALL_ABI(Texture2D_get_whiteTexture, "RederEngine.Texture2D::get_whiteTexture", "()", System::Object*());
REDER_INTERNAL_CALL_ABI(Texture2D_Internal_CreateImpl, "RederEngine.Texture2D::Internal_CreateImpl",
                        "(RederEngine.Texture2D,System.Int32,System.Int32,RederEngine.Experimental.Rendering.GraphicsFormat,"
                        "RederEngine.Experimental.Rendering.TextureCreationFlags,System.IntPtr)",
                        bool(System::Object* mono, int32_t width, int32_t height, int32_t format, int32_t flags, void* nativeTexture));
REDER_INTERNAL_CALL_ABI(Texture2D_ApplyImpl, "RederEngine.Texture2D::ApplyImpl", "(System.Boolean,System.Boolean)",
                        void(System::Object* self, bool updateMipmaps, bool makeNoLongerReadable));
REDER_INTERNAL_CALL_ABI(Texture2D_SetPixelImpl_Injected, "RederEngine.Texture2D::SetPixelImpl_Injected",
                        "(System.Int32,System.Int32,System.Int32,RederEngine.Color&)",
                        void(System::Object* self, int32_t image, int32_t x, int32_t y, const ColorABI* color));
REDER_INTERNAL_CALL_ABI(Texture2D_GetPixelBilinearImpl_Injected, "RederEngine.Texture2D::GetPixelBilinearImpl_Injected",
                        "(System.Int32,System.Single,System.Single,RederEngine.Color&)",
                        void(System::Object* self, int32_t image, float u, float v, ColorABI* result));
// The colours are read in place; a null array is an empty one.
REDER_INTERNAL_CALL_ABI(Texture2D_SetPixelsImpl, "RederEngine.Texture2D::SetPixelsImpl",
                        "(System.Int32,System.Int32,System.Int32,System.Int32,RederEngine.Color[],System.Int32,System.Int32)",
                        void(System::Object* self, int32_t x, int32_t y, int32_t width, int32_t height, System::ArrayBase* colors, int32_t mipLevel,
                             int32_t frame));
REDER_INTERNAL_CALL_ABI(Texture2D_GetRawTextureData, "RederEngine.Texture2D::GetRawTextureData", "()", System::ArrayBase*(System::Object* self));
// RederEngine.RederException with the texture layer's message when the pixels cannot be read.
REDER_INTERNAL_CALL_ABI(Texture2D_GetPixels, "RederEngine.Texture2D::GetPixels", "(System.Int32,System.Int32,System.Int32,System.Int32,System.Int32)",
                        System::ArrayBase*(System::Object* self, int32_t x, int32_t y, int32_t width, int32_t height, int32_t mipLevel));

REDER_INTERNAL_CALL_ABI(Cubemap_Internal_CreateImpl, "RederEngine.Cubemap::Internal_CreateImpl",
                        "(RederEngine.Cubemap,System.Int32,RederEngine.Experimental.Rendering.GraphicsFormat,"
                        "RederEngine.Experimental.Rendering.TextureCreationFlags,System.IntPtr)",
                        bool(System::Object* mono, int32_t ext, int32_t format, int32_t flags, void* nativeTexture));
REDER_INTERNAL_CALL_ABI(Texture3D_Internal_CreateImpl, "RederEngine.Texture3D::Internal_CreateImpl",
                        "(RederEngine.Texture3D,System.Int32,System.Int32,System.Int32,RederEngine.Experimental.Rendering.GraphicsFormat,"
                        "RederEngine.Experimental.Rendering.TextureCreationFlags)",
                        bool(System::Object* mono, int32_t width, int32_t height, int32_t depth, int32_t format, int32_t flags));
REDER_INTERNAL_CALL_ABI(Texture2DArray_Internal_CreateImpl, "RederEngine.Texture2DArray::Internal_CreateImpl",
                        "(RederEngine.Texture2DArray,System.Int32,System.Int32,System.Int32,RederEngine.Experimental.Rendering.GraphicsFormat,"
                        "RederEngine.Experimental.Rendering.TextureCreationFlags)",
                        bool(System::Object* mono, int32_t width, int32_t height, int32_t depth, int32_t format, int32_t flags));
REDER_INTERNAL_CALL_ABI(CubemapArray_Internal_CreateImpl, "RederEngine.CubemapArray::Internal_CreateImpl",
                        "(RederEngine.CubemapArray,System.Int32,System.Int32,RederEngine.Experimental.Rendering.GraphicsFormat,"
                        "RederEngine.Experimental.Rendering.TextureCreationFlags)",
                        bool(System::Object* mono, int32_t ext, int32_t count, int32_t format, int32_t flags));

REDER_INTERNAL_CALL_ABI(RenderTexture_get_width, "RederEngine.RenderTexture::get_width", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(RenderTexture_get_height, "RederEngine.RenderTexture::get_height", "()", int32_t(System::Object* self));
// The setters log and change nothing once the render texture was created.
REDER_INTERNAL_CALL_ABI(RenderTexture_set_width, "RederEngine.RenderTexture::set_width", "(System.Int32)", void(System::Object* self, int32_t width));
REDER_INTERNAL_CALL_ABI(RenderTexture_set_height, "RederEngine.RenderTexture::set_height", "(System.Int32)", void(System::Object* self, int32_t height));
REDER_INTERNAL_CALL_ABI(RenderTexture_set_format, "RederEngine.RenderTexture::set_format", "(RederEngine.RenderTextureFormat)",
                        void(System::Object* self, int32_t format));
REDER_INTERNAL_CALL_ABI(RenderTexture_SetSRGBReadWrite, "RederEngine.RenderTexture::SetSRGBReadWrite", "(System.Boolean)", void(System::Object* self, bool sRGB));
// Makes the native render texture of the managed one under construction.
REDER_INTERNAL_CALL_ABI(RenderTexture_Internal_Create, "RederEngine.RenderTexture::Internal_Create", "(RederEngine.RenderTexture)", void(System::Object* mono));
REDER_INTERNAL_CALL_ABI(RenderTexture_SetRenderTextureDescriptor_Injected, "RederEngine.RenderTexture::SetRenderTextureDescriptor_Injected",
                        "(RederEngine.RenderTextureDescriptor&)", void(System::Object* self, const RenderTextureDescriptorABI* descriptor));
REDER_INTERNAL_CALL_ABI(RenderTexture_GetDescriptor_Injected, "RederEngine.RenderTexture::GetDescriptor_Injected", "(RederEngine.RenderTextureDescriptor&)",
                        void(System::Object* self, RenderTextureDescriptorABI* result));
// Bits to the depth format: 0 for none or less, 1 up to 16, 2 above.
REDER_INTERNAL_CALL_ABI(RenderTexture_set_depth, "RederEngine.RenderTexture::set_depth", "(System.Int32)", void(System::Object* self, int32_t bits));

REDER_INTERNAL_CALL_ABI(GraphicsFormatUtility_GetGraphicsFormat_Native_TextureFormat,
                        "RederEngine.Experimental.Rendering.GraphicsFormatUtility::GetGraphicsFormat_Native_TextureFormat", "(RederEngine.TextureFormat,System.Boolean)",
                        int32_t(int32_t textureFormat, bool sRGB));
REDER_INTERNAL_CALL_ABI(GraphicsFormatUtility_IsSRGBFormat, "RederEngine.Experimental.Rendering.GraphicsFormatUtility::IsSRGBFormat",
                        "(RederEngine.Experimental.Rendering.GraphicsFormat)", bool(int32_t format));
REDER_INTERNAL_CALL_ABI(GraphicsFormatUtility_GetRenderTextureFormat, "RederEngine.Experimental.Rendering.GraphicsFormatUtility::GetRenderTextureFormat",
                        "(RederEngine.Experimental.Rendering.GraphicsFormat)", int32_t(int32_t format));
REDER_INTERNAL_CALL_ABI(GraphicsFormatUtility_IsCompressedTextureFormat, "RederEngine.Experimental.Rendering.GraphicsFormatUtility::IsCompressedTextureFormat",
                        "(RederEngine.TextureFormat)", bool(int32_t textureFormat));

// Static: files the atlas under its tag; a null or destroyed atlas is ignored.
REDER_INTERNAL_CALL_ABI(SpriteAtlasManager_Register, "RederEngine.U2D.SpriteAtlasManager::Register", "(RederEngine.U2D.SpriteAtlas)",
                        void(System::Object* spriteAtlas));
REDER_INTERNAL_CALL_ABI(SpriteAtlas_CanBindTo, "RederEngine.U2D.SpriteAtlas::CanBindTo", "(RederEngine.Sprite)",
                        bool(System::Object* self, System::Object* sprite));
} // namespace icall
