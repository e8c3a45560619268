// A scene for the toolkit tests over engine objects: core, canvas and mesh classes, the script
// components of the engine's, the toolkit's and the tests' assemblies, and a recording device.
#pragma once
#include <gtest/gtest.h>
#include <vector>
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
#include "engine/ui/text/TextRenderingModule.h"
#include "packages/ui-toolkit/tests/ToolkitTestRuntime.h"

namespace UIToolkitTests
{
namespace RE = RederEngine;

class ToolkitSceneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartToolkitScripting();
        ResetManagedStatics(); // registries, caches and the font event start empty
        m_Device.SetRendererCode(GfxDeviceRenderer(4));
        SetRealGfxDevice(&m_Device);
        SetGfxDevice(&m_Device);
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        MonoManager::RegisterClass("Core");
        RegisterScriptComponentClasses();
        ::Shader::RegisterClass("Shaders");
        ::ScriptMapper::RegisterClass("Shaders");
        ::Material::RegisterClass("Shaders");
        ::Texture::RegisterClass("Textures");
        ::Texture2D::RegisterClass("Textures");
        ::Mesh::RegisterClass("Core");
        ::Camera::RegisterClass("Core");
        ::UI::Canvas::RegisterClass("UI");
        ::UI::CanvasRenderer::RegisterClass("UI");
        ::UI::CanvasGroup::RegisterClass("UI");
        TextRendering::Font::RegisterClass("TextRendering");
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
            manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "RederEngine.UIModule.dll", "RederEngine.UI.dll", "UIToolkitTests.dll"}, {2, 2, 2, 2, 2});
            manager->AwakeAfterLoad(kAwakeAfterLoad);
        }
        SetErrorShader(OnePassShader("Hidden/InternalErrorShader", kStencilProperties));
    }
    void TearDown() override
    {
        TextRendering::CleanupTextRenderingModule();
        TextRendering::SetFontTextureRebuiltHandler(nullptr);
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

    // The float properties of the UI shaders that stencil variants set.
    static inline const std::vector<const char*> kStencilProperties = {"_StencilRef", "_StencilOp", "_StencilComp", "_StencilReadMask",
                                                                       "_StencilWriteMask", "_ColorMask", "_AlphaClip"};

    // The error shader, which the canvas's default material falls back to, has the stencil
    // properties.
    static ::Shader* OnePassShader(const char* name, const std::vector<const char*>& floatProperties = {})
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

    static Ref<RE::Transform> ManagedTransform(::GameObject& gameObject)
    {
        return static_cast<RE::Transform*>(GetOrCreateManagedObject(gameObject.GetTransform()));
    }

    RecordingGfxDevice m_Device;
};

} // namespace UIToolkitTests
