// The text module as scripts reach it: the managed generator and its result cache, the list
// copies, the font wrapper and its texture-rebuilt event, and the text mesh's properties.
#include <gtest/gtest.h>
#include <mutex>
#include <vector>
#include "api/core/CoreModule.h"
#include "api/text/Font.h"
#include "api/text/TextGenerator.h"
#include "api/text/TextMesh.h"
#include "api/text/TextRenderingModule.h"
#include "api/ui/UIModule.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/PlayerLoop.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"
#include "engine/ui/bindings/TextBindings.h"
#include "engine/ui/bindings/UIBindings.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/TextMesh.h"
#include "engine/ui/text/TextRenderingModule.h"
#include "engine/ui/text/tests/TextTestFonts.h"

namespace RE = RederEngine;
template<class T>
using ManagedList = System::Collections::Generic::List<T>;

namespace
{
void StartTextScripting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
        LoadManagedAssembly(kUIModuleAssembly);
        LoadManagedAssembly(kTextRenderingModuleAssembly);
        static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        classes.insert(classes.end(), kUIBindingClasses, kUIBindingClasses + kUIBindingClassCount);
        classes.insert(classes.end(), kTextBindingClasses, kTextBindingClasses + kTextBindingClassCount);
        SetInternalCallClassList(classes.data(), classes.size());
        RegisterAllInternalCalls();
    });
}

int s_Rebuilt = 0;
RE::Font* s_RebuiltFont = nullptr;
void CountRebuilt(Ref<RE::Font> font)
{
    ++s_Rebuilt;
    s_RebuiltFont = font.Get();
}
void CountCallback() { s_Rebuilt += 100; }

class TextScriptTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartTextScripting();
        m_Device.SetRendererCode(GfxDeviceRenderer(4));
        SetRealGfxDevice(&m_Device);
        SetGfxDevice(&m_Device);
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        MonoManager::RegisterClass("Core");
        RegisterScriptComponentClasses();
        Mesh::RegisterClass("Core");
        TextRendering::Font::RegisterClass("TextRendering");
        TextRendering::TextMesh::RegisterClass("TextRendering");
        InitializeTypeRegistry();
        ClearComponentRequirementTables();
        GetMessageHandler().Reset();
        GetMessageHandler().NumberMessages(TypeOf<Object>());
        ResolveGameManagerTypes();
        CallTypeInitializeCallbacks();
        RegisterMonoBehaviourMessageHandler();
        GetMessageHandler().BuildSupportMatrix();
        CallTypePostInitializeCallbacks();
        InstallManagedObjectBinding();
        InstallScriptingBridge();
        InstallTextRenderingModule();
        {
            LogCapture quiet;
            MonoManager* manager = NewObject<MonoManager>();
            manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "RederEngine.UIModule.dll", "RederEngine.TextRenderingModule.dll"},
                                     {2, 2, 2, 2});
            manager->AwakeAfterLoad(kAwakeAfterLoad);
        }
        s_Rebuilt = 0;
        s_RebuiltFont = nullptr;
    }
    void TearDown() override
    {
        TextRendering::CleanupTextRenderingModule();
        TextRendering::SetFontTextureRebuiltHandler(nullptr);
        dynamic_array<InstanceID> gameObjectIDs(kMemTempAlloc);
        CollectInstanceIDsOfType(TypeOf<GameObject>(), gameObjectIDs, false);
        for (InstanceID id : gameObjectIDs)
            if (Object* gameObject = FindRegisteredObject(id))
                DestroyObjectHighLevel(gameObject);
        dynamic_array<Object*> leftovers(kMemTempAlloc);
        CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
        for (Object* object : leftovers)
            DestroyObject(object);
        for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
            SetGameManagerByIndex(slot, nullptr);
        UninstallScriptingBridge();
        CallTypeCleanupCallbacks();
        GetMessageHandler().Reset();
        GetGlobalCallbacks().beforeScriptingDomainUnload.InvokeCallbacks();
        UninstallManagedObjectBinding();
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
    }

    // A custom font of 5 x 10 glyphs with advance 5 (printable ASCII), size 10.
    Ref<RE::Font> MakeCellFont()
    {
        TextRendering::Font* font = NewObject<TextRendering::Font>();
        font->ResetToDefaults();
        font->SetName("Cells");
        TextRendering::FontImpl& impl = font->GetImpl();
        std::unique_ptr<TextRendering::FontImpl> cells = TextTestFonts::MakeCellFont();
        impl.m_FontSize = cells->m_FontSize;
        impl.m_Ascent = cells->m_Ascent;
        impl.m_Descent = cells->m_Descent;
        impl.m_LineSpacing = cells->m_LineSpacing;
        impl.m_CharacterRects = cells->m_CharacterRects;
        impl.RebuildCharacterLookup();
        return static_cast<RE::Font*>(GetOrCreateManagedObject(font));
    }

    static RE::TextGenerationSettings Settings(Ref<RE::Font> font)
    {
        RE::TextGenerationSettings settings{};
        settings.font = font;
        settings.color = RE::Color{1, 1, 1, 1};
        settings.lineSpacing = 1;
        settings.scaleFactor = 1;
        settings.richText = true;
        settings.extents = RE::Vector2{100, 100};
        settings.pivot = RE::Vector2{0.5f, 0.5f};
        return settings;
    }

    RecordingGfxDevice m_Device;
};

