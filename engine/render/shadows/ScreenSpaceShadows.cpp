#include "engine/render/shadows/ScreenSpaceShadows.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include <cmath>
#include "engine/core/logging/LogSystem.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/camera/GraphicsSettingsShaders.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderTags.h"

namespace
{
// Render-target flag: leave the previously bound targets unresolved.
constexpr uint32_t kSetActiveNoResolve = 0x20;

// Held by ID: the material may be destroyed with the objects (a scene unload, a test).
InstanceID s_ResolveMaterial = 0;

void SetKeyword(ShaderKeywordSet& keywords, const char* name, bool on)
{
    const ShaderKeyword keyword = GetOrCreateShaderKeyword(name);
    if (on)
        keywords.Enable(keyword);
    else
        keywords.Disable(keyword);
}
}

bool IsSoftScreenSpaceShadow(const ScreenSpaceShadowQuery& query)
{
    return query.buildHasShadows && query.buildHasSoftShadows && query.shadowType == 2 && query.shadowDistance > 0.0f &&
           !query.capsNoSoftShadows && query.qualityShadows > 1 && (query.shaderCaps & kShaderCapSoftScreenSpaceShadows) != 0;
}

bool NeedsInverseProjectionInShader(const ScreenSpaceShadowQuery& query)
{
    const Matrix4x4f& m = query.projection;
    const bool affine = m.Get(3, 0) == 0.0f && m.Get(3, 1) == 0.0f && m.Get(3, 2) == 0.0f && m.Get(3, 3) == 1.0f;
    return !query.implicitProjection && !affine;
}

int FindPassWithTagValue(const ShaderLabShader* shader, const char* tag, const char* value)
{
    if (shader == nullptr || shader->activeSubShader < 0 || static_cast<size_t>(shader->activeSubShader) >= shader->subShaders.size())
        return -1;
    const ShaderTagID tagID = GetShaderTagID(tag);
    const ShaderTagID valueID = GetShaderTagID(value);
    const ShaderLabSubShader& subShader = *shader->subShaders[shader->activeSubShader];
    for (size_t i = 0; i < subShader.passes.size(); ++i)
    {
        if (subShader.passes[i]->GetTag(tagID) == valueID)
            return static_cast<int>(i);
    }
    return -1;
}

int ChooseScreenSpaceShadowPass(const ShaderLabShader* shader, const ScreenSpaceShadowQuery& query)
{
    const bool soft = IsSoftScreenSpaceShadow(query);
    const bool inverseProjection = NeedsInverseProjectionInShader(query);
    int found = -1;
    if (soft)
    {
        if (inverseProjection)
            found = FindPassWithTagValue(shader, "ShadowmapFilter", "PCF_SOFT_FORCE_INV_PROJECTION_IN_PS");
        if (found < 0)
            found = FindPassWithTagValue(shader, "ShadowmapFilter", "PCF_SOFT");
    }
    else if (inverseProjection)
    {
        found = FindPassWithTagValue(shader, "ShadowmapFilter", "HardShadow_FORCE_INV_PROJECTION_IN_PS");
    }
    return found > 0 ? found : 0;
}

void SetScreenSpaceShadowKeywordsBeforeResolve(ShaderKeywordSet& keywords, int shadowType, int shadowProjection)
{
    for (const char* name : {"SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES"})
        SetKeyword(keywords, name, false);
    SetKeyword(keywords, "SHADOWS_DEPTH", true);
    SetKeyword(keywords, "SHADOWS_SPLIT_SPHERES", shadowType != 0 && shadowProjection == 1);
}

void SetScreenSpaceShadowKeywordsAfterResolve(ShaderKeywordSet& keywords, int shadowType, int shadowProjection)
{
    SetKeyword(keywords, "SHADOWS_SOFT", shadowType == 2);
    SetKeyword(keywords, "SHADOWS_SPLIT_SPHERES", shadowType != 0 && shadowProjection == 1);
    SetKeyword(keywords, "SHADOWS_DEPTH", false);
    SetKeyword(keywords, "SHADOWS_CUBE", false);
    SetKeyword(keywords, "SHADOWS_CUBE_DEPTH", false);
    SetKeyword(keywords, "SHADOWS_SCREEN", true);
}

ScreenSpaceShadowRays CalculateScreenSpaceShadowRays(const Vector3f worldCorners[4], const Matrix4x4f& worldToCamera)
{
    ScreenSpaceShadowRays rays;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f p = worldToCamera.MultiplyPoint3(worldCorners[i]);
        rays.corners[i] = Vector3f(p.x, p.y, -p.z);
    }
    return rays;
}

ScreenSpaceShadowRays CalculateScreenSpaceShadowRays(float fovDegrees, float aspect, float farDistance)
{
    const float h = farDistance * std::tan(fovDegrees * 0.5f * 0.017453292f);
    const float w = aspect * h;
    ScreenSpaceShadowRays rays;
    rays.corners[0] = Vector3f(-w, -h, farDistance);
    rays.corners[1] = Vector3f(w, -h, farDistance);
    rays.corners[2] = Vector3f(w, h, farDistance);
    rays.corners[3] = Vector3f(-w, h, farDistance);
    return rays;
}

