// A headless engine for script-facing camera tests and benchmarks: the runtime with the engine's
// assemblies and the given internal-call classes, the core, player and camera classes, a script
// manager, and a recording device behind a 1920 x 1080 screen.
#pragma once
#include <cstddef>
#include "api/core/CoreModule.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/player/PlayerClasses.h"
#include "engine/render/camera/Camera.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/textures/testing/FixedScreen.h"

// Once per process; the engine stays up until it ends. registerMoreClasses adds a program's own
// classes to the type registry.
inline void StartScriptedCameraEngine(const InternalCallClassEntry* classes, size_t classCount, void (*registerMoreClasses)() = nullptr)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
    SetInternalCallClassList(classes, classCount);
    RegisterAllInternalCalls();
    RuntimeInitialize("Reder Root Domain");

    RegisterCoreModuleClasses();
    RegisterPlayerClasses();
    if (registerMoreClasses != nullptr)
        registerMoreClasses();
    Camera::RegisterClass("Core");
    MonoManager::RegisterClass("Core");
    RegisterScriptComponentClasses();
    InitializeTypeRegistry();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    InstallManagedObjectBinding();
    MonoManager* manager = NewObject<MonoManager>();
    manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll"}, {2, 2});
    {
        LogCapture quiet; // the engine API does not have every class the lookup tables name yet
        manager->AwakeAfterLoad(kAwakeAfterLoad);
    }
    SetGameManagerByIndex(kManagerMonoManager, manager);

    RecordingGfxDevice* device = new RecordingGfxDevice();
    SetRealGfxDevice(device);
    SetGfxDevice(device);
    InstallFixedScreen(1920, 1080);
}

// A camera on a new GameObject at the position.
inline Camera* MakeScriptedCamera(const char* name, const Vector3f& position)
{
    GameObject* gameObject = CreateGameObject(name, {"Transform", "Camera"});
    gameObject->GetTransform()->SetPosition(position);
    return gameObject->QueryComponent<Camera>();
}
