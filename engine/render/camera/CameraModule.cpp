#include "engine/render/camera/CameraModule.h"
#include "engine/gfx/DynamicResolution.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/textures/ScreenManager.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/render/mesh/MeshIntermediateLink.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

namespace
{
void InstallCameraRenderTextureHooks()
{
    CameraRenderTextureHooks& textures = GetCameraRenderTextureHooks();
    textures.resolve = [](InstanceID id) { return ObjectCast<RenderTexture>(ResolveInstanceID(id)); };
    textures.create = [](RenderTexture& texture) {
        if (!texture.IsCreated())
            texture.Create();
    };
    textures.colorSurface = [](RenderTexture& texture) { return texture.GetColorSurface(); };
    textures.depthSurface = [](RenderTexture& texture) { return texture.GetDepthSurface(); };
    textures.size = [](RenderTexture& texture, bool scaled, int32_t& width, int32_t& height) {
        width = scaled ? texture.GetScaledWidth() : texture.GetWidth();
        height = scaled ? texture.GetScaledHeight() : texture.GetHeight();
    };
    textures.usesDynamicScaling = [](RenderTexture& texture) { return texture.IsDynamicallyScaled(); };
    textures.instanceID = [](RenderTexture& texture) { return texture.GetInstanceID(); };
    textures.releaseTemporary = [](RenderTexture* texture) {
        if (texture != nullptr)
            GetRenderBufferManager().GetTextures().Release(texture);
    };
}

void InstallCameraDisplayHooks()
{
    CameraDisplayHooks& display = GetCameraDisplayHooks();
    display.backBufferColor = []() -> RenderSurfaceBase* {
        GfxDevice* device = GetGfxDevice();
        return device != nullptr ? device->GetBackBufferColorSurface() : nullptr;
    };
    display.backBufferDepth = []() -> RenderSurfaceBase* {
        GfxDevice* device = GetGfxDevice();
        return device != nullptr ? device->GetBackBufferDepthSurface() : nullptr;
    };
    display.screenSize = [](int32_t& width, int32_t& height) {
        ScreenManager* screen = GetScreenManagerPtr();
        width = screen != nullptr ? screen->GetWidth() : 0;
        height = screen != nullptr ? screen->GetHeight() : 0;
    };
    display.dynamicResolutionSupported = []() { return GetGraphicsCaps().hasDynamicResolution; };
    display.dynamicResolutionScale = [](float& widthScale, float& heightScale) {
        widthScale = GetDynamicResolutionManager().GetWidthScale();
        heightScale = GetDynamicResolutionManager().GetHeightScale();
    };
}

void InstallRenderTargetCameraHooks()
{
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
    hooks.onSurfaceReleased = [](RenderSurfaceBase* surface) { Camera::OnRenderSurfaceReleased(surface, nullptr); };
    hooks.onTextureDestroyed = [](RenderTexture* texture) { Camera::OnRenderTextureReleased(texture); };
}
} // namespace

void RegisterCameraModule()
{
    InstallCameraRenderTextureHooks();
    InstallCameraDisplayHooks();
    InstallRenderTargetCameraHooks();
    InstallMeshIntermediateHooks();
    CreateRenderManager();
}
