#include <gtest/gtest.h>
#include "engine/core/jobs/JobQueue.h"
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
#include "engine/render/mesh/Mesh.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/textures/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/render/layers/GUIElement.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/GUIText.h"
#include "engine/ui/text/TextMesh.h"

// Batch jobs run where they are scheduled, so a test reads the output right after the update.
int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    CreateGlobalShaderState();
    InitializeSynchronousJobQueues();
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    RegisterPlayerClasses();
    Shader::RegisterClass("Shaders");
    ScriptMapper::RegisterClass("Shaders");
    Material::RegisterClass("Shaders");
    Texture::RegisterClass("Textures");
    Texture2D::RegisterClass("Textures");
    Mesh::RegisterClass("Core");
    Camera::RegisterClass("Core");
    UI::Canvas::RegisterClass("UI");
    UI::CanvasRenderer::RegisterClass("UI");
    UI::CanvasGroup::RegisterClass("UI");
    TextRendering::Font::RegisterClass("TextRendering");
    Renderer::RegisterClass("Core");
    MeshRenderer::RegisterClass("Core");
    GUIElement::RegisterClass("Core");
    TextRendering::TextMesh::RegisterClass("TextRendering");
    TextRendering::GUIText::RegisterClass("TextRendering");
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    PlayerSettings* settings = NewObject<PlayerSettings>();
    settings->ResetToDefaults();
    SetGameManagerByIndex(kManagerPlayerSettings, settings);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    SetGameManagerByIndex(kManagerPlayerSettings, nullptr);
    DestroyObject(settings);
    CallTypeCleanupCallbacks();
    GetMessageHandler().Reset();
    StopJobQueueWorkers();
    ShutdownJobQueues();
    DestroyGlobalShaderState();
    DestroyShaderTagRegistry();
    CleanupShaderKeywords();
    DestroyShaderPropertyNameTable();
    RunRuntimeStaticCleanUp();
    return result;
}
