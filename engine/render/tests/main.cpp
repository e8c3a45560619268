#include <gtest/gtest.h>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/materials/Material.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/PlayerClasses.h"
#include "engine/player/PlayerSettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    RegisterPlayerClasses();
    Shader::RegisterClass("Shaders");
    ScriptMapper::RegisterClass("Shaders");
    Texture::RegisterClass("Textures");
    Texture2D::RegisterClass("Textures");
    RenderTexture::RegisterClass("Textures");
    Material::RegisterClass("Shaders");
    Camera::RegisterClass("Core");
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    PlayerSettings* settings = NewObject<PlayerSettings>();
    settings->ResetToDefaults();
    SetGameManagerByIndex(kManagerPlayerSettings, settings);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    SetGameManagerByIndex(kManagerPlayerSettings, nullptr);
    DestroyObject(settings);
    CallTypeCleanupCallbacks();
    GetMessageHandler().Reset();
    DestroyShaderTagRegistry();
    CleanupShaderKeywords();
    DestroyShaderPropertyNameTable();
    RunRuntimeStaticCleanUp();
    return result;
}
