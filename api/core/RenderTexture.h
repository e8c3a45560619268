// RederEngine.RenderTexture and RederEngine.RenderTextureDescriptor: textures that cameras and
// blits render into. The managed side checks a description before any native object exists, then
// creates the native render texture and applies the properties one by one. A render texture whose
// format check failed stays a live reference without native object, like any texture.
#pragma once
#include <cstdint>
#include "api/core/Texture.h"

namespace RederEngine
{
// Copied to and from the engine as one block; the fields after the depth-buffer index pass
// through unchanged.
struct RenderTextureDescriptor
{
    int32_t _width;
    int32_t _height;
    int32_t _msaaSamples;
    int32_t _volumeDepth;
    int32_t _colorFormat;
    int32_t _depthBufferBits;
    int32_t _dimension;
    int32_t _shadowSamplingMode;
    int32_t _vrUsage;
    int32_t _flags;
    int32_t _memoryless;

    struct Statics
    {
        // Depth-buffer bits by index.
        Ref<System::Array<int32_t>> depthFormatBits;
        static void cctor(Statics& statics);
    };

    static ManagedClass* ClassOf() { return Boxed<RenderTextureDescriptor>::ClassOf(); }
    int32_t get_width() const { return _width; }
    int32_t get_height() const { return _height; }
    int32_t get_msaaSamples() const { return _msaaSamples; }
    int32_t get_volumeDepth() const { return _volumeDepth; }
    // IndexOutOfRangeException for an index outside 0 to 2.
    int32_t get_depthBufferBits() const;
};

class RenderTexture : public Texture
{
    REDER_CLASS(RenderTexture, Texture);
    void ctor() {}
    // ArgumentException for an invalid description, before any native object exists.
    void ctor(RenderTextureDescriptor desc);
    // ArgumentNullException for a null or destroyed source.
    void ctor(Ref<RenderTexture> textureToCopy);
    void ctor(int32_t width, int32_t height, int32_t depth, int32_t graphicsFormat);
    // Read-write 0 follows the project's colour space, 2 converts sRGB, anything else does not.
    void ctor(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format, int32_t readWrite);
    void ctor(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format);
    void ctor(int32_t width, int32_t height, int32_t depth);

    int32_t get_width() override;
    void set_width(int32_t value) override;
    int32_t get_height() override;
    void set_height(int32_t value) override;
    void set_depth(int32_t value);
    void set_format(RenderTextureFormat value);
    RenderTextureDescriptor get_descriptor();

    static void Internal_Create(Ref<RenderTexture> rt);
    void SetSRGBReadWrite(bool srgb);
    void SetRenderTextureDescriptor(RenderTextureDescriptor desc);
    RenderTextureDescriptor GetDescriptor();
    static void ValidateRenderTextureDesc(RenderTextureDescriptor desc);
};
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::RenderTextureDescriptor);
