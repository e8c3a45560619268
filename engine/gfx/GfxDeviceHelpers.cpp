#include "engine/gfx/GfxDeviceHelpers.h"
#include <algorithm>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/image/ImageMips.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderValueBinding.h"

RectInt AspectFitRect(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
{
    RectInt rect;
    if (sourceWidth == 0 || sourceHeight == 0)
        return rect;
    const int64_t sw = sourceWidth, sh = sourceHeight, tw = targetWidth, th = targetHeight;
    int64_t w, h;
    if (sw * th < sh * tw)
    {
        h = th;
        w = sw * th / sh;
    }
    else
    {
        w = tw;
        h = sh * tw / sw;
    }
    rect.x = int32_t((tw - w) / 2);
    rect.y = int32_t((th - h) / 2);
    rect.width = int32_t(w);
    rect.height = int32_t(h);
    return rect;
}

int GetShaderLevel(uint32_t bits)
{
    static const int kLevels[8] = {20, 25, 30, 35, 40, 45, 46, 50};
    auto all = [bits](uint32_t mask) { return (bits & mask) == mask; };
    int level;
    if (all(0x13DFEB))
        level = 7;
    else if (all(0x1FEB))
        level = 4;
    else if (all(0xFEB))
        level = 3;
    else if (all(0xE3))
        level = 2;
    else if (all(0x21))
        level = 1;
    else if (bits & 1)
        level = 0;
    else
        level = -1;
    if (level < 4 && all(0x10CFEB))
        level = 5;
    if (level < 6)
    {
        if (all(0x131FEB))
            level = 6;
        if (level <= 6)
        {
            if (all(0x24000))
            {
                level = 7;
            }
            else
            {
                if (bits & (1u << 3))
                    level = std::max(level, 2);
                if (bits & ((1u << 10) | (1u << 11)))
                    level = std::max(level, 3);
                if (bits & (1u << 12))
                    level = std::max(level, 4);
                if (bits & ((1u << 14) | (1u << 20)))
                    level = std::max(level, 5);
                if (bits & (1u << 17))
                    level = std::max(level, 6);
                if (bits & (1u << 18))
                    level = 7;
            }
        }
    }
    if (level == -1)
        level = 2;
    return kLevels[level];
}

RectInt FlipRectForSurface(const RenderSurfaceBase* surface, const RectInt& rect)
{
    if (surface == nullptr || !(surface->backBuffer || (LoadSurfaceFlags(*surface) & kSurfaceCreateFlipLikeBackBuffer)))
        return rect;
    const int64_t height = surface->height;
    const int64_t top = std::max<int64_t>(height - int64_t(rect.y) - int64_t(rect.height), 0);
    const int64_t bottom = std::min<int64_t>(height - int64_t(rect.y), height);
    RectInt flipped = rect;
    flipped.y = int32_t(top);
    flipped.height = int32_t(std::max<int64_t>(bottom - top, 0));
    return flipped;
}

namespace
{
GfxResourceReloadHooks s_ReloadHooks;
} // namespace

void SetGfxResourceReloadHooks(const GfxResourceReloadHooks& hooks)
{
    s_ReloadHooks = hooks;
}

CallbackArray<>& GetTextureContentsLostCallbacks()
{
    static CallbackArray<> s_Callbacks;
    return s_Callbacks;
}

void ReloadGfxResources(uint32_t flags)
{
    if ((flags & 4u) != 0)
    {
        if (s_ReloadHooks.reloadTextures != nullptr)
            s_ReloadHooks.reloadTextures();
        GetTextureContentsLostCallbacks().InvokeCallbacks();
    }
    if ((flags & 2u) != 0)
        ErrorString("Cannot reload shaders on this platform");
    if ((flags & 1u) != 0 && s_ReloadHooks.releaseRenderTextures != nullptr)
        s_ReloadHooks.releaseRenderTextures();
}

int GetSupportedDepthFormatFallback(int depthFormat)
{
    static const int kCandidates[2][3] = {{90, 92, 94}, {92, 94, 94}};
    if (depthFormat != 1 && depthFormat != 2)
        return 0;
    const int* candidates = kCandidates[depthFormat - 1];
    for (int i = 0; i < 3; ++i)
    {
        if (GetGraphicsCaps().IsFormatSupported(candidates[i], kUsageRender, 0))
            return candidates[i];
    }
    return candidates[2];
}

int GetDecompressionFormat(int textureFormat)
{
    if (textureFormat == 24 && GetGraphicsCaps().IsFormatSupported(48, kUsageSample, 0))
        return 17;
    return 4;
}

int GetMipSkipForLimit(int limit, int mipCount, int width, int height, bool keepOneMore)
{
    int skip = 0;
    for (int s = std::max(limit, 0); s > 0; --s)
    {
        if ((width >> s) > 7 && (height >> s) > 7)
        {
            skip = s;
            break;
        }
    }
    if (keepOneMore && skip > 0)
        --skip;
    skip = std::min(skip, std::max(mipCount - 1, 0));
    // The size test is of the level kept: measured before keeping one more, a level twice the
    // maximum size would pass and the upload would fall back to a placeholder.
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    while (skip < mipCount - 1 && (std::max(width >> skip, 1) > maxSize || std::max(height >> skip, 1) > maxSize))
        ++skip;
    return skip;
}

bool AccumulateSkippedMipSizes(int skip, int32_t format, int& width, int& height, uint64_t& skippedBytes)
{
    skippedBytes += MipChainByteSize(width, height, format, skip);
    width = std::max(width >> skip, 1);
    height = std::max(height >> skip, 1);
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    return width <= maxSize && height <= maxSize;
}

namespace
{
constexpr float kClearQuadDepth = -100.0f;
constexpr int kClearShaderPassCount = 8;
constexpr uint32_t kBlitQuadChannels = (1u << 0) | (1u << 4);
constexpr int kBlitQuadDeclarationCache = 2;
BlitQuadDeclarationSource s_BlitQuadDeclarationSource = nullptr;

int DefaultClearPassCount()
{
    Shader* shader = GetClearShader();
    const ShaderLabShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->activeSubShader < 0 || size_t(runtime->activeSubShader) >= runtime->subShaders.size())
        return 0;
    return int(runtime->subShaders[runtime->activeSubShader]->passes.size());
}

uint32_t DefaultApplyClearPass(int pass, ShaderPassContext& context)
{
    Shader* shader = GetClearShader();
    ShaderLabShader* runtime = shader->GetShaderLabShader();
    ShaderLabPass* shaderPass = runtime->subShaders[runtime->activeSubShader]->passes[pass];
    static ShaderPropertySheet s_NoMaterialProperties{MemLabelId(kMemShader)};
    ShaderLabSubProgram* programs[6] = {};
    const int32_t channels = shaderPass->Apply(0, s_NoMaterialProperties, context, shader, programs);
    return channels < 0 ? 0u : uint32_t(channels);
}

const ClearShaderAccess s_DefaultClearShaderAccess = {&DefaultClearPassCount, &DefaultApplyClearPass};
const ClearShaderAccess* s_ClearShaderAccess = &s_DefaultClearShaderAccess;

Matrix4x4f UnitOrthoMatrix()
{
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    return ortho;
}

struct BlitVertex
{
    float x, y, z;
    float u, v;
};
static_assert(sizeof(BlitVertex) == 20);

VertexChannelsInfo BlitQuadChannels(uint32_t channelMask)
{
    VertexChannelsInfo info;
    std::memset(&info, 0, sizeof(info));
    if ((channelMask & (1u << 0)) != 0)
        info.channels[0] = {0, 0, 0, 3};
    if ((channelMask & (1u << 4)) != 0)
        info.channels[4] = {0, 12, 0, 2};
    return info;
}
}