TEST_F(TextScriptTest, EqualSettingsPopulateOnceAndKeepOutOfBoundsIsNotCompared)
{
    Ref<RE::TextGenerator> generator = New<RE::TextGenerator>();
    RE::TextGenerationSettings settings = Settings(MakeCellFont());
    EXPECT_TRUE(generator->Populate(Str("abc"), settings));
    EXPECT_EQ(4, generator->get_characterCount());
    generator->get_characters();
    EXPECT_TRUE(generator->m_CharactersFilled);

    EXPECT_TRUE(generator->Populate(Str("abc"), settings));
    settings.keepOutOfBounds = true;
    EXPECT_TRUE(generator->Populate(Str("abc"), settings));
    EXPECT_TRUE(generator->m_CharactersFilled); // no populate ran

    settings.color.g = 0.5f;
    generator->Populate(Str("abc"), settings);
    EXPECT_FALSE(generator->m_CharactersFilled);
    Ref<ManagedList<RE::UIVertex>> vertices = generator->get_vertices();
    ASSERT_EQ(12, vertices->get_Count());
    EXPECT_EQ(128, (*vertices)[0].color.g);
    EXPECT_EQ(generator->get_vertices().Get(), vertices.Get());
}

TEST_F(TextScriptTest, ListsAreCopiedAndANullListIsRefused)
{
    Ref<RE::TextGenerator> generator = New<RE::TextGenerator>();
    generator->Populate(Str("ab\ncd"), Settings(MakeCellFont()));
    Ref<ManagedList<RE::UILineInfo>> lines = New<ManagedList<RE::UILineInfo>>();
    generator->FillLines(lines);
    ASSERT_EQ(2, lines->get_Count());
    EXPECT_EQ(3, (*lines)[1].startCharIdx);
    EXPECT_EQ(2, generator->get_lineCount());
    EXPECT_EQ("System.ArgumentException: The vertices list cannot be null", ThrownText([&] { generator->FillVertices(nullptr); }));
    EXPECT_EQ("System.ArgumentException: The lines list cannot be null", ThrownText([&] { generator->FillLines(nullptr); }));
}

TEST_F(TextScriptTest, AnEmptyTextHasNoVisibleCharacterAndANullFontGivesFlagFour)
{
    Ref<RE::TextGenerator> generator = New<RE::TextGenerator>();
    generator->Populate(Str(""), Settings(MakeCellFont()));
    EXPECT_EQ(0, generator->get_visibleCharacterCount());

    LogCapture log;
    EXPECT_EQ(4u, generator->PopulateWithErrorFlags(Str("x"), Settings(nullptr)));
    EXPECT_FALSE(generator->PopulateAndReport(Str("y"), Settings(nullptr), nullptr));
    EXPECT_EQ(0u, log.Records().size());
}

TEST_F(TextScriptTest, OverridesOnACustomFontWarnAndAreDropped)
{
    Ref<RE::TextGenerator> generator = New<RE::TextGenerator>();
    RE::TextGenerationSettings settings = Settings(MakeCellFont());
    settings.fontSize = 30;
    LogCapture log;
    EXPECT_EQ(0u, generator->PopulateWithErrorFlags(Str("a"), settings));
    ASSERT_EQ(1u, log.Records().size());
    EXPECT_NE(std::string::npos, log.Records()[0].message.find("Cells"));
    EXPECT_FLOAT_EQ(5.0f, generator->MeasureWidth(Str("a"), settings)); // the font's own size
}

TEST_F(TextScriptTest, MeasuringWidthNeverWrapsAndHeightWrapsAtTheBox)
{
    Ref<RE::TextGenerator> generator = New<RE::TextGenerator>();
    RE::TextGenerationSettings settings = Settings(MakeCellFont());
    settings.extents = RE::Vector2{12, 100};
    EXPECT_FLOAT_EQ(35.0f, generator->MeasureWidth(Str("abc def"), settings));
    const float wrapped = generator->MeasureHeight(Str("abc def"), settings);
    settings.extents = RE::Vector2{100, 100};
    EXPECT_GT(wrapped, 2 * generator->MeasureHeight(Str("abc def"), settings)); // one line in the wide box
}

TEST_F(TextScriptTest, ADisposedGeneratorRaisesForItsSelf)
{
    Ref<RE::TextGenerator> generator = New<RE::TextGenerator>();
    generator->Dispose();
    generator->Dispose();
    EXPECT_EQ("System.ArgumentNullException: Value cannot be null.\nParameter name: _reder_self", ThrownText([&] { generator->get_lineCount(); }));
}

