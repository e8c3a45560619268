#include "engine/render/camera/GraphicsSettingsShaders.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/materials/Material.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/player/services/BuiltinResources.h"
#include "engine/render/camera/ScriptableRenderContext.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderBlob.h"
#include "engine/shaders/ShaderLabShader.h"

void UpdateBuiltinShaderMaterial(const BuiltinShaderSettings& settings, Material*& cache, int minimumPassCount)
{
    Shader* shader = ObjectCast<Shader>(ResolveInstanceID(settings.m_Shader.m_InstanceID));
    if (shader == nullptr)
        return;
    ShaderLabShader* runtime = shader->GetShaderLabShader();
    int passCount = 0;
    if (runtime != nullptr && runtime->activeSubShader >= 0 && size_t(runtime->activeSubShader) < runtime->subShaders.size())
        passCount = int(runtime->subShaders[size_t(runtime->activeSubShader)]->passes.size());
    if (passCount < minimumPassCount)
    {
        core::string message = FormatString("This custom render path shader needs to have at least %i passes.", minimumPassCount);
        ErrorStringObject(message.c_str(), shader->GetInstanceID());
        return;
    }
    if (cache == nullptr)
        cache = Material::CreateMaterial(shader, kHideAndDontSaveFlags);
    else if (cache->GetShader() != shader)
        cache->SetShader(shader);
}

Material* GetBuiltinShaderMaterial(const BuiltinShaderSettings& settings, InstanceID& cache, int minimumPassCount)
{
    Material* material = ObjectCast<Material>(ResolveInstanceID(cache));
    UpdateBuiltinShaderMaterial(settings, material, minimumPassCount);
    cache = material != nullptr ? material->GetInstanceID() : 0;
    if (material == nullptr || material->GetShader() == nullptr || material->GetShader()->GetInstanceID() != settings.m_Shader.m_InstanceID)
        return nullptr;
    return material;
}

InstanceID GetDefaultSpriteMaterial(int kind)
{
    if (kind != 0)
        return 0;
    if (Material* material = GetRenderPipelineDefaultMaterial(kRenderPipelineDefault2DMaterial))
        return material->GetInstanceID();
    GraphicsSettings* settings = FindGraphicsSettings();
    return settings != nullptr ? settings->GetSpritesDefaultMaterial() : 0;
}

uint32_t InitializeShaderDefinesForCurrentPlatform()
{
    GfxDevice* device = GetGfxDevice();
    uint32_t platform = GetShaderCompilerPlatform(device != nullptr ? int32_t(device->GetRenderer()) : 4);
    if (GraphicsSettings* settings = FindGraphicsSettings())
        settings->SelectShaderDefinesForPlatform(int32_t(platform));
    return platform;
}

namespace
{
// Once the global managers are loaded at graphics start.
void SelectShaderDefinesAtGraphicsStart()
{
    InitializeShaderDefinesForCurrentPlatform();
}

RuntimeInitializeAndCleanup s_ShaderDefinesAtGraphicsStart(
    [](void*) { GetGlobalCallbacks().engineStartedGraphics.RegisterCallback(SelectShaderDefinesAtGraphicsStart); },
    [](void*) { GetGlobalCallbacks().engineStartedGraphics.UnregisterCallback(SelectShaderDefinesAtGraphicsStart); });
} // namespace

void UseDefaultBuiltinShaders(GraphicsSettings& settings)
{
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return;
    const struct
    {
        int kind;
        int64_t localID;
    } kDefaults[] = {{kBuiltinShaderScreenSpaceShadows, kScreenSpaceShadowsShaderLocalID},
                     {kBuiltinShaderDepthNormals, kDepthNormalsShaderLocalID},
                     {kBuiltinShaderDeferredReflections, kDeferredReflectionsShaderLocalID},
                     {kBuiltinShaderLegacyDeferredLighting, kLegacyDeferredShaderLocalID},
                     {kBuiltinShaderLightHalo, kLightHaloShaderLocalID},
                     {kBuiltinShaderMotionVectors, kMotionVectorsShaderLocalID},
                     {kBuiltinShaderDeferredShading, kDeferredShadingShaderLocalID}};
    for (const auto& entry : kDefaults)
    {
        BuiltinShaderSettings& feature = settings.GetBuiltinShaderSettings(entry.kind);
        if (feature.m_Shader.m_InstanceID != 0)
            continue;
        // Only a file that holds the shader gives a reference: a missing one must not be loaded each frame.
        const int32_t file = manager->InsertPathName(kBuiltinResourceFilePath, true);
        if (manager->GetFileIfObjectAvailable(file, entry.localID) != nullptr)
            feature.m_Shader.m_InstanceID = manager->PathAndLocalIDToInstanceID(kBuiltinResourceFilePath, entry.localID);
    }
}
