#include "engine/shaders/tests/ShaderTestSupport.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/PlayerClasses.h"
#include "engine/player/PlayerSettings.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"

namespace
{
PlayerSettings* s_ShaderTestSettings = nullptr;
}

void CreateShaderTestPlayerSettings()
{
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    RegisterPlayerClasses();
    Shader::RegisterClass("Shaders");
    ScriptMapper::RegisterClass("Shaders");
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    s_ShaderTestSettings = NewObject<PlayerSettings>();
    s_ShaderTestSettings->ResetToDefaults();
    SetGameManagerByIndex(kManagerPlayerSettings, s_ShaderTestSettings);
}

void DestroyShaderTestPlayerSettings()
{
    SetGameManagerByIndex(kManagerPlayerSettings, nullptr);
    DestroyObject(s_ShaderTestSettings);
    s_ShaderTestSettings = nullptr;
    CallTypeCleanupCallbacks();
    GetMessageHandler().Reset();
}

void SetShaderTestColorSpace(int32_t colorSpace)
{
    s_ShaderTestSettings->activeColorSpace = colorSpace;
}
