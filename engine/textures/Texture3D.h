// A volume texture: every mip level of a width x height x depth block of pixels in one buffer.
// Uncompressed formats only, each side at most 2048, below 2 GB in all.
#pragma once
#include "engine/core/math/Color.h"
#include "engine/textures/LayeredTexture.h"

namespace System
{
class Object;
}

class Texture3D : public LayeredTexture
{
    REDER_DECLARE_CLASS(Texture3D, LayeredTexture)
    REDER_DECLARE_TRANSFER()
public:
    explicit Texture3D(MemLabelId label);
    ~Texture3D() override;

    void ApplySamplerSettings() override;
    int GetImageCount() const override { return m_Depth; }
    int GetDimension() const override { return 3; }
    void UploadToDevice() override;
    void RebuildMipLevels() override;

    // False (logged) for sizes, formats or byte counts it cannot hold; nothing changes then.
    bool Create(int width, int height, int depth, int32_t format, bool mipChain);
    int GetDepth() const { return m_Depth; }
    // One mip level as colours, slices stacked as rows; false (logged) without data or for a bad
    // level, silently without an output. out holds the level's pixel count.
    bool GetPixels(ColorRGBAf* out, int mipLevel) const;
};

namespace Texture3DScripting
{
// Null (object destroyed) when creation fails.
Texture3D* Create(int width, int height, int depth, uint32_t graphicsFormat, bool mipChain, System::Object* managed = nullptr);
}
