// A list of equally sized 2D slices, each with its mip chain, in one buffer.
#pragma once
#include "engine/textures/LayeredTexture.h"

namespace System
{
class Object;
}

class Texture2DArray : public LayeredTexture
{
    REDER_DECLARE_CLASS(Texture2DArray, LayeredTexture)
    REDER_DECLARE_TRANSFER()
public:
    explicit Texture2DArray(MemLabelId label);
    ~Texture2DArray() override;

    void ApplySamplerSettings() override;
    int GetImageCount() const override { return m_Depth; }
    int GetDimension() const override { return 5; }
    void UploadToDevice() override;
    void RebuildMipLevels() override;

    // False (logged) when the device lacks arrays or the request is out of range.
    bool Create(int width, int height, int depth, int32_t format, bool mipChain);
};

namespace Texture2DArrayScripting
{
Texture2DArray* Create(int width, int height, int depth, uint32_t graphicsFormat, bool mipChain, System::Object* managed = nullptr);
}
