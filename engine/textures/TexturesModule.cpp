#include "engine/textures/TexturesModule.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/player/QualitySettings.h"
#include "engine/textures/AsyncUploadManager.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/CubemapArray.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/ScreenManager.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/Texture2DArray.h"
#include "engine/textures/Texture3D.h"

namespace
{
// Every scene load applies the active level again.
void ApplyQualityAfterLevelLoad()
{
    if (QualitySettings* quality = FindQualitySettings())
        quality->ApplySettings();
}

// The host's resolve to the screen draws the frame through the screen manager's blit texture.
TextureID PointScreenBlitTexture(int width, int height)
{
    ScreenManager* screen = GetScreenManagerPtr();
    LowerResBlitTexture* texture = screen != nullptr ? screen->GetLowerResBlitTexture() : nullptr;
    if (texture == nullptr)
        return 0;
    texture->SetFrameBuffer(width, height);
    return texture->GetTextureID();
}

void CollectTemporaryTextures(int32_t ageLimitFrames)
{
    GetRenderBufferManager().Collect(ageLimitFrames);
}
} // namespace

void RegisterTexturesClasses()
{
    Texture::RegisterClass("Core");
    Texture2D::RegisterClass("Core");
    RenderTexture::RegisterClass("Core");
    LowerResBlitTexture::RegisterClass("Core");
    Cubemap::RegisterClass("Core");
    LayeredTexture::RegisterClass("Core");
    Texture3D::RegisterClass("Core");
    Texture2DArray::RegisterClass("Core");
    CubemapArray::RegisterClass("Core");
}

void RegisterTexturesModule()
{
    CreateAsyncUploadManager();
    CreateRenderBufferManager();
    InitializeMainTexPropertyName();
    InstallPlayerScreenHooks();
    SetLowerResBlitTextureFunction(&PointScreenBlitTexture);
    GetPlayerModuleHooks().createRenderBufferPools = &CreateRenderBufferManager;
    GetPlayerModuleHooks().destroyRenderBufferPools = &DestroyRenderBufferManager;
    GetPlayerModuleHooks().releaseUnusedTemporaryTextures = &CollectTemporaryTextures;
    GetPlayerModuleHooks().applyAsyncUploadSettings = &RunAsyncUploadTimeSlice;
    QualityLevelServices& services = GetQualityLevelServices();
    services.setAnisotropicMode = &SetAnisotropicMode;
    services.setGlobalMipSkip = &SetGlobalMipSkip;
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    if (!callbacks.afterLevelLoad.IsRegistered(&ApplyQualityAfterLevelLoad))
        callbacks.afterLevelLoad.RegisterCallback(&ApplyQualityAfterLevelLoad);
    // Render surfaces belong to one device: their owners are known from its start to its end.
    if (!callbacks.graphicsInitialized.IsRegistered(&CreateRenderSurfaceRegistry))
        callbacks.graphicsInitialized.RegisterCallback(&CreateRenderSurfaceRegistry);
    if (!callbacks.gfxDeviceShutdown.IsRegistered(&DestroyRenderSurfaceRegistry))
        callbacks.gfxDeviceShutdown.RegisterCallback(&DestroyRenderSurfaceRegistry);
}
