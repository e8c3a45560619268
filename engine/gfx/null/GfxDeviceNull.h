// The null device (renderer 4): a permanent back end for headless runs. It accepts every call,
// keeps real memory for buffers and maps so geometry code runs for real, finishes uploads at once,
// answers read-backs with false and presents nothing.
//
// Capability profile it reports (GraphicsCaps):
//   renderer "Null Device", vendor "Reder", version "NULL 1.0"
//   shaderCaps 0x10CFEB (shader level 4.5), active tier 2
//   every format supports every usage
//   maxTextureSize, maxCubeMapSize, maxRenderTextureSize 16384; 2048 array slices
//   8 render targets, 8 random-write targets, 16 texture units, anisotropy 16
//   32-bit indices, multisampling, sRGB read/write, 3D textures, timer queries (answered at once),
//   render passes off
//   depth is not reversed; texture coordinates start at the top
// State objects are cached per distinct description; compute buffers read and write their memory.
#pragma once
#include <memory>
#include <vector>
#include "engine/gfx/GfxDevice.h"

class GfxDeviceNull : public GfxThreadableDevice
{
public:
    GfxDeviceNull();
    ~GfxDeviceNull() override;

    // Writes the documented profile into the global capabilities.
    static void FillCaps();

    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState*) override {}
    void SetRasterState(const DeviceRasterState*) override {}
    void SetDepthState(const DeviceDepthState*) override {}
    void SetStencilState(const DeviceStencilState*, int) override {}
    void Clear(uint32_t clearFlags, const ColorRGBAf* color, float depth, uint32_t stencil) override;
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool flip) override { m_UserBackfaceMode = flip; }
    void SetForcedCullMode(int cullMode) override { m_ForcedCullMode = cullMode; }
    void SetWireframe(bool wireframe) override { m_Wireframe = wireframe; }
    bool GetWireframe() override { return m_Wireframe; }
    void SetOddNegativeScale(bool odd) override { m_OddNegativeScale = odd; }
    void SetViewport(const RectInt& rect) override { m_Viewport = rect; }
    RectInt GetViewport() override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override { m_ScissorEnabled = false; }
    bool IsScissorEnabled() override { return m_ScissorEnabled; }
    RectInt GetScissorRect() override { return m_Scissor; }
    void SetTextures(int, int, const GfxTextureBinding*) override {}
    void SetTextureParams(TextureID, const GfxSamplerParams&) override {}
    void SetShaderPropertiesCopied(const ShaderPropertySheet&) override {}
    bool IsShaderActive(int) override { return m_ShaderActive; }
    // Sub-programs belong to their shader, which destroys them.

    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc) override;
    void InitBuffer(GfxBuffer* buffer, const void* data, int flags) override;
    void UpdateBufferRanges(GfxBuffer* buffer, const void* data, int flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override;
    void DrawBuffers(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override;
    // Procedural draws keep the base device's empty bodies: their entry points count them.

    void UpdateComputeBuffer(GfxBuffer* buffer, const void* data, size_t size, size_t offset) override;
    void GetComputeBufferData(GfxBuffer* buffer, void* destination, size_t size, size_t offset) override;

    void ResolveColorSurface(RenderSurfaceBase*, RenderSurfaceBase*) override {}
    void DiscardContents(RenderSurfaceBase** surface) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() override { return m_ActiveDepth; }
    int GetActiveRenderTargetCount() override { return m_ActiveColorCount; }
    int RenderSurfaceStructSize(bool) override { return int(sizeof(RenderSurfaceBase)); }
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase*, int) override { return true; }
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase*, int) override { return true; }
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;

    void UploadTexture2DSubData(TextureID, const uint8_t*, int, int, int, int, int, int, uint32_t, int) override {}
    void UploadTexture2D(TextureID, int, const uint8_t*, int, int, int, int, int, uint32_t) override {}
    void UploadTextureCube(TextureID, const uint8_t*, int, int, int, int, uint32_t) override {}
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int, int, uint32_t) override {}
    void DeleteTexture(TextureID) override {}
    bool CanBeginFrame() override { return true; }
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentFrame() override { ++m_PresentedFrames; }
    void SubmitAndWait() override {}
    bool CaptureScreenshot(int, int, int, int, uint8_t*) override { return false; }
    bool ReadPixels(ImageReference&, int, int, int, int, int, int) override { return false; }
    void GrabIntoRenderTexture(RenderSurfaceBase*, RenderSurfaceBase*, int, int, int, int) override { ++m_Stats.renderTargetChanges; }
    void BeforeDrawCall() override {}
    void SetRenderTargetsImpl(const GfxRenderTargetSetup& setup) override;

    uint64_t GetPresentedFrameCount() const { return m_PresentedFrames; }

protected:
    bool m_ShaderActive = true;

private:
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_OddNegativeScale = false;
    bool m_ScissorEnabled = false;
    RectInt m_Viewport;
    RectInt m_Scissor;
    RenderSurfaceBase* m_ActiveColors[8] = {};
    RenderSurfaceBase* m_ActiveDepth = nullptr;
    int m_ActiveColorCount = 0;
    std::vector<VertexDeclaration*> m_Declarations;
    std::vector<std::unique_ptr<DeviceBlendState>> m_BlendStates;
    std::vector<std::unique_ptr<DeviceDepthState>> m_DepthStates;
    std::vector<std::unique_ptr<DeviceStencilState>> m_StencilStates;
    std::vector<std::unique_ptr<DeviceRasterState>> m_RasterStates;
    uint64_t m_PresentedFrames = 0;
};
