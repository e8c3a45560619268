// The engine start the render benchmarks share: runtime, shader tables, the object model with the
// core, player and shader classes plus the benchmark's own, and a null device as the device.
#pragma once
#include <initializer_list>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/materials/Material.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/PlayerClasses.h"
#include "engine/player/PlayerStartup.h"
#include "engine/shaders/SerializedShader.h"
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

// A shader of one subshader with a pass per light mode (null: a pass without one), each with a
// vertex and a fragment program, and the queue tag when one is given.
inline Shader* MakeBenchShader(const char* name, std::initializer_list<const char*> lightModes, const char* queue = nullptr)
{
    SerializedShader parsed;
    parsed.m_Name = name;
    SerializedSubShader& subShader = parsed.m_SubShaders.emplace_back();
    if (queue != nullptr)
        subShader.m_Tags.tags[g_ShaderTagQueue] = GetShaderTagID(queue);
    for (const char* lightMode : lightModes)
    {
        SerializedPass& pass = subShader.m_Passes.emplace_back();
        if (lightMode != nullptr)
            pass.m_State.m_Tags.tags[g_ShaderTagLightMode] = GetShaderTagID(lightMode);
        for (int stage : {1, 2})
        {
            pass.m_ProgramMask |= 1u << stage;
            pass.m_Programs[stage].m_SubPrograms.emplace_back().m_GpuProgramType = 5;
        }
    }
    Shader* shader = NewObject<Shader>();
    shader->SetName(name);
    *shader->GetParsedForm() = parsed;
    shader->Parse();
    shader->SelectSubShaders();
    return shader;
}
