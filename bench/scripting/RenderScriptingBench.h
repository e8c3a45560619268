// The engine side the render-area script benchmarks share: the runtime over the engine's assemblies
// with the internal calls the benchmark registers; the core, player, shader, material, texture,
// renderer, mesh and sprite classes (in the core module, where scripts' classes for them live); the
// tag manager and an awake script manager.
#pragma once
#include <iterator>
#include "api/core/CoreModule.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/materials/Material.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TagManager.h"
#include "engine/player/PlayerClasses.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/textures/Texture2D.h"

// Once per process; the engine stays up until it ends.
inline void StartRenderScriptingBench(void (*registerInternalCalls)())
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
    registerInternalCalls();
    RuntimeInitialize("Reder Root Domain");

    RegisterCoreModuleClasses();
    RegisterPlayerClasses();
    MonoManager::RegisterClass("Core");
    Shader::RegisterClass("Core");
    Texture::RegisterClass("Core");
    Texture2D::RegisterClass("Core");
    Material::RegisterClass("Core");
    Renderer::RegisterClass("Core");
    SpriteRenderer::RegisterClass("Core");
    Mesh::RegisterClass("Core");
    Sprite::RegisterClass("Core");
    InitializeTypeRegistry();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    InstallManagedObjectBinding();
    TagManager* tags = NewObject<TagManager>();
    tags->ResetToDefaults();
    SetGameManagerByIndex(kManagerTagManager, tags);
    MonoManager* manager = NewObject<MonoManager>();
    manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll"}, {2, 2});
    LogCapture quiet; // the engine API does not have every class the lookup tables name yet
    manager->AwakeAfterLoad(kAwakeAfterLoad);
}