void SetClearShaderAccess(const ClearShaderAccess* access)
{
    s_ClearShaderAccess = access != nullptr ? access : &s_DefaultClearShaderAccess;
}

bool CanClearDirectly(GfxDevice& device)
{
    const RectInt viewport = device.GetViewport();
    if (viewport.x != 0 || viewport.y != 0)
        return false;
    const int mip = device.GetActiveMipLevel();
    const int width = std::max(device.GetActiveRenderSurfaceWidth() >> mip, 1);
    const int height = std::max(device.GetActiveRenderSurfaceHeight() >> mip, 1);
    return viewport.width == width && viewport.height == height;
}

void ClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, uint32_t stencil, ShaderPassContext& context, float depth)
{
    GfxDevice* mainDevice = GetGfxDevice();
    if (mainDevice == nullptr)
        return;
    GfxDevice& device = *mainDevice;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool full = CanClearDirectly(device);
    const int stereoMode = device.GetSinglePassStereo();
    // Multiview clears every slice of the target; the other stereo modes need the per-eye quads.
    const bool stereoNeedsDraw = stereoMode != 0 && stereoMode != 3;
    if ((!full && !caps.hasScissoredClear) || stereoNeedsDraw || caps.drawClears)
    {
        ClearWithShader(device, clearFlags, color, context);
        return;
    }
    if (full)
    {
        device.Clear(clearFlags, &color, depth, stencil);
        return;
    }
    const bool scissorWasOn = device.IsScissorEnabled();
    const RectInt previousScissor = device.GetScissorRect();
    device.SetScissorRect(device.GetViewport());
    device.Clear(clearFlags, &color, depth, stencil);
    if (scissorWasOn)
        device.SetScissorRect(previousScissor);
    else
        device.DisableScissor();
}

