#include "engine/render/camera/CameraModule.h"
#include "engine/render/camera/ScriptableRenderContext.h"
#include "engine/materials/Material.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/PlayerLoop.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/render/flares/FlareManager.h"
#include "engine/render/halos/HaloManager.h"
#include "engine/render/loops/GraphicsBlit.h"
#include "engine/render/loops/ImageFilters.h"
#include "engine/render/probes/RuntimeReflectionSystem.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/TextureRenderServices.h"

namespace
{
Camera* ResolveCamera(int32_t id)
{
    return ObjectCast<Camera>(ResolveInstanceID(id));
}

// One frame as the player draws it, for a super-size capture: the before-render hook, every camera
// (those drawing into textures, then the screen's), then the overlays without sRGB conversion.
void RenderCaptureFrame()
{
    if (void (*beforeRender)() = GetPlayerLoopFrameHooks().OnBeforeRender)
        beforeRender();
    RenderManager* manager = GetRenderManagerPtr();
    if (manager != nullptr)
    {
        manager->RenderOffscreenCameras();
        manager->RenderCameras(0);
    }
    GfxDevice* device = GetGfxDevice();
    const bool sRGB = device != nullptr && device->GetSRGBWrite();
    if (device != nullptr)
        device->SetSRGBWrite(false);
    CallDisplayOverlayHook(0);
    if (void (*draw)(int32_t, const Matrix4x4f&) = GetPlayerModuleHooks().drawDisplayOverlay)
        draw(0, CallDisplayGUIHook(0, Matrix4x4f::identity));
    if (device != nullptr)
        device->SetSRGBWrite(sRGB);
}

void InstallTextureRenderServices()
{
    TextureRenderServices& services = GetTextureRenderServices();
    services.getScreenCameras = [](dynamic_array<int32_t>& cameras) {
        cameras.clear();
        if (RenderManager* manager = GetRenderManagerPtr())
            for (InstanceID id : manager->GetOnscreenCameras())
                cameras.push_back(id);
    };
    services.getCameraState = [](int32_t id, CameraProjectionState& state) {
        Camera* camera = ResolveCamera(id);
        if (camera == nullptr)
            return false;
        const Rectf& viewport = camera->GetNormalizedViewportRect();
        state.viewport[0] = viewport.x;
        state.viewport[1] = viewport.y;
        state.viewport[2] = viewport.width;
        state.viewport[3] = viewport.height;
        state.implicitProjection = camera->GetProjectionMatrixMode() != kProjectionExplicit;
        state.physicalProperties = camera->GetUsePhysicalProperties();
        state.projection = camera->GetProjectionMatrix();
        return true;
    };
    services.restoreCameraProjection = [](int32_t id, const CameraProjectionState& state) {
        Camera* camera = ResolveCamera(id);
        if (camera == nullptr)
            return;
        if (state.physicalProperties)
            camera->SetUsePhysicalProperties(true);
        else if (state.implicitProjection)
            camera->ResetProjectionMatrix();
        else
            camera->SetProjectionMatrix(state.projection);
    };
    services.setCameraViewport = [](int32_t id, const float viewport[4]) {
        if (Camera* camera = ResolveCamera(id))
            camera->SetNormalizedViewportRect(Rectf(viewport[0], viewport[1], viewport[2], viewport[3]));
    };
    services.getCameraProjection = [](int32_t id, Matrix4x4f& projection, float& pixelWidth, float& pixelHeight, bool& orthographic) {
        Camera* camera = ResolveCamera(id);
        if (camera == nullptr)
            return false;
        projection = camera->GetProjectionMatrix();
        const Rectf pixels = camera->GetScreenPixelRect(true);
        pixelWidth = pixels.width;
        pixelHeight = pixels.height;
        orthographic = camera->GetOrthographic();
        return true;
    };
    services.setCameraProjection = [](int32_t id, const Matrix4x4f& projection) {
        if (Camera* camera = ResolveCamera(id))
            camera->SetProjectionMatrix(projection);
    };
    services.renderFrame = RenderCaptureFrame;
}
} // namespace

void RegisterCameraModule()
{
    SetRenderPipelineDefaultMaterialFunction([]() { return GetRenderPipelineDefaultMaterial(0); });
    // Render textures ask the camera module about the camera drawing into them.
    RenderTargetCameraHooks& hooks = GetRenderTargetCameraHooks();
    hooks.isCameraRendering = []() {
        Camera* camera = GetCurrentCamera();
        return camera != nullptr && (camera->GetWorkingFlags() & 0xFF) != 0;
    };
    hooks.getCameraPixelRect = [](float rect[4]) {
        Camera* camera = GetCurrentCamera();
        if (camera == nullptr)
            return false;
        Rectf pixels = camera->GetScreenPixelRect(true);
        rect[0] = pixels.x;
        rect[1] = pixels.y;
        rect[2] = pixels.width;
        rect[3] = pixels.height;
        return true;
    };
    // An HDR camera gets its HDR format where the tier and device give one; any other camera the
    // device's default.
    hooks.getCameraDefaultColorFormat = []() {
        Camera* camera = GetCurrentCamera();
        if (camera != nullptr && camera->GetHDR())
        {
            const int32_t hdr = camera->GetDefaultTargetFormat(true, 1, false);
            if (hdr != camera->GetDefaultTargetFormat(false, 1, false))
                return hdr;
        }
        return int32_t(GetGfxDevice()->GetDefaultRTFormat());
    };
    hooks.getCameraViewportFor = [](const RenderTexture*, float rect[4]) {
        Camera* camera = GetCurrentCamera();
        Rectf viewport = camera != nullptr ? camera->GetNormalizedViewportRect() : Rectf(0.0f, 0.0f, 1.0f, 1.0f);
        rect[0] = viewport.x;
        rect[1] = viewport.y;
        rect[2] = viewport.width;
        rect[3] = viewport.height;
    };
    // The texture's surfaces go before the texture does: a camera drawing into them falls back to
    // the screen, and only a camera whose target texture it was hears of its end.
    hooks.onSurfaceReleased = [](RenderSurfaceBase* surface, RenderTexture* owner) { Camera::OnRenderSurfaceReleased(surface, owner); };
    hooks.onTextureDestroyed = [](RenderTexture* texture) { Camera::OnRenderTextureReleased(texture); };
    InstallTextureRenderServices();
    InstallBlitServices();
    InstallScriptImageFilters();
    CreateHaloManager();
    CreateRenderManager();
    FlareManager::Create();
    RegisterRuntimeReflectionSystem();
}
