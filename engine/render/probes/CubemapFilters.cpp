#include "engine/render/probes/CubemapFilters.h"
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/RenderTexture.h"

namespace
{
// Per face, the direction of each quad corner c0..c3.
const float kFaceCorners[6][4][3] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},
    {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},
    {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
};

constexpr float kFirstDepth = 0.99998474f;
constexpr float kDepthStep = 0.0000152587890625f;
constexpr uint32_t kFilterMaterialHideFlags = 61;

enum FilterMaterial
{
    kBlendMaterial,
    kCopyMaterial,
    kBlurMaterial,
    kFilterMaterialCount,
};

InstanceID s_Materials[kFilterMaterialCount] = {};

Material* GetFilterMaterial(FilterMaterial which)
{
    static const char* const kShaderNames[kFilterMaterialCount] = {"Hidden/CubeBlend", "Hidden/CubeCopy", "Hidden/CubeBlur"};
    return GetOrCreateShaderMaterial(s_Materials[which], kShaderNames[which], kFilterMaterialHideFlags);
}

// The device state every filter pass sets up and puts back.
class FilterScope
{
public:
    FilterScope(GfxDevice& device, RenderTexture* destination) : m_Device(device)
    {
        if (!device.IsInsideFrame())
        {
            device.BeginFrame();
            m_BeganFrame = true;
        }
        m_Matrices.emplace(device);
        LoadUnitOrthoProjection(device, -1.0f, 100.0f);
        device.SetInvertProjection(destination != nullptr && destination->NeedsProjectionFlip());
    }
    ~FilterScope()
    {
        m_Matrices.reset();
        RenderTexture::SetBackBufferActive();
        if (m_BeganFrame)
            m_Device.EndFrame();
    }
    FilterScope(const FilterScope&) = delete;
    FilterScope& operator=(const FilterScope&) = delete;

private:
    GfxDevice& m_Device;
    std::optional<DeviceMatrixScope> m_Matrices;
    bool m_BeganFrame = false;
};

int MipSize(const RenderTexture& texture, int mip)
{
    return std::max(texture.GetWidth() >> mip, 0);
}

// The filter materials are shared by every refresh: they hold no texture past the pass that set it.
void ReleaseFilterTextures(Material* material, std::initializer_list<const char*> names)
{
    if (material == nullptr)
        return;
    for (const char* name : names)
        material->SetTexture(GetShaderPropertyID(name), nullptr);
}
} // namespace

