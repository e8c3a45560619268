// A list of cube maps with square faces: cube by cube, faces 0-5, each face with its mip chain.
#pragma once
#include "engine/textures/LayeredTexture.h"

namespace System
{
class Object;
}

class CubemapArray : public LayeredTexture
{
    REDER_DECLARE_CLASS(CubemapArray, LayeredTexture)
    REDER_DECLARE_TRANSFER()
public:
    explicit CubemapArray(MemLabelId label);
    ~CubemapArray() override;

    int GetImageCount() const override { return 6 * m_Depth; }
    int GetDimension() const override { return 6; }
    void UploadToDevice() override;
    void RebuildMipLevels() override;

    // Height is checked like the width and then dropped: faces are square.
    bool Create(int width, int height, int cubemapCount, int32_t format, bool mipChain);
    int GetCubemapCount() const { return m_Depth; }
};

namespace CubemapArrayScripting
{
CubemapArray* Create(int width, int cubemapCount, uint32_t graphicsFormat, bool mipChain, System::Object* managed = nullptr);
}
