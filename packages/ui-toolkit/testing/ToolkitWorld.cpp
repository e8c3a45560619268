#include "packages/ui-toolkit/testing/ToolkitWorld.h"

#include <mutex>
#include <string>
#include <vector>
#include "api/core/CoreModule.h"
#include "api/imgui/IMGUIModule.h"
#include "api/text/TextRenderingModule.h"
#include "api/ui/UIModule.h"
#include "engine/ui/imgui/bindings/IMGUIBindings.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/serialize/StoredValueConverters.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/render/bindings/MaterialBindings.h"
#include "engine/render/camera/CameraBindings.h"
#include "engine/render/mesh/MeshBindings.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteAtlas.h"
#include "engine/render/sprites/SpriteBindings.h"
#include "engine/scripting/behaviours/MonoBehaviourBindings.h"
#include "engine/scripting/bindings/DebugLogHandlerBindings.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/DisplayABI.h"
#include "engine/scripting/bindings/TextureABI.h"
#include "engine/scripting/bindings/ScreenABI.h"
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/render/bindings/ScreenBindings.h"
#include "engine/render/bindings/TextureBindings.h"
#include "engine/ui/bindings/UIBindings.h"
#include "packages/ui-toolkit/core/UIToolkit.h"
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/materials/Material.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/Shader.h"
#include "engine/textures/Texture2D.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/bindings/TextBindings.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/TextMesh.h"
#include "engine/ui/text/TextRenderingModule.h"

namespace ToolkitTesting
{
void StartToolkitEngine()
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RegisterStoredValueConverters();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    CreateGlobalShaderState();
    InitializeSynchronousJobQueues();
}

void StopToolkitEngine()
{
    StopJobQueueWorkers();
    ShutdownJobQueues();
    DestroyGlobalShaderState();
    DestroyShaderTagRegistry();
    CleanupShaderKeywords();
    DestroyShaderPropertyNameTable();
    RunRuntimeStaticCleanUp();
}

namespace
{
// The tests have no built-in textures: the white texture is the one a test sets, else none.
void RegisterWhiteTextureDouble()
{
    RegisterInternalCall<icall::Texture2D_get_whiteTexture>(
        +[]() -> System::Object* { return s_WhiteTexture != nullptr ? GetOrCreateManagedObject(s_WhiteTexture) : nullptr; });
}

// The unscaled clock is the test's, so that timed UI behaviour runs without waiting.
void RegisterUnscaledClockDouble()
{
    RegisterInternalCall<icall::Time_get_unscaledTime>(+[]() { return s_UnscaledTime; });
    RegisterInternalCall<icall::Time_get_unscaledDeltaTime>(+[]() { return s_UnscaledDeltaTime; });
    RegisterInternalCall<icall::Time_get_realtimeSinceStartup>(+[]() { return s_UnscaledTime; });
    RegisterInternalCall<icall::Application_get_isPlaying>(+[]() { return s_IsPlaying; });
    RegisterInternalCall<icall::Application_get_platform>(+[]() { return s_Platform; });
    RegisterInternalCall<icall::SystemInfo_GetOperatingSystemFamily>(+[]() { return 0; });
    RegisterInternalCall<icall::Screen_get_height>(+[]() { return s_ScreenHeight; });
}

// One display without multi-display support: pointers are never made display-relative.
void RegisterSingleDisplayDouble()
{
    RegisterInternalCall<icall::Display_RelativeMouseAtImpl>(+[](int32_t, int32_t, int32_t* rx, int32_t* ry) {
        *rx = *ry = 0;
        return 0;
    });
    RegisterInternalCall<icall::Display_GetSystemExtImpl>(+[](void*, int32_t* w, int32_t* h) { *w = *h = 0; });
    RegisterInternalCall<icall::Display_GetRenderingExtImpl>(+[](void*, int32_t* w, int32_t* h) { *w = *h = 0; });
}
} // namespace

void StartToolkitRuntime(ManagedAssemblyEntry extra)
{
    static std::once_flag once;
    std::call_once(once, [extra] {
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
        LoadManagedAssembly(kUIModuleAssembly);
        LoadManagedAssembly(kTextRenderingModuleAssembly);
        LoadManagedAssembly(kUIToolkitAssembly);
        LoadManagedAssembly(kIMGUIModuleAssembly); // input fields read key events from the GUI's queue
        if (extra.registration != nullptr)
            LoadManagedAssembly(extra);
        static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        classes.insert(classes.end(), kUIBindingClasses, kUIBindingClasses + kUIBindingClassCount);
        classes.insert(classes.end(), kIMGUIBindingClasses, kIMGUIBindingClasses + kIMGUIBindingClassCount);
        classes.insert(classes.end(), kTextBindingClasses, kTextBindingClasses + kTextBindingClassCount);
        classes.push_back({"RederEngine.DebugLogHandler", &RegisterDebugLogHandlerInternalCalls});
        classes.push_back({"RederEngine.Mesh", &RegisterMeshInternalCalls});
        classes.push_back({"RederEngine.Texture", &RegisterTextureInternalCalls});
        classes.push_back({"RederEngine.Experimental.Rendering.GraphicsFormatUtility", &RegisterGraphicsFormatUtilityInternalCalls});
        classes.push_back({"RederEngine.Texture2D", &RegisterTexture2DInternalCalls});
        classes.push_back({"RederEngine.Texture2D", &RegisterWhiteTextureDouble});
        classes.push_back({"RederEngine.Time", &RegisterUnscaledClockDouble});
        classes.push_back({"RederEngine.Display", &RegisterSingleDisplayDouble});
        classes.push_back({"RederEngine.Material", &RegisterMaterialInternalCalls});
        classes.push_back({"RederEngine.Shader", &RegisterShaderInternalCalls});
        classes.push_back({"RederEngine.Screen", &RegisterScreenInternalCalls});
        classes.push_back({"RederEngine.Cursor", &RegisterCursorInternalCalls});
        classes.push_back({"RederEngine.MonoBehaviour", &RegisterMonoBehaviourInternalCalls});
        classes.push_back({"RederEngine.Camera", &RegisterCameraInternalCalls});
        classes.push_back({"RederEngine.Sprite", &RegisterSpriteInternalCalls});
        classes.push_back({"RederEngine.U2D.SpriteAtlas", &RegisterSpriteAtlasInternalCalls});
        classes.push_back({"RederEngine.U2D.SpriteAtlasManager", &RegisterSpriteAtlasManagerInternalCalls});
        SetInternalCallClassList(classes.data(), classes.size());
        RegisterAllInternalCalls();
    });
}

