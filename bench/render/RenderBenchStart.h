// The engine start the render benchmarks share: runtime, shader tables, the object model with the
// core, player and shader classes plus the benchmark's own, and a null device as the device.
#pragma once
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/materials/Material.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/PlayerClasses.h"
#include "engine/player/PlayerStartup.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"

inline void StartRenderBenchEngine(void (*registerMoreClasses)())
{
    InitializeEngineRuntime();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    RegisterPlayerClasses();
    Shader::RegisterClass("Shaders");
    Material::RegisterClass("Shaders");
    if (registerMoreClasses != nullptr)
        registerMoreClasses();
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    GfxDeviceNull* device = new GfxDeviceNull();
    SetGfxDevice(device);
    SetRealGfxDevice(device);
}
