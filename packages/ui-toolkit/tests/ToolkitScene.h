// A scene for the toolkit tests over engine objects: core, canvas and mesh classes, the script
// components of the engine's, the toolkit's and the tests' assemblies, and a recording device.
#pragma once
#include <gtest/gtest.h>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/text/Font.h"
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
#include "engine/ui/text/FontImpl.h"
#include "engine/ui/text/TextRenderingModule.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"
#include "packages/ui-toolkit/tests/ToolkitTestRuntime.h"

namespace UIToolkitTests
{
namespace RE = RederEngine;
using ToolkitTesting::s_WhiteTexture;

class ToolkitSceneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartToolkitScripting();
        m_World.Open("UIToolkitTests.dll");
    }
    void TearDown() override
    {
        m_World.Close();
    }

    // Glyphs of one 5 x 10 cell with advance 5 for printable ASCII, at the given size.
    static Ref<RE::Font> CellFont(int32_t size, bool dynamic = false)
    {
        TextRendering::Font* font = NewObject<TextRendering::Font>();
        font->ResetToDefaults();
        font->SetName("Cells");
        TextRendering::FontImpl& impl = font->GetImpl();
        impl.m_FontSize = size;
        impl.m_Ascent = 8;
        impl.m_Descent = -2;
        impl.m_LineSpacing = 12;
        if (dynamic)
            impl.m_ConvertCase = TextRendering::kDynamicFont;
        for (uint32_t code = 32; code < 127; ++code)
        {
            TextRendering::CharacterInfo info;
            info.index = code;
            info.vert = Rectf(0, 8, 5, -10);
            info.uv = Rectf(float(code) / 128.0f, 0, 1.0f / 128.0f, 1);
            info.advance = 5;
            impl.m_CharacterRects.push_back(info);
        }
        impl.RebuildCharacterLookup();
        return static_cast<RE::Font*>(GetOrCreateManagedObject(font));
    }
    static ::Shader* OnePassShader(const char* name, const std::vector<const char*>& floatProperties = {})
    {
        return ToolkitTesting::OnePassShader(name, floatProperties);
    }

    static Ref<RE::Transform> ManagedTransform(::GameObject& gameObject)
    {
        return static_cast<RE::Transform*>(GetOrCreateManagedObject(gameObject.GetTransform()));
    }

    ToolkitTesting::ToolkitWorld m_World;
};

} // namespace UIToolkitTests
