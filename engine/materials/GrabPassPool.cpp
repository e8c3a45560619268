#include "engine/materials/GrabPassPool.h"
#include <cmath>
#include "engine/core/color/ColorUtility.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/materials/GrabPasses.h"
#include "engine/textures/RenderBufferManager.h"

namespace
{
struct PooledGrabTexture : GrabRenderTexture
{
    RenderTexture* texture = nullptr;
};

class PooledGrabPassEnvironment final : public GrabPassEnvironment
{
public:
    const GrabCameraInfo* GetCurrentCamera() override
    {
        const RenderTargetCameraHooks& hooks = GetRenderTargetCameraHooks();
        float rect[4] = {0, 0, 0, 0};
        if (hooks.getCameraPixelRect == nullptr || !hooks.getCameraPixelRect(rect))
            return nullptr;
        const int32_t x = int32_t(std::lround(rect[0]));
        const int32_t y = int32_t(std::lround(rect[1]));
        m_Camera.pixelRect = GrabRect{x, y, int32_t(std::lround(rect[0] + rect[2])) - x, int32_t(std::lround(rect[1] + rect[3])) - y};
        m_Camera.sRGB = GetActiveColorSpace() == 1;
        m_Camera.defaultColorFormat = hooks.getCameraDefaultColorFormat != nullptr ? hooks.getCameraDefaultColorFormat() : GetGfxDevice()->GetDefaultRTFormat();
        m_Camera.target = GetActiveTarget();
        return &m_Camera;
    }

    const GrabTargetInfo* GetActiveTarget() override
    {
        const RenderTexture* active = RenderTexture::GetActive();
        if (active == nullptr)
            return nullptr;
        const RenderTextureDesc& desc = active->GetRenderTextureDesc();
        m_Target = GrabTargetInfo{desc.width, desc.height, desc.volumeDepth, desc.dimension, desc.colorFormat, active->GetColorSpace() == 1};
        return &m_Target;
    }

    int32_t GetBackBufferFormat() override { return GetGfxDevice()->GetDefaultRTFormat(); }

    GrabRenderTexture* GetTemporary(const GrabTextureDesc& request) override
    {
        RenderTextureDesc desc;
        desc.width = request.width;
        desc.height = request.height;
        desc.antiAliasing = request.samples;
        desc.volumeDepth = request.volumeDepth;
        desc.depthFormat = request.depthBits == 0 ? 0 : (request.depthBits <= 16 ? 1 : 2);
        desc.dimension = request.dimension;
        desc.colorFormat = request.colorFormat;
        desc.flags = kRTFlipProjection | kRTGenerateMips | ((request.flags & kGrabTextureSRGB) ? kRTSRGB : 0);
        RenderTexture* texture = GetRenderBufferManager().GetTextures().GetTemporary(desc);
        if (texture == nullptr || !texture->Create())
        {
            GetRenderBufferManager().GetTextures().Release(texture);
            return nullptr;
        }
        texture->SetName("GrabPass Temp");
        texture->SetFilterMode(1);
        texture->SetTexelHeightSign(true);
        PooledGrabTexture* grab = new PooledGrabTexture();
        grab->texture = texture;
        grab->textureID = int32_t(texture->GetTextureID());
        grab->width = texture->GetWidth();
        grab->height = texture->GetHeight();
        grab->memoryless = texture->IsMemoryless();
        return grab;
    }

    void ReleaseTemporary(GrabRenderTexture* texture) override
    {
        PooledGrabTexture* grab = static_cast<PooledGrabTexture*>(texture);
        if (grab == nullptr)
            return;
        GetRenderBufferManager().GetTextures().Release(grab->texture);
        delete grab;
    }

    void CopyFromCurrentTarget(GrabRenderTexture& texture, const GrabRect& rect) override
    {
        RenderTexture* target = static_cast<PooledGrabTexture&>(texture).texture;
        GrabIntoSurface(target->GetColorSurface(), nullptr, rect.x, rect.y, rect.width, rect.height);
    }

private:
    GrabCameraInfo m_Camera;
    GrabTargetInfo m_Target;
};

PooledGrabPassEnvironment gPooledGrabPassEnvironment;
} // namespace

void InstallPooledGrabPassEnvironment()
{
    SetGrabPassEnvironment(&gPooledGrabPassEnvironment);
}
