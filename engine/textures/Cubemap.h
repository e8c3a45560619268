// A Texture2D of six square faces (the six images of its pixel data), uploaded as one cube; the
// textures it was made from are kept only as references.
#pragma once
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/PPtr.h"
#include "engine/textures/Texture2D.h"

namespace System
{
class Object;
}

class Cubemap : public Texture2D
{
    REDER_DECLARE_CLASS(Cubemap, Texture2D)
    REDER_DECLARE_TRANSFER()
public:
    explicit Cubemap(MemLabelId label);
    ~Cubemap() override;

    int GetImageCount() const override { return 6; }
    int GetDimension() const override { return 4; }
    // Square, power-of-two unless the device allows otherwise; always six images.
    bool InitStorage(int width, int height, int32_t format, uint32_t flags, int imageCount, int mipCount, void* nativeTexture = nullptr) override;
    void UploadImages() override;
    // Whole faces, never converted or cut, sampled clamped.
    void FillUploadCommand(AsyncTextureLoadRequest& request) override;
    void RegenerateMipLevels() override;

private:
    dynamic_array<PPtr<Texture2D>> m_SourceTextures;
};

namespace CubemapScripting
{
Cubemap* Create(int width, uint32_t graphicsFormat, uint32_t flags, void* nativeTexture, System::Object* managed = nullptr);
}
