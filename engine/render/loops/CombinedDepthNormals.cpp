#include "engine/render/loops/CombinedDepthNormals.h"
#include "engine/core/math/Vector2.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/GraphicsSettingsShaders.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/loops/GraphicsBlit.h"
#include "engine/render/loops/RenderLoopContext.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/RenderTexture.h"

namespace
{
InstanceID s_CombineMaterial = 0;
constexpr int kCameraDepthNormalsSlot = 4;

Material* CombineDepthNormalsMaterial()
{
    if (Material* material = ObjectCast<Material>(ResolveInstanceID(s_CombineMaterial)))
        return material;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(core::string("Hidden/Internal-CombineDepthNormals")) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kHideAndDontSaveFlags);
    s_CombineMaterial = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
} // namespace

RenderTexture* RenderCombinedDepthNormals(RenderLoopContext& context)
{
    Camera* camera = context.camera;
    GfxDevice* device = GetGfxDevice();
    CameraStackRenderingState* stack = GetCurrentCameraStackState();
    ShaderPassContext* global = GetGlobalShaderPassContext();
    if (camera == nullptr || device == nullptr || stack == nullptr || global == nullptr)
        return nullptr;
    Material* material = CombineDepthNormalsMaterial();
    if (material == nullptr)
        return nullptr;
    const RenderTexture* cameraTarget = camera->GetCurrentTargetTexture();
    const Rectf rect = camera->GetScreenPixelRect(true);
    const int width = cameraTarget != nullptr ? cameraTarget->GetWidth() : int(rect.width);
    const int height = cameraTarget != nullptr ? cameraTarget->GetHeight() : int(rect.height);
    RenderTexture* texture = stack->CreateBuiltinTexture(kCameraDepthNormalsSlot, width, height, 0, 0, 0, 0, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Camera DepthNormals");
    texture->SetFilterMode(0);
    if (!texture->IsCreated())
        texture->Create();
    RenderTexture::SetActive(texture);
    const ColorRGBAf flat(0.5f, 0.5f, 1.0f, 1.0f);
    device->Clear(kClearColor, &flat, 1.0f, 0);
    BlitWithMaterial(*global, nullptr, texture, 0, *material, 0, 0, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    global->properties.SetTexture(GetShaderPropertyID("_CameraDepthNormalsTexture"), int32_t(texture->GetTextureID()), 2, 0);
    global->properties.SetTexture(GetShaderPropertyID("_LastCameraDepthNormalsTexture"), int32_t(texture->GetTextureID()), 2, 0);
    return texture;
}

void CleanupCombinedDepthNormalsMaterial()
{
    if (Material* material = ObjectCast<Material>(ResolveInstanceID(s_CombineMaterial)))
        DestroyObject(material);
    s_CombineMaterial = 0;
}
