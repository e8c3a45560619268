#include "engine/textures/tests/TextureFixture.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/input/InputManager.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/QualitySettings.h"
#include "engine/textures/AsyncUploadManager.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/CubemapArray.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/Texture2DArray.h"
#include "engine/textures/Texture3D.h"

void TextureTest::SetUp()
{
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    Texture::RegisterClass("Core");
    Texture2D::RegisterClass("Core");
    RenderTexture::RegisterClass("Core");
    LowerResBlitTexture::RegisterClass("Core");
    Cubemap::RegisterClass("Core");
    LayeredTexture::RegisterClass("Core");
    Texture3D::RegisterClass("Core");
    Texture2DArray::RegisterClass("Core");
    CubemapArray::RegisterClass("Core");
    QualitySettings::RegisterClass("Core");
    PlayerSettings::RegisterClass("Core");
    InputManager::RegisterClass("Core");
    InitializeTypeRegistry();
    ClearComponentRequirementTables();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();
    ResetGraphicsCaps();
    GetGraphicsCaps().maxTextureSize = 16384;
    GetGraphicsCaps().npot = 2;
    SetGfxDevice(&device);
    SetRealGfxDevice(&device);
    SetAnisotropicMode(1, true);
    SetGlobalMipSkip(0, false);
    ClearLogStringOnce();
    CreateAsyncUploadManager();
    CreateRenderSurfaceRegistry();
    CreateRenderBufferManager();
}

void TextureTest::TearDown()
{
    DestroyRenderBufferManager();
    GetRenderTargetCameraHooks() = RenderTargetCameraHooks();
    dynamic_array<Object*> leftovers(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
    for (Object* object : leftovers)
        DestroyObject(object);
    for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
        SetGameManagerByIndex(slot, nullptr);
    DestroyAsyncUploadManager();
    DestroyRenderSurfaceRegistry();
    CallTypeCleanupCallbacks();
    GetMessageHandler().Reset();
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
    ResetGraphicsCaps();
}