void ClearWithShader(GfxDevice& device, uint32_t clearFlags, const ColorRGBAf& color, ShaderPassContext& context)
{
    if (s_ClearShaderAccess->passCount() != kClearShaderPassCount)
        return;

    DeviceMatrixScope matrices(device);
    LoadUnitOrthoProjection(device, -1.0f, 100.0f);
    device.SaveStereoMatrices();
    if (device.GetSinglePassStereo() != 0)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        const Matrix4x4f ortho = UnitOrthoMatrix();
        for (int eye = 0; eye < 2; ++eye)
        {
            device.SetStereoMatrix(eye, 0, ortho);
            device.SetStereoMatrix(eye, 1, identity);
            device.SetStereoMatrix(eye, 4, identity);
        }
    }
    const bool passStencil = context.passStencil;
    context.passStencil = true;
    const uint32_t channels = s_ClearShaderAccess->applyPass(int(clearFlags & kClearAll), context);

    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.ImmediateBegin(kPrimitiveQuads, channels);
    device.ImmediateColor(color.r, color.g, color.b, color.a);
    device.ImmediateVertex(0.0f, 0.0f, kClearQuadDepth);
    device.ImmediateVertex(0.0f, 1.0f, kClearQuadDepth);
    device.ImmediateVertex(1.0f, 1.0f, kClearQuadDepth);
    device.ImmediateVertex(1.0f, 0.0f, kClearQuadDepth);
    device.ImmediateEnd();

    device.SetWireframe(wireframe);
    context.passStencil = passStencil;
    device.RestoreStereoMatrices();
}

bool FillBlitQuad(GfxDevice& device, bool flipVertically, const Rectf& source)
{
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    if (!vbo.AcquireChunk(sizeof(BlitVertex), 4, 0, 0, kPrimitiveQuads, &vertices, nullptr) || vertices == nullptr)
        return false;
    float vA = source.y;
    float vB = source.y + source.height;
    if (flipVertically)
        std::swap(vA, vB);
    const float uA = source.x;
    const float uB = source.x + source.width;
    const BlitVertex quad[4] = {
        {0.0f, 0.0f, 0.1f, uA, vA},
        {0.0f, 1.0f, 0.1f, uA, vB},
        {1.0f, 1.0f, 0.1f, uB, vB},
        {1.0f, 0.0f, 0.1f, uB, vA},
    };
    std::memcpy(vertices, quad, sizeof(quad));
    vbo.CommitChunk(4, 0);
    return true;
}

void SetBlitQuadDeclarationSource(BlitQuadDeclarationSource source)
{
    s_BlitQuadDeclarationSource = source;
}

void DrawBlitQuad(GfxDevice& device, uint32_t channelMask)
{
    const uint32_t channels = channelMask & kBlitQuadChannels;
    VertexDeclaration* declaration = s_BlitQuadDeclarationSource != nullptr
                                         ? s_BlitQuadDeclarationSource(device, channels)
                                         : device.GetCachedVertexDeclaration(kBlitQuadDeclarationCache, BlitQuadChannels(channels));
    device.GetDynamicVBO().DrawCommittedChunk(declaration);
}

