// Camera and graphics-settings records from outside: an object's stored bytes read, repaired and
// woken as after a load, then used. The first byte picks the class (0 GraphicsSettings, 1 Camera),
// the rest is its input.
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraCullingParameters.h"
#include "engine/render/camera/GraphicsSettingsShaders.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/textures/testing/FixedScreen.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzSupport.h"

namespace
{
void RegisterCameraFuzzClasses()
{
    GraphicsSettings::RegisterClass("Core");
    Shader::RegisterClass("Shaders");
    Material::RegisterClass("Shaders");
    Camera::RegisterClass("Core");
}

void WriteCameraFormatSeeds()
{
    GraphicsSettings* settings = NewObject<GraphicsSettings>();
    settings->m_AlwaysIncludedShaders.push_back({3});
    settings->m_PreloadedShaders.push_back({4});
    PlatformShaderDefines defines;
    defines.shaderPlatform = 9;
    defines.defines_Tier1 = 5;
    settings->m_ShaderDefinesPerShaderCompiler.push_back(defines);
    WriteObjectFuzzSeed("graphics-settings", 0, *settings);

    Camera* camera = NewObject<Camera>();
    camera->SetUsePhysicalProperties(true);
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0.0f, 0.5f, 1.0f));
    WriteObjectFuzzSeed("camera", 1, *camera);
    DestroyObject(camera);
    DestroyObject(settings);
}

void UseCamera(Camera& camera)
{
    camera.CheckConsistency();
    camera.GetProjectionMatrix();
    camera.GetWorldToClipMatrix();
    camera.GetFrustumSize(10.0f);
    camera.ScreenPointToRay(Vector2f(10.0f, 20.0f));
    camera.WorldToScreenPoint(Vector3f(1.0f, 2.0f, 3.0f));
    CameraCullingParameters parameters;
    FillCameraCullingParameters(camera, false, parameters);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    StartFuzzObjectModel(&RegisterCameraFuzzClasses);
    static GfxDeviceNull device;
    SetRealGfxDevice(&device);
    SetGfxDevice(&device);
    InstallFixedScreen(640, 480);
    if (FuzzSeedFolder() != nullptr)
    {
        WriteCameraFormatSeeds();
        std::exit(0);
    }
    KeepCurrentObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    LogCapture quiet;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    Object* object = data[0] == 0 ? static_cast<Object*>(NewObject<GraphicsSettings>()) : static_cast<Object*>(NewObject<Camera>());
    {
        MemoryCacheReader source(bytes);
        BinaryReadTransfer transfer(0, kMemTempAlloc);
        transfer.GetReader().Init(&source, 0, bytes.size());
        object->BinaryRead(transfer);
        transfer.GetReader().End();
    }
    object->AwakeAfterLoad(kAwakeAfterLoad);
    if (GraphicsSettings* settings = ObjectCast<GraphicsSettings>(object))
    {
        settings->SelectShaderDefinesForPlatform(9);
        for (int kind = 0; kind < 8; ++kind)
        {
            Material* cache = nullptr;
            UpdateBuiltinShaderMaterial(settings->GetBuiltinShaderSettings(kind), cache, 2);
        }
    }
    else
    {
        UseCamera(*static_cast<Camera*>(object));
    }
    DestroyAllObjects();
    return 0;
}