// The float properties of the UI shaders that stencil variants set.
const std::vector<const char*>& StencilProperties()
{
    static const std::vector<const char*> names = {"_StencilRef", "_StencilOp", "_StencilComp", "_StencilReadMask",
                                                                   "_StencilWriteMask", "_ColorMask", "_AlphaClip"};
    return names;
}

// The error shader, which the canvas's default material falls back to, has the stencil
// properties.
::Shader* OnePassShader(const char* name, const std::vector<const char*>& floatProperties)
{
    SerializedShader parsed;
    parsed.m_Name = name;
    for (const char* property : floatProperties)
    {
        SerializedProperty& added = parsed.m_PropInfo.m_Props.emplace_back();
        added.m_Name = property;
        added.m_Type = 2;
    }
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    for (int stage : {1, 2})
    {
        pass.m_ProgramMask |= 1u << stage;
        pass.m_Programs[stage].m_SubPrograms.emplace_back().m_GpuProgramType = 5;
    }
    ::Shader* shader = NewObject< ::Shader>();
    shader->SetName(name);
    *shader->GetParsedForm() = parsed;
    shader->Parse();
    shader->SelectSubShaders();
    return shader;
}

void ToolkitWorld::Open(const char* extraAssembly)
{
    ResetManagedStatics(); // registries, caches and the font event start empty
    s_UnscaledTime = s_UnscaledDeltaTime = 0.0f;
    s_IsPlaying = true;
    s_Platform = kDesktopPlatform;
    m_Device.SetRendererCode(GfxDeviceRenderer(4));
    SetRealGfxDevice(&m_Device);
    SetGfxDevice(&m_Device);
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    MonoManager::RegisterClass("Core");
    RegisterScriptComponentClasses();
    // In the core module, as the player has them, so that their managed objects are of their own
    // classes.
    ::Shader::RegisterClass("Core");
    ::ScriptMapper::RegisterClass("Core");
    ::Material::RegisterClass("Core");
    ::Texture::RegisterClass("Core");
    ::Texture2D::RegisterClass("Core");
    ::Mesh::RegisterClass("Core");
    ::Sprite::RegisterClass("Core");
    ::SpriteAtlas::RegisterClass("Core");
    ::Camera::RegisterClass("Core");
    ::UI::Canvas::RegisterClass("UI");
    ::UI::CanvasRenderer::RegisterClass("UI");
    ::UI::CanvasGroup::RegisterClass("UI");
    TextRendering::Font::RegisterClass("TextRendering");
    TextRendering::TextMesh::RegisterClass("TextRendering");
    InitializeTypeRegistry();
    ClearComponentRequirementTables();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<::Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    RegisterMonoBehaviourMessageHandler();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();
    ::Behaviour::InitializeClass();
    InstallManagedObjectBinding();
    InstallScriptingBridge();
    InstallTextRenderingModule();
    {
        LogCapture quiet;
        MonoManager* manager = NewObject<MonoManager>();
        std::vector<std::string> names = {"RederEngine.dll", "RederEngine.CoreModule.dll", "RederEngine.UIModule.dll", "RederEngine.UI.dll",
                                          "RederEngine.TextRenderingModule.dll", "RederEngine.IMGUIModule.dll"};
        if (extraAssembly != nullptr)
            names.push_back(extraAssembly);
        manager->SetAssemblyList(names, std::vector<int32_t>(names.size(), 2));
        manager->AwakeAfterLoad(kAwakeAfterLoad);
    }
    SetErrorShader(OnePassShader("Hidden/InternalErrorShader", StencilProperties()));
}

void ToolkitWorld::Close()
{
    TextRendering::CleanupTextRenderingModule();
    TextRendering::SetFontTextureRebuiltHandler(nullptr);
    // Whole object trees first: a component freed on its own would stay in its object's list
    // while the object's transform sends its last messages.
    dynamic_array<InstanceID> gameObjectIDs(kMemTempAlloc);
    CollectInstanceIDsOfType(TypeOf<::GameObject>(), gameObjectIDs, false);
    for (InstanceID id : gameObjectIDs)
    {
        auto* gameObject = static_cast<::GameObject*>(FindRegisteredObject(id));
        if (gameObject != nullptr && gameObject->GetTransform() != nullptr && gameObject->GetTransform()->GetParent() == nullptr)
            DestroyObjectHighLevel(gameObject);
    }
    dynamic_array<::Object*> leftovers(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<::Object>(), leftovers, false);
    for (::Object* object : leftovers)
        DestroyObject(object);
    for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
        SetGameManagerByIndex(slot, nullptr);
    UninstallScriptingBridge();
    CallTypeCleanupCallbacks();
    GetMessageHandler().Reset();
    ::Behaviour::CleanupClass();
    GetGlobalCallbacks().beforeScriptingDomainUnload.InvokeCallbacks();
    UninstallManagedObjectBinding();
    SetErrorShader(nullptr);
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
}
} // namespace ToolkitTesting
