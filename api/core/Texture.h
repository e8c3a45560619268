// The texture classes as scripts see them: RederEngine.Texture and the kinds the engine makes for
// scripts (2D, 3D and 2D array textures; cube maps in Cubemap.h, render textures in RenderTexture.h). Each names its native object
// through Object's m_CachedPtr. A texture whose format check failed stays a live reference without
// a native texture: every later internal call on it raises the missing-object exception.
#pragma once
#include "api/core/Object.h"
#include "api/core/TextureFormats.h"
#include "api/core/math/Color.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedException.h"

namespace RederEngine
{
using Experimental::Rendering::FormatUsage;
using Experimental::Rendering::GraphicsFormat;
using Experimental::Rendering::TextureCreationFlags;

class Texture : public Object
{
    REDER_CLASS(Texture, Object);
    void ctor() {}

    virtual int32_t get_width();
    // Sizes of a made texture are fixed: NotImplementedException.
    virtual void set_width(int32_t value);
    virtual int32_t get_height();
    virtual void set_height(int32_t value);
    virtual bool get_isReadable();
    int32_t get_wrapMode();
    Vector2 get_texelSize();

    // A compressed format the device lacks only warns (the engine decompresses it); any other
    // unsupported format logs an error and answers false.
    bool CheckFormatSupported(TextureFormat format);
    bool CheckFormatSupported(RenderTextureFormat format);
    bool CheckFormatSupported(GraphicsFormat format, FormatUsage usage);
    static Ref<System::Exception> MakeNotReadableError(Ref<Texture> texture);
};

class Texture2D final : public Texture
{
    REDER_CLASS(Texture2D, Texture);
    void ctor(int32_t width, int32_t height, TextureFormat format, bool mipChain, bool linear, void* nativeTexture);
    void ctor(int32_t width, int32_t height);

    TextureFormat get_format();
    int32_t get_loadedMipmapLevel();
    int32_t get_desiredMipmapLevel();
    static Ref<Texture2D> get_whiteTexture();
    // RederException when the engine cannot make the texture.
    static void Internal_Create(Ref<Texture2D> mono, int32_t width, int32_t height, GraphicsFormat format, TextureCreationFlags flags, void* nativeTexture);
    bool get_isReadable() override;

    // Apply, SetPixel, GetPixelBilinear and SetPixels raise a RederException naming the texture
    // before touching it when it is not readable.
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    void Apply();
    void SetPixel(int32_t x, int32_t y, Color color);
    Color GetPixelBilinear(float u, float v);
    void SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, Ref<System::Array<Color>> colors, int32_t miplevel);
    void SetPixels(Ref<System::Array<Color>> colors);
    Ref<System::Array<Color>> GetPixels(int32_t miplevel);
    Ref<System::Array<Color>> GetPixels();
    Ref<System::Array<uint8_t>> GetRawTextureData();

private:
    void ThrowUnlessReadable();
};

class Texture3D final : public Texture
{
    REDER_CLASS(Texture3D, Texture);
    void ctor(int32_t width, int32_t height, int32_t depth, GraphicsFormat format, TextureCreationFlags flags);
    void ctor(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipChain);
    bool get_isReadable() override;
    static void Internal_Create(Ref<Texture3D> mono, int32_t width, int32_t height, int32_t depth, GraphicsFormat format, TextureCreationFlags flags);
};

class Texture2DArray final : public Texture
{
    REDER_CLASS(Texture2DArray, Texture);
    void ctor(int32_t width, int32_t height, int32_t depth, GraphicsFormat format, TextureCreationFlags flags);
    void ctor(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipChain, bool linear);
    void ctor(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipChain);
    bool get_isReadable() override;
    static void Internal_Create(Ref<Texture2DArray> mono, int32_t width, int32_t height, int32_t depth, GraphicsFormat format, TextureCreationFlags flags);
};
} // namespace RederEngine