void PrepareStageParameters(dynamic_array<uint8_t>& buffer, const GpuProgramParameters* const parameters[6], const uint8_t* values[6],
                            const ShaderPropertySheet* material, const ShaderPropertySheet* global, const BuiltinShaderParamValues& builtins)
{
    size_t offsets[6] = {};
    for (int stage = 0; stage < 6; ++stage)
    {
        values[stage] = nullptr;
        const size_t entry = BeginStageValues(buffer);
        offsets[stage] = buffer.size();
        if (parameters[stage] != nullptr)
            PrepareShaderValues(*parameters[stage], material, global, builtins, buffer, 0, nullptr, nullptr);
        EndStageValues(buffer, entry);
    }
    // Later stages may have moved the buffer: the pointers are taken once it is complete.
    for (int stage = 0; stage < 6; ++stage)
        if (parameters[stage] != nullptr)
            values[stage] = buffer.data() + offsets[stage];
}

void PrepareStageParameters(dynamic_array<uint8_t>& buffer, GpuProgram* programs[6], const GpuProgramParameters* parameters[6],
                            const uint8_t* values[6], ShaderLabSubProgram* const stages[6], const ShaderPropertySheet* material,
                            const ShaderPropertySheet* global, GfxDevice* device)
{
    if (device == nullptr)
        device = GetGfxDevice();
    for (int stage = 0; stage < 6; ++stage)
    {
        programs[stage] = stages[stage] != nullptr ? stages[stage]->GetGpuProgram() : nullptr;
        parameters[stage] = stages[stage] != nullptr ? &stages[stage]->GetParameters() : nullptr;
    }
    if (device == nullptr)
    {
        std::fill(values, values + 6, nullptr);
        return;
    }
    PrepareStageParameters(buffer, parameters, values, material, global, device->GetBuiltinParams());
}

void SetRenderTargetsFromSurfaces(GfxDevice& device, int colorCount, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, int mipLevel,
                                  int face, int depthSlice, uint32_t flags)
{
    device.SetRenderTargets(RenderTargetSetupFromSurfaces(colorCount, colors, depth, mipLevel, face, depthSlice, flags));
}

GfxRenderTargetSetup RenderTargetSetupFromSurfaces(int colorCount, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, int mipLevel, int face,
                                                   int depthSlice, uint32_t flags)
{
    GfxRenderTargetSetup setup;
    std::memset(&setup, 0, sizeof(setup));
    setup.colorCount = std::clamp(colorCount, 0, 8);
    for (int i = 0; i < setup.colorCount; ++i)
    {
        RenderSurfaceBase* surface = colors[i];
        setup.color[i] = surface;
        if (surface == nullptr)
            continue;
        setup.colorLoadAction[i] = surface->loadAction;
        setup.colorStoreAction[i] = surface->storeAction;
        if ((LoadSurfaceFlags(*surface) & kSurfaceCreateMemoryless) == 0)
            surface->loadAction = surface->storeAction = 0;
    }
    setup.depth = depth;
    if (depth != nullptr)
    {
        setup.depthLoadAction = depth->loadAction;
        setup.depthStoreAction = depth->storeAction;
        if ((LoadSurfaceFlags(*depth) & kSurfaceCreateMemoryless) == 0)
            depth->loadAction = depth->storeAction = 0;
    }
    setup.mipLevel = mipLevel;
    setup.cubemapFace = face;
    setup.depthSlice = depthSlice;
    setup.flags = int32_t(flags);
    DropMemorylessLoadStoreActions(setup);
    return setup;
}

// 64-bit sums: instance count × vertex count overflows 32 bits easily.
void CountProceduralDraw(GfxDevice& device, uint64_t primitives)
{
    DeviceFrameStats& stats = device.GetFrameStats();
    ++stats.drawCalls;
    ++stats.drawSubmissions;
    stats.drawnPrimitives += primitives;
    stats.submittedPrimitives += primitives;
    stats.drawnVertices += primitives;
}
