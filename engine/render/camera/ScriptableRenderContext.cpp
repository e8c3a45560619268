#include "engine/render/camera/ScriptableRenderContext.h"
#include "engine/render/camera/RenderContextHandout.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/core/text/StringFormat.h"
#include "engine/materials/Material.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/GraphicsSettingsShaders.h"
#include "engine/render/culling/IntermediateRendererLists.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/textures/RenderBufferManager.h"

namespace
{
Material* s_BlitMaterial = nullptr;

const char* const kRenderPipelineMaterialMethods[8] = {
    "GetDefaultMaterial",   "GetDefaultParticleMaterial",   "GetDefaultLineMaterial",           "GetDefaultTerrainMaterial",
    "GetDefaultUIMaterial", "GetDefaultUIOverdrawMaterial", "GetDefaultUIETC1SupportedMaterial", "GetDefault2DMaterial",
};
} // namespace

System::Object* GetRenderPipelineAssetObject()
{
    GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr || settings->GetCustomRenderPipeline() == 0 || FindMonoManager() == nullptr)
        return nullptr;
    return GetManagedObjectForInstanceID(settings->GetCustomRenderPipeline());
}

bool IsScriptableRenderPipelineActive()
{
    return GetRenderPipelineAssetObject() != nullptr;
}

Material* GetRenderPipelineDefaultMaterial(int kind)
{
    if (kind < 0 || kind > 7)
        return nullptr;
    System::Object* asset = GetRenderPipelineAssetObject();
    if (asset == nullptr)
        return nullptr;
    ManagedMethodCall call(asset, kRenderPipelineMaterialMethods[kind]);
    if (call.GetMethod() == nullptr)
        return nullptr;
    System::Object* exception = nullptr;
    System::Object* result = call.Invoke(&exception);
    if (result == nullptr)
        return nullptr;
    return ObjectCast<Material>(ResolveInstanceID(InstanceIDOfManagedObject(result)));
}

ScriptableRenderContext::ScriptableRenderContext()
{
    if (s_BlitMaterial != nullptr)
        return;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(core::string("Hidden/BlitCopyWithDepth")) : nullptr;
    if (shader == nullptr)
    {
        // The next context tries again.
        ErrorString("Unable to use Blit. Shader is not yet initialized!");
        return;
    }
    s_BlitMaterial = Material::CreateMaterial(shader, kHideAndDontSaveFlags);
}

ScriptableRenderContext::~ScriptableRenderContext()
{
    for (RenderTexture* texture : m_TemporaryTextures)
        if (texture != nullptr)
            GetRenderBufferManager().GetTextures().Release(texture);
}

Material* ScriptableRenderContext::GetBlitMaterial()
{
    return s_BlitMaterial;
}

void ScriptableRenderContext::ReleaseBlitMaterial()
{
    s_BlitMaterial = nullptr;
}

void CleanupUnusedRenderPipeline()
{
    MonoManager* scripting = FindMonoManager();
    if (scripting == nullptr || IsScriptableRenderPipelineActive())
        return;
    ManagedClass* manager = scripting->FindClassInAssembly("RederEngine.CoreModule.dll", "RederEngine.Experimental.Rendering", "RenderPipelineManager");
    if (manager == nullptr)
        return;
    ManagedMethodCall call(manager, "CleanupRenderPipeline");
    System::Object* exception = nullptr;
    call.InvokeChecked(&exception);
}

void ScriptableRenderContext::ExecuteRenderLoop(dynamic_array<Camera*>& cameras, void (*callback)(void*), void* argument)
{
    MonoManager* scripting = FindMonoManager();
    if (scripting == nullptr)
        return;
    m_Callback = callback;
    m_CallbackArgument = argument;
    m_ActiveCameras = &cameras;
    ManagedClass* manager = scripting->FindClassInAssembly("RederEngine.CoreModule.dll", "RederEngine.Experimental.Rendering", "RenderPipelineManager");
    if (manager != nullptr)
    {
        RenderContextHandout handout(*this);
        ManagedMethodCall call(manager, "DoRenderLoop_Internal");
        call.AddObject(GetRenderPipelineAssetObject());
        call.AddIntPtr(this);
        System::Object* exception = nullptr;
        call.InvokeChecked(&exception);
    }
    m_ActiveCameras = nullptr;
    m_Callback = nullptr;
    m_CallbackArgument = nullptr;
    for (Camera* camera : cameras)
        if (camera != nullptr)
            ClearCameraIntermediateRenderers(camera->GetInstanceID());
}

void ResetAllCameraRenderData()
{
    ClearAllCameraIntermediateRenderers();
}

int ScriptableRenderContext::GetNumberOfCameras() const
{
    if (m_ActiveCameras == nullptr)
    {
        LogStringOnce("Trying to access invalid active cameras pointer", kError);
        return 0;
    }
    return int(m_ActiveCameras->size());
}

Camera* ScriptableRenderContext::GetCamera(int index) const
{
    if (m_ActiveCameras == nullptr)
    {
        LogStringOnce("Trying to access invalid active cameras pointer", kError);
        return nullptr;
    }
    if (index < 0 || size_t(index) >= m_ActiveCameras->size())
    {
        LogStringOnce(FormatString("Index %d is out of bounds", index), kError);
        return nullptr;
    }
    return (*m_ActiveCameras)[size_t(index)];
}

void ApplyRenderStateOverrides(const RenderStateOverrideBlock& block, PassRenderStates& states)
{
    if ((block.mask & RenderStateOverrideBlock::kBlend) != 0)
        states.blendState = block.blendState;
    if ((block.mask & RenderStateOverrideBlock::kDepth) != 0)
        states.depthState = block.depthState;
    if ((block.mask & RenderStateOverrideBlock::kRaster) != 0)
        states.rasterState = block.rasterState;
    if ((block.mask & RenderStateOverrideBlock::kStencil) != 0)
    {
        states.stencilState = block.stencilState;
        states.stencilReference = block.stencilReference;
    }
}

bool IsPlainRendererPass(bool passHasOverride, bool itemHasMaterialOverride, uint32_t rendererFlags, bool drawsThroughStandardMeshRoutine)
{
    uint32_t kind = rendererFlags & 0x3F;
    uint32_t lightProbeUsage = (rendererFlags >> 15) & 7;
    return !passHasOverride && !itemHasMaterialOverride && (kind == 1 || kind == 12) && lightProbeUsage != 4 && drawsThroughStandardMeshRoutine;
}
