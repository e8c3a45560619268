// RederEngine.Cubemap and RederEngine.CubemapArray: cube-map textures scripts make. As with the
// other texture kinds, a format the device cannot sample is reported through the log and leaves a
// live reference without a native texture; a native creation failure raises RederException.
#pragma once
#include "api/core/Texture.h"

namespace RederEngine
{
class Cubemap final : public Texture
{
    REDER_CLASS(Cubemap, Texture);
    void ctor(int32_t width, int32_t graphicsFormat, int32_t flags);
    void ctor(int32_t width, TextureFormat textureFormat, int32_t flags, void* nativeTexture);
    void ctor(int32_t width, TextureFormat textureFormat, int32_t flags);

    bool get_isReadable() override;
    static void Internal_Create(Ref<Cubemap> mono, int32_t ext, int32_t format, int32_t flags, void* nativeTexture);
};

class CubemapArray final : public Texture
{
    REDER_CLASS(CubemapArray, Texture);
    void ctor(int32_t width, int32_t cubemapCount, int32_t graphicsFormat, int32_t flags);
    void ctor(int32_t width, int32_t cubemapCount, TextureFormat textureFormat, int32_t flags, bool linear);
    void ctor(int32_t width, int32_t cubemapCount, TextureFormat textureFormat, int32_t flags);

    bool get_isReadable() override;
    static void Internal_Create(Ref<CubemapArray> mono, int32_t ext, int32_t count, int32_t format, int32_t flags);
};
} // namespace RederEngine
