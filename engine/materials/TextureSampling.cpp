#include "engine/materials/TextureSampling.h"
#include "engine/textures/RenderTexture.h"

namespace
{
const RenderTexture* AsRenderTexture(const Texture& texture)
{
    return dynamic_cast<const RenderTexture*>(&texture);
}
} // namespace

bool TextureCannotBeSampled(const Texture& texture)
{
    const RenderTexture* renderTexture = AsRenderTexture(texture);
    return renderTexture != nullptr && renderTexture->IsMemoryless();
}

int32_t TextureBindingVariant(const Texture& texture)
{
    const RenderTexture* renderTexture = AsRenderTexture(texture);
    return renderTexture != nullptr ? renderTexture->GetVRUsage() : 0;
}

int32_t TextureIsBoundMultisampled(const Texture& texture)
{
    const RenderTexture* renderTexture = AsRenderTexture(texture);
    return renderTexture != nullptr && renderTexture->IsBindMS() ? 1 : 0;
}