namespace CubemapFilters
{
void DrawFace(Material& material, RenderTexture* target, int mip, int face, float z)
{
    GfxDevice* device = GetGfxDevice();
    ShaderPassContext* context = GetGlobalShaderPassContext();
    if (device == nullptr || context == nullptr)
        return;
    RenderTexture::SetActive(target, mip, face);
    if (GetGraphicsCaps().needsClearBeforeCubeFaceDraw)
    {
        const ColorRGBAf red(1.0f, 0.0f, 0.0f, 0.0f);
        device->Clear(1u, &red, 1.0f, 0);
    }
    const int32_t channels = material.SetPass(0, *context);
    if (channels < 0)
        return;
    // Corners c0, c3, c2, c1 on the quad (0, 0), (0, 1), (1, 1), (1, 0).
    static const int kCornerOrder[4] = {0, 3, 2, 1};
    static const float kQuad[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    device->ImmediateBegin(kPrimitiveQuads, uint32_t(channels));
    for (int i = 0; i < 4; ++i)
    {
        const float* direction = kFaceCorners[face][kCornerOrder[i]];
        device->ImmediateTexCoordAll(direction[0], direction[1], direction[2]);
        device->ImmediateVertex(kQuad[i][0], kQuad[i][1], z);
    }
    device->ImmediateEnd();
}

bool Blend(Texture* a, Texture* b, RenderTexture* destination, float t)
{
    Material* material = GetFilterMaterial(kBlendMaterial);
    GfxDevice* device = GetGfxDevice();
    if (material == nullptr || destination == nullptr || device == nullptr)
        return false;
    FilterScope scope(*device, destination);
    material->SetTexture(GetShaderPropertyID("_TexA"), a);
    material->SetTexture(GetShaderPropertyID("_TexB"), b);
    material->SetFloat(GetShaderPropertyID("_value"), std::clamp(t, 0.0f, 1.0f));
    const uint32_t descFlags = destination->GetRenderTextureDesc().flags;
    for (int mip = 0; MipSize(*destination, mip) > 0; ++mip)
    {
        material->SetFloat(GetShaderPropertyID("_Level"), float(mip));
        for (int face = 0; face < 6; ++face)
            DrawFace(*material, destination, mip, face, 1.0f);
        // Without mips there is one level; with automatic generation the device makes the rest.
        if ((descFlags & kRTMipMap) == 0 || (descFlags & kRTGenerateMips) != 0)
            break;
    }
    ReleaseFilterTextures(material, {"_TexA", "_TexB"});
    return true;
}

int Convolve(RenderTexture* src, RenderTexture* tmp, uint32_t flags, uint32_t faceMask, int startMip, int endMip, bool finalPass)
{
    Material* copy = GetFilterMaterial(kCopyMaterial);
    Material* blur = GetFilterMaterial(kBlurMaterial);
    GfxDevice* device = GetGfxDevice();
    if (copy == nullptr || blur == nullptr || src == nullptr || tmp == nullptr || device == nullptr)
        return -1;
    FilterScope scope(*device, src);
    const int32_t mainTex = GetShaderPropertyID("_MainTex"), level = GetShaderPropertyID("_Level");
    src->SetFilterMode(0);
    tmp->SetFilterMode(0);
    float z = kFirstDepth;
    auto drawFaces = [&](Material& material, RenderTexture* target, int mip) {
        for (int face = 0; face < 6; ++face)
        {
            if ((faceMask & (1u << face)) == 0)
                continue;
            DrawFace(material, target, mip, face, z);
            z -= kDepthStep;
        }
    };
    auto copyLevel = [&](Texture* from, float fromLevel, RenderTexture* target, int mip) {
        copy->SetTexture(mainTex, from);
        copy->SetFloat(level, fromLevel);
        drawFaces(*copy, target, mip);
    };

    const int size = src->GetWidth();
    bool reachedOnePixel = false;
    if (size >= 2)
    {
        float texel = 1.0f / float(MipSize(*src, 1));
        // Only levels the textures have: a cube made without mips is left as it is.
        const int levels = std::min(src->GetMipLevelCount(), tmp->GetMipLevelCount());
        for (int i = 1; MipSize(*src, i) >= 1 && i <= endMip && i < levels; ++i, texel *= 2.0f)
        {
            if (i < startMip)
            {
                if (src != tmp && i == startMip - 1 && (i & 1) != 0 && (flags & 1) == 0)
                    copyLevel(src, float(startMip - 1), tmp, i);
            }
            else
            {
                const bool odd = (i & 1) != 0;
                blur->SetTexture(mainTex, odd ? src : tmp);
                blur->SetFloat(GetShaderPropertyID("_Texel"), texel);
                blur->SetFloat(GetShaderPropertyID("_Scale"), 1.0f);
                blur->SetFloat(GetShaderPropertyID("_Radius"), 3.0f);
                blur->SetFloat(level, float(i - 1));
                drawFaces(*blur, odd ? tmp : src, i);
            }
            if (MipSize(*src, i) == 1)
                reachedOnePixel = true;
        }
    }

    int answer = 0;
    if (reachedOnePixel && finalPass)
    {
        for (int j = 0; j < tmp->GetMipLevelCount(); ++j)
            if (j < startMip || (j & 1) == 0)
                copyLevel(src, float(j), tmp, j);
        tmp->SetFilterMode(2);
        for (int t = 1; MipSize(*src, t - 1) > 1 && t < src->GetMipLevelCount(); ++t)
        {
            copyLevel(tmp, ConvolutionSourceLevel(t, size), src, t);
        }
        answer = int((faceMask >> 5) & 1u);
    }
    else if (src != tmp && size >= 2)
    {
        int lastCopied = -1;
        for (int i = 1; i <= endMip && MipSize(*src, i) >= 1 && i < src->GetMipLevelCount(); i += 2)
        {
            if (i < startMip)
                continue;
            copyLevel(tmp, float(i), src, i);
            lastCopied = i;
        }
        answer = lastCopied > 0 && MipSize(*src, lastCopied) == 1 && (faceMask & 32u) != 0 ? 1 : 0;
    }
    if (answer == 1)
        src->SetFilterMode(2);
    ReleaseFilterTextures(copy, {"_MainTex"});
    ReleaseFilterTextures(blur, {"_MainTex"});
    return answer;
}

float ConvolutionSourceLevel(int mip, int size)
{
    if ((size >> mip) < 2)
        return 7.0f;
    // Roughness 1/6 per mip.
    const float v = std::pow(float(mip) / 6.0f, 1.9f) * 2.0f * float(size);
    int e = 8;
    while (e >= 0 && std::ldexp(1.0f, e) > v)
        --e;
    // Below 1 no exponent fits and the level would go negative: the sharpest level it is.
    if (e < 0)
        return 0.0f;
    const float power = std::ldexp(1.0f, e);
    return std::max(float(e - 1) + (v - power) / power, 0.0f);
}

bool CopyMips(Texture* source, RenderTexture* destination)
{
    Material* copy = GetFilterMaterial(kCopyMaterial);
    GfxDevice* device = GetGfxDevice();
    if (copy == nullptr || source == nullptr || destination == nullptr || device == nullptr)
        return false;
    FilterScope scope(*device, destination);
    copy->SetTexture(GetShaderPropertyID("_MainTex"), source);
    for (int mip = 0; mip < destination->GetMipLevelCount() && MipSize(*destination, mip) > 0; ++mip)
    {
        copy->SetFloat(GetShaderPropertyID("_Level"), float(mip));
        for (int face = 0; face < 6; ++face)
            DrawFace(*copy, destination, mip, face, 1.0f);
    }
    ReleaseFilterTextures(copy, {"_MainTex"});
    return true;
}

void Cleanup()
{
    for (InstanceID& material : s_Materials)
        material = 0;
}
} // namespace CubemapFilters

namespace
{
// The materials go with the other objects at shut-down; a later start makes them again.
RuntimeInitializeAndCleanup s_CubemapFilterCleanup([](void*) {}, [](void*) { CubemapFilters::Cleanup(); });
} // namespace
