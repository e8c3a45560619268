// Rendering a prepared shadow map for real: a pooled "Shadowmap" texture and the device side of
// RenderShadowMap, which draws every split's casters through the draw batcher.
#pragma once
#include <optional>
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/render/loops/BillboardParams.h"
#include "engine/render/shadows/ShadowCasterDrawing.h"
#include "engine/render/shadows/ShadowMapRendering.h"

class GfxDevice;
class RenderTexture;
struct ShaderPassContext;

class ShadowMapDeviceSink : public ShadowMapRenderSink
{
public:
    ShadowMapDeviceSink(GfxDevice& device, RenderTexture& texture, ShaderPassContext& passContext, ShadowMapJobHeader& header,
                        bool dynamicBatching);

    void Activate(int face) override;
    void Clear() override;
    // No command buffer can be attached to a light in this build: events run empty lists.
    void FireLightEvent(ShadowLightEvent, uint32_t) override {}
    void SetProjection(const Matrix4x4f& projection) override;
    void SetView(const Matrix4x4f& view) override;
    void SetViewport(const ShadowRect& rect) override;
    void SetScissor(const ShadowRect* rect) override;
    bool GetInvertBackFaces() const override;
    void SetInvertBackFaces(bool invert) override;
    void SetBuiltinVector(const char* name, const Vector4f& value) override;
    void OpenBillboardScope() override;
    void SetBillboardView(const Matrix4x4f& view, bool facePosition, const Vector3f& position) override;
    void CloseBillboardScope() override;
    void RefreshClipPlanes() override;
    // Hands the split's chunks to the device's asynchronous execution: in order on this thread on
    // an immediate device, on its workers on a threaded one.
    void RunChunks(int split, int chunkCount) override;

private:
    GfxDevice& m_Device;
    RenderTexture& m_Texture;
    ShaderPassContext& m_PassContext;
    ShadowMapJobHeader& m_Header;
    bool m_DynamicBatching;
    std::optional<BillboardParamsScope> m_Billboards;
};

// What the device runs for one chunk: the chunk's casters drawn on the executing device.
void ShadowCasterChunkJob(GfxDeviceAsyncCommand::ArgScratch* scratch, const GfxDeviceAsyncCommand::Arg* argument);

// The render-target flags the render loops pass.
inline constexpr uint32_t kShadowMapTargetFlags = 32;

// Gets the pooled texture, waits for the header's job and renders every split into it. Null (the
// light draws unshadowed) without a device, pool texture or creatable surfaces. The caller gives the
// texture back to the pool, or keeps it in the camera's shadow-map cache.
RenderTexture* RenderShadowMapTexture(ShadowMapJobHeader& header, const ShadowRenderCaps& caps, ShaderPassContext& passContext, bool dynamicBatching);