ScreenSpaceShadowRays CalculateScreenSpaceShadowRaysFromProjection(const Matrix4x4f& eyeProjection, float farDistance)
{
    Matrix4x4f inverse;
    Matrix4x4f::Invert(eyeProjection, inverse);
    const float clip[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    ScreenSpaceShadowRays rays;
    for (int i = 0; i < 4; ++i)
    {
        const float x = clip[i][0], y = clip[i][1], z = 0.95f;
        const float px = inverse.Get(0, 0) * x + inverse.Get(0, 1) * y + inverse.Get(0, 2) * z + inverse.Get(0, 3);
        const float py = inverse.Get(1, 0) * x + inverse.Get(1, 1) * y + inverse.Get(1, 2) * z + inverse.Get(1, 3);
        const float pz = inverse.Get(2, 0) * x + inverse.Get(2, 1) * y + inverse.Get(2, 2) * z + inverse.Get(2, 3);
        const float pw = inverse.Get(3, 0) * x + inverse.Get(3, 1) * y + inverse.Get(3, 2) * z + inverse.Get(3, 3);
        Vector3f p = std::fabs(pw) <= 1e-7f ? Vector3f(0, 0, 0) : Vector3f(px / pw, py / pw, pz / pw);
        p.z = -p.z;
        // A ray at the eye (degenerate point) stays zero instead of dividing by zero.
        rays.corners[i] = p.z != 0.0f ? p * (farDistance / p.z) : p;
    }
    return rays;
}

void ReportScreenSpaceShadowsDisabled()
{
    LogStringOnce("Screenspace cascaded shadow map support is disabled in graphics settings", 512);
}

RenderTexture* RenderScreenSpaceShadows(const ScreenSpaceShadowResolve& resolve, ShaderPassContext& context)
{
    RenderBufferManager::Textures& pool = GetRenderBufferManager().GetTextures();
    GfxDevice* device = GetGfxDevice();
    if (resolve.material == nullptr || device == nullptr)
    {
        ReportScreenSpaceShadowsDisabled();
        if (resolve.shadowMap != nullptr)
            pool.Release(resolve.shadowMap);
        return nullptr;
    }
    const ShaderKeywordSet keywordsBefore = context.keywords;
    SetScreenSpaceShadowKeywordsBeforeResolve(context.keywords, resolve.query.shadowType, resolve.query.shadowProjection);
    RenderTexture* mask = pool.GetTemporary(-1, -1, 0, 0, 0, resolve.requestFlags, 1, 0);
    if (mask == nullptr)
    {
        // Drawing the mask over the frame would shadow everything: light without it instead.
        context.keywords = keywordsBefore;
        if (resolve.shadowMap != nullptr)
            pool.Release(resolve.shadowMap);
        return nullptr;
    }
    mask->SetName("Screenspace ShadowMap");
    // The camera target stays bound for the receivers after: binding the mask must not resolve it.
    RenderTexture::SetActive(mask, 0, -1, 0, kSetActiveNoResolve);
    const ColorRGBAf unshadowed(1.0f, 0.0f, 1.0f, 0.0f);
    device->Clear(kClearColor, &unshadowed, 1.0f, 0);
    {
        DeviceMatrixScope matrices(*device);
        LoadUnitOrthoProjection(*device, -1.0f, 100.0f);
        resolve.material->SetTexture(GetShaderPropertyID("_ShadowMapTexture"), resolve.shadowMap);
        if (context.keywords.IsEnabled(GetOrCreateShaderKeyword("STEREO_CUBEMAP_RENDER_ON")))
            resolve.material->SetTexture(GetShaderPropertyID("_ODSWorldTexture"), resolve.odsWorldTexture);
        const Shader* shader = resolve.material->GetShader();
        const int pass = ChooseScreenSpaceShadowPass(shader != nullptr ? shader->GetShaderLabShader() : nullptr, resolve.query);
        if (const int32_t channels = resolve.material->SetPass(pass, context); channels >= 0)
        {
            device->SetWorldMatrix(Matrix4x4f::identity);
            device->SetViewMatrix(Matrix4x4f::identity);
            static const float kQuad[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            device->ImmediateBegin(kPrimitiveQuads, uint32_t(channels));
            for (int i = 0; i < 4; ++i)
            {
                const Vector3f& ray = resolve.rays.corners[i];
                device->ImmediateTexCoord(0, kQuad[i][0], kQuad[i][1], 0.0f);
                device->ImmediateTexCoord(1, ray.x, ray.y, ray.z);
                device->ImmediateVertex(kQuad[i][0], kQuad[i][1], 0.1f);
            }
            device->ImmediateEnd();
        }
    }
    if (resolve.shadowMap != nullptr)
        pool.Release(resolve.shadowMap);
    SetScreenSpaceShadowKeywordsAfterResolve(context.keywords, resolve.query.shadowType, resolve.query.shadowProjection);
    return mask;
}

Material* GetScreenSpaceShadowMaterial()
{
    GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    const BuiltinShaderSettings& builtin = settings->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows);
    if (ResolveInstanceID(builtin.m_Shader.m_InstanceID) == nullptr)
        return nullptr;
    return GetBuiltinShaderMaterial(builtin, s_ResolveMaterial, 1);
}

void CleanupScreenSpaceShadowMaterial()
{
    if (Material* material = ObjectCast<Material>(ResolveInstanceID(s_ResolveMaterial)))
        DestroyObject(material);
    s_ResolveMaterial = 0;
}

namespace
{
// Cleaned before the object registry (priority 0) goes.
RuntimeInitializeAndCleanup s_ScreenSpaceShadowMaterial(nullptr, [](void*) { CleanupScreenSpaceShadowMaterial(); }, 1);
} // namespace
