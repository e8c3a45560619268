// Script fields of type GUIStyle: the native style behind the managed one is stored in every
// serialisation kind and in JSON, a null field as a new style's defaults, and a remapping pass
// rewrites its background and font references.
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/scripting/fields/SerializationCommand.h"
#include "engine/scripting/fields/TransferManagedObject.h"
#include "engine/scripting/fields/WrapperFields.h"
#include "engine/scripting/json/ManagedObjectJson.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/PPtrRemapTransfer.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"
#include "engine/ui/imgui/GUIStyle.h"
#include "engine/ui/imgui/IMGUIModule.h"
#include "engine/ui/imgui/bindings/tests/IMGUIScriptFixture.h"

namespace
{
using namespace imgui_script_tests;

::GUIStyle& Native(const Ref<RE::GUIStyle>& style)
{
    return *static_cast<::GUIStyle*>(style->nativePtr);
}

class GUIStyleFieldTest : public IMGUIScriptTest
{
protected:
    void SetUp() override
    {
        IMGUIScriptTest::SetUp();
        // The style row exists only with the module loaded: the tables are built again.
        InitializeIMGUIModule();
        GetGlobalCallbacks().didLoadScriptingAssemblies.InvokeCallbacks();
    }
    void TearDown() override
    {
        CleanupIMGUIModule();
        GetGlobalCallbacks().didLoadScriptingAssemblies.InvokeCallbacks();
        IMGUIScriptTest::TearDown();
    }
    static Ref<GuiStyleHolder> Filled()
    {
        Ref<GuiStyleHolder> holder = New<GuiStyleHolder>();
        holder->style = NamedStyle("box");
        ::GUIStyle& native = Native(holder->style);
        native.m_OnHover.m_Background = 123;
        native.m_OnHover.m_TextColor = ColorRGBAf(1, 0.5f, 0, 1);
        native.m_Padding = {1, 2, 3, 4};
        native.m_Font = 77;
        native.m_FontSize = 13;
        native.m_WordWrap = true;
        native.m_RichText = false;
        native.m_ContentOffset = Vector2f(2, -3);
        native.m_FixedHeight = 20;
        native.m_StretchHeight = true;
        holder->styles = System::Array<RE::GUIStyle>::New(2);
        (*holder->styles)[1] = NamedStyle("label");
        return holder;
    }
    static void ExpectFilled(GuiStyleHolder& copy)
    {
        ASSERT_NE(copy.style.Get(), nullptr);
        const ::GUIStyle& native = Native(copy.style);
        EXPECT_EQ(native.m_Name, "box");
        EXPECT_EQ(native.m_OnHover.m_Background, 123);
        EXPECT_EQ(native.m_OnHover.m_TextColor.g, 0.5f);
        EXPECT_EQ(native.m_Normal.m_TextColor.a, 1.0f);
        EXPECT_EQ(native.m_Padding.top, 3);
        EXPECT_EQ(native.m_Font, 77);
        EXPECT_EQ(native.m_FontSize, 13);
        EXPECT_TRUE(native.m_WordWrap);
        EXPECT_FALSE(native.m_RichText);
        EXPECT_EQ(native.m_ContentOffset.y, -3.0f);
        EXPECT_EQ(native.m_FixedHeight, 20.0f);
        EXPECT_TRUE(native.m_StretchWidth);
        EXPECT_TRUE(native.m_StretchHeight);
        ASSERT_EQ(copy.styles->get_Length(), 2);
        EXPECT_EQ(Native((*copy.styles)[0]).m_Name, "") << "a null element reads as a new style";
        EXPECT_TRUE(Native((*copy.styles)[0]).m_RichText);
        EXPECT_EQ(Native((*copy.styles)[1]).m_Name, "label");
    }
    static dynamic_array<uint8_t> Write(System::Object* instance)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetWriter().Init(&sink);
        TransferManagedObject(transfer, instance, instance->GetManagedClass(), nullptr);
        transfer.GetWriter().Finish();
        return bytes;
    }
    static void Read(System::Object* instance, const dynamic_array<uint8_t>& bytes)
    {
        MemoryCacheReader source(bytes);
        BinaryReadTransfer transfer(0, kMemTempAlloc);
        transfer.GetReader().Init(&source, 0, bytes.size());
        TransferManagedObject(transfer, instance, instance->GetManagedClass(), nullptr);
    }
    static void BuildTree(System::Object* instance, TypeTree& tree)
    {
        TypeTreeBuildTransfer transfer(tree, 0, nullptr, 0);
        transfer.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
        TransferManagedObject(transfer, instance, instance->GetManagedClass(), nullptr);
        transfer.EndTransfer();
    }
    static void ReadTree(System::Object* instance, const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
    {
        MemoryCacheReader source(bytes);
        TypeTreeReadTransfer transfer(0, kMemTempAlloc);
        transfer.Setup(tree.Root(), &source, 0, bytes.size());
        StoredValueConverter converter = nullptr;
        transfer.BeginTransfer("Base", "MonoBehaviour", &converter, true);
        TransferManagedObject(transfer, instance, instance->GetManagedClass(), nullptr);
        transfer.EndTransfer();
    }
};

TEST_F(GUIStyleFieldTest, StylesRoundTripThroughTheBinaryKinds)
{
    Ref<GuiStyleHolder> empty = New<GuiStyleHolder>();
    const dynamic_array<uint8_t> defaults = Write(empty.Get());
    EXPECT_EQ(empty->style.Get(), nullptr) << "writing a null style makes none";

    Ref<GuiStyleHolder> copy = New<GuiStyleHolder>();
    Ref<RE::GUIStyle> kept = NamedStyle("old");
    copy->style = kept;
    Read(copy.Get(), Write(Filled().Get()));
    EXPECT_EQ(copy->style.Get(), kept.Get()) << "the style in the field is filled in place";
    ExpectFilled(*copy);

    Read(copy.Get(), defaults);
    EXPECT_EQ(Native(copy->style).m_Name, "");
    EXPECT_EQ(Native(copy->style).m_OnHover.m_Background, 0);
    EXPECT_TRUE(Native(copy->style).m_StretchWidth);
    EXPECT_EQ(copy->styles->get_Length(), 0);
}

TEST_F(GUIStyleFieldTest, TreesNameTheStoredFormAndReadBack)
{
    Ref<GuiStyleHolder> source = Filled();
    TypeTree tree;
    BuildTree(source.Get(), tree);
    EXPECT_STREQ(tree.Root().FindChildByPath("style").TypeName(), "GUIStyle");
    EXPECT_STREQ(tree.Root().FindChildByPath("style.m_OnFocused").TypeName(), "GUIStyleState");
    EXPECT_STREQ(tree.Root().FindChildByPath("style.m_Hover.m_Background").TypeName(), "PPtr<Texture2D>");
    EXPECT_STREQ(tree.Root().FindChildByPath("style.m_Font").TypeName(), "PPtr<Font>");
    EXPECT_STREQ(tree.Root().FindChildByPath("style.m_Overflow").TypeName(), "RectOffset");
    EXPECT_STREQ(tree.Root().FindChildByPath("styles.Array.data").TypeName(), "GUIStyle");
    // Vector-like nodes carry 0x200000: the offset and every state's text colour.
    EXPECT_STREQ(tree.Root().FindChildByPath("style.m_ContentOffset").TypeName(), "Vector2f");
    EXPECT_EQ(tree.Root().FindChildByPath("style.m_ContentOffset").GetNode().metaFlags & 0x200000u, 0x200000u);
    EXPECT_EQ(tree.Root().FindChildByPath("style.m_OnFocused.m_TextColor").GetNode().metaFlags & 0x200000u, 0x200000u);
    EXPECT_EQ(tree.Root().FindChildByPath("style.m_FixedWidth").GetNode().metaFlags & 0x200000u, 0u);

    Ref<GuiStyleHolder> copy = New<GuiStyleHolder>();
    ReadTree(copy.Get(), tree, Write(source.Get()));
    ExpectFilled(*copy);
}

TEST_F(GUIStyleFieldTest, JsonNamesTheStylesMembersAndReadsThemBack)
{
    Ref<GuiStyleHolder> source = Filled();
    const core::string json = ManagedObjectToJson(source.Get(), false);
    const std::string text(json.c_str());
    EXPECT_NE(text.find("\"style\":{\"m_Name\":\"box\",\"m_Normal\":{\"m_Background\":{\"instanceID\":0}"), std::string::npos) << text;
    EXPECT_NE(text.find("\"m_OnHover\":{\"m_Background\":{\"instanceID\":123}"), std::string::npos) << text;
    EXPECT_NE(text.find("\"m_Font\":{\"instanceID\":77},\"m_FontSize\":13"), std::string::npos) << text;

    Ref<GuiStyleHolder> copy = New<GuiStyleHolder>();
    core::string input = json;
    core::string error;
    ASSERT_TRUE(JsonOverwriteManagedObject(input, copy.Get(), error, 0)) << error.c_str();
    ExpectFilled(*copy);

    // Members left out take a new style's values, not the ones the style held.
    core::string partial("{\"style\":{\"m_Name\":\"bare\"}}");
    ASSERT_TRUE(JsonOverwriteManagedObject(partial, copy.Get(), error, 0)) << error.c_str();
    EXPECT_EQ(Native(copy->style).m_Name, "bare");
    EXPECT_EQ(Native(copy->style).m_FontSize, 0);
    EXPECT_TRUE(Native(copy->style).m_RichText);
}

class OffsetIDs final : public GenerateIDFunctor
{
public:
    int32_t MapInstanceID(int32_t id, uint32_t) override
    {
        seen.push_back(id);
        return id + 1000;
    }
    std::vector<int32_t> seen;
};

TEST_F(GUIStyleFieldTest, RemappingRewritesTheBackgroundsAndTheFont)
{
    Ref<GuiStyleHolder> holder = Filled();
    Native(holder->style).m_Normal.m_Background = 5;
    OffsetIDs offsets;
    PPtrRemapTransfer look(0, false);
    look.SetFunctor(&offsets);
    TransferManagedObject(look, holder.Get(), holder->GetManagedClass(), nullptr);
    // The eight states in order, then the font; then each element's.
    ASSERT_GE(offsets.seen.size(), 9u);
    EXPECT_EQ(offsets.seen[0], 5);
    EXPECT_EQ(offsets.seen[5], 123);
    EXPECT_EQ(offsets.seen[8], 77);
    EXPECT_EQ(Native(holder->style).m_Normal.m_Background, 5) << "a pass that does not write back changes nothing";

    PPtrRemapTransfer rewrite(0, true);
    rewrite.SetFunctor(&offsets);
    TransferManagedObject(rewrite, holder.Get(), holder->GetManagedClass(), nullptr);
    EXPECT_EQ(Native(holder->style).m_Normal.m_Background, 1005);
    EXPECT_EQ(Native(holder->style).m_OnHover.m_Background, 1123);
    EXPECT_EQ(Native(holder->style).m_Font, 1077);
    EXPECT_EQ(Native(holder->style).m_Name, "box") << "the rest of the style is kept";
    EXPECT_NE((*holder->styles)[0].Get(), nullptr) << "a null element gets a new style";
}
} // namespace