TEST_F(TextScriptTest, FontPropertiesAndGlyphRecords)
{
    Ref<RE::Font> font = MakeCellFont();
    EXPECT_FALSE(font->get_dynamic());
    EXPECT_EQ(10, font->get_fontSize());
    EXPECT_EQ(12, font->get_lineHeight());
    EXPECT_TRUE(font->HasCharacter(u'a'));
    EXPECT_FALSE(font->HasCharacter(int32_t(0x100)));
    RE::CharacterInfo info{};
    ASSERT_TRUE(font->GetCharacterInfo(u'a', info));
    EXPECT_EQ(int32_t('a'), info.index);
    EXPECT_EQ(5.0f, info.width);
    EXPECT_EQ(5.0f, info.vert.m_Width);
    EXPECT_FALSE(font->GetCharacterInfo(u'\u0100', info));
}

TEST_F(TextScriptTest, ANewFontIsANamedNativeFont)
{
    Ref<RE::Font> font = New<RE::Font>();
    TextRendering::Font* native = ObjectCast<TextRendering::Font>(FindRegisteredObject(InstanceIDOfManagedObject(font.Get())));
    ASSERT_NE(nullptr, native);
    EXPECT_STREQ("", native->GetName());
    EXPECT_FALSE(font->get_dynamic());
}

TEST_F(TextScriptTest, ATextureRebuildReachesTheEventThenTheFontsCallback)
{
    Ref<RE::Font> font = MakeCellFont();
    Ref<RE::Font::RebuiltHandler> handler = RE::Font::RebuiltHandler::FromLambda([](Ref<RE::Font> font) { CountRebuilt(font); });
    RE::Font::add_fontTextureRebuilt(handler);
    font->m_TextureRebuiltCallback = RE::Font::TextureRebuiltCallback::FromLambda([] { CountCallback(); });
    TextRendering::Font* native = ObjectCast<TextRendering::Font>(FindRegisteredObject(InstanceIDOfManagedObject(font.Get())));
    native->InvokeTextureRebuilt();
    EXPECT_EQ(101, s_Rebuilt);
    EXPECT_EQ(font.Get(), s_RebuiltFont);
    RE::Font::remove_fontTextureRebuilt(handler);
    native->InvokeTextureRebuilt();
    EXPECT_EQ(201, s_Rebuilt);
}

// The module comes and goes with the engine's module lists: engine clean-up removes its interface,
// its frame hook and the route of texture rebuilds to the managed event.
TEST_F(TextScriptTest, TheModuleIsInstalledAndRemovedThroughTheModuleLists)
{
    UninstallTextRenderingModule();
    ModuleRegistrationCallbacks registry;
    RegisterTextRenderingModule(registry);
    EXPECT_EQ(nullptr, GetTextRenderingInterface());
    InvokeCallbackArray(registry.initialize, nullptr);
    ASSERT_NE(nullptr, GetTextRenderingInterface());
    EXPECT_NE(nullptr, GetPlayerLoopFrameHooks().OnCleanupCachedData);
    Ref<RE::Font> font = MakeCellFont();
    Ref<RE::Font::RebuiltHandler> handler = RE::Font::RebuiltHandler::FromLambda([](Ref<RE::Font> font) { CountRebuilt(font); });
    RE::Font::add_fontTextureRebuilt(handler);
    TextRendering::Font* native = ObjectCast<TextRendering::Font>(FindRegisteredObject(InstanceIDOfManagedObject(font.Get())));
    native->InvokeTextureRebuilt();
    EXPECT_EQ(1, s_Rebuilt);

    InvokeCallbackArray(registry.cleanup, nullptr);
    EXPECT_EQ(nullptr, GetTextRenderingInterface());
    EXPECT_EQ(nullptr, GetPlayerLoopFrameHooks().OnCleanupCachedData);
    native->InvokeTextureRebuilt();
    EXPECT_EQ(1, s_Rebuilt) << "no route to the managed event after clean-up";
    RE::Font::remove_fontTextureRebuilt(handler);
}

TEST_F(TextScriptTest, TheTextMeshWrapperSetsTextSizeAndColour)
{
    Ref<RE::Font> font = MakeCellFont();
    GameObject* gameObject = CreateGameObject("Label", {"Transform", "TextMesh"});
    TextRendering::TextMesh& native = *gameObject->QueryComponent<TextRendering::TextMesh>();
    native.SetFont(ObjectCast<TextRendering::Font>(FindRegisteredObject(InstanceIDOfManagedObject(font.Get()))));
    Ref<RE::TextMesh> text = static_cast<RE::TextMesh*>(GetOrCreateManagedObject(&native));
    text->set_text(Str("hi"));
    EXPECT_EQ("hi", text->get_text()->ToUtf8());
    EXPECT_EQ(8u, native.GetMesh().GetVertexCount());
    text->set_color(RE::Color{1, 0, 0, 0.5f});
    RE::Color color = text->get_color();
    EXPECT_EQ(1.0f, color.r);
    EXPECT_NEAR(128.0f / 255.0f, color.a, 1e-6f);
    EXPECT_EQ(font.Get(), text->get_font().Get());
    DestroyObjectHighLevel(gameObject);
    EXPECT_EQ("System.NullReferenceException: ", ThrownText([&] { text->get_fontSize(); }));
}
} // namespace
