// Text-mesh measuring and wrapping on a font double whose glyphs a test sets, and the localised
// text mesh's key.
#include <gtest/gtest.h>
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/presentation/screens/LocalizedText.h"
#include "game/presentation/screens/TextMeshLayout.h"
#include "game/presentation/hud/tests/TextDouble.h"
#include "game/framework/localisation/LocalisationEntry.h"
#include "game/framework/localisation/Localisation.h"
#include "game/characters/body/BodyContactSensor.h"
#include "game/tests/SceneDouble.h"

namespace
{
namespace RE = RederEngine;

class TextLayoutTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::InstallTextDouble();
        GameTests::ResetScene();
        GameTests::ResetTextDouble();
        GameTests::FontFacts facts;
        facts.advances = {{u'a', 10.0f}, {u'b', 10.0f}, {u'c', 10.0f}, {u'd', 10.0f}, {u'e', 10.0f}, {u'f', 10.0f}, {u'w', 16.0f}, {u' ', 4.0f}};
        font = GameTests::MakeFont(facts);
        facts.dynamic = true;
        facts.fontSize = 32;
        dynamicFont = GameTests::MakeFont(facts);
    }
    void TearDown() override
    {
        GameTests::ResetScene();
        GameTests::ResetTextDouble();
    }
    Ref<RE::TextMesh> Mesh(const char* text, const Ref<RE::Font>& meshFont, int32_t fontSize = 0)
    {
        Ref<RE::TextMesh> mesh = New<RE::GameObject>(Str("label"))->AddComponent<RE::TextMesh>();
        GameTests::SetMeshFont(mesh, meshFont);
        mesh->set_fontSize(fontSize);
        mesh->set_text(Str(text));
        return mesh;
    }
    std::string Wrapped(const char* text, float maxWidth) { return TextMeshLayout::Wrap(Str(text), font, maxWidth)->ToUtf8(); }

    Ref<RE::Font> font;
    Ref<RE::Font> dynamicFont;
};

TEST_F(TextLayoutTest, MeasuredHeightIsOneLineMoreThanTheTextHasExceptForTheEmptyText)
{
    // Line height 20 over a scale of 1 × 10.
    EXPECT_EQ(TextMeshLayout::MeasureText(Mesh("", font)).y, 2.0f);
    EXPECT_EQ(TextMeshLayout::MeasureText(Mesh("abc", font)).y, 4.0f);
    EXPECT_EQ(TextMeshLayout::MeasureText(Mesh("ab\nc", font)).y, 6.0f);
    EXPECT_EQ(TextMeshLayout::MeasureText(Mesh("", font)).x, 0.0f);
    EXPECT_EQ(TextMeshLayout::MeasureText(Mesh("ab\nc", font)).x, 2.0f) << "the widest line";
}

TEST_F(TextLayoutTest, MeasuredWidthCountsSpacesOnlyBeforeAVisibleGlyph)
{
    EXPECT_EQ(TextMeshLayout::MeasureText(Mesh("ab  ", font)).x, 2.0f);
    EXPECT_EQ(TextMeshLayout::MeasureText(Mesh("  ab", font)).x, 2.8f);
    EXPECT_EQ(TextMeshLayout::MeasureText(Mesh("a b", font)).x, 2.4f);
    EXPECT_EQ(TextMeshLayout::MeasureText(Mesh("w?", font)).x, 3.2f) << "a missing glyph advances like the last one found";
}

TEST_F(TextLayoutTest, MeasureWidthCountsEverySpaceAndSkipsMissingGlyphs)
{
    EXPECT_EQ(TextMeshLayout::MeasureWidth(Str("ab  "), font, 0.0f), 28.0f);
    EXPECT_EQ(TextMeshLayout::MeasureWidth(Str("a?b"), font, 0.0f), 20.0f);
    EXPECT_EQ(TextMeshLayout::MeasureWidth(Str("abc\nw"), font, 0.0f), 30.0f);
    EXPECT_FLOAT_EQ(TextMeshLayout::TextWidth(Mesh("abc", font)), 3.0f);
}

TEST_F(TextLayoutTest, ADynamicFontScalesByItsOwnSizeOverTheMeshSize)
{
    EXPECT_EQ(TextMeshLayout::FontScale(font, 64.0f), 1.0f);
    EXPECT_EQ(TextMeshLayout::FontScale(dynamicFont, 64.0f), 0.5f);
    EXPECT_EQ(TextMeshLayout::FontScale(dynamicFont, 0.0f), 1.0f) << "size 0 is the font's own size";
    const RE::Vector2 size = TextMeshLayout::MeasureText(Mesh("abc", dynamicFont, 64));
    EXPECT_EQ(size.x, 6.0f);
    EXPECT_EQ(size.y, 8.0f);
    EXPECT_EQ(TextMeshLayout::MeasureWidth(Str("abc"), dynamicFont, 64.0f), 60.0f);
}

TEST_F(TextLayoutTest, WrapBreaksAtTheLastSpaceOrCutsTheWord)
{
    struct Case
    {
        const char* text;
        float maxWidth;
        const char* wrapped;
    };
    const Case cases[] = {
        {"ab cd", 100.0f, "ab cd"},
        {"ab cd", 35.0f, "ab\ncd"},
        {"ab cd ef", 55.0f, "ab cd\nef"},
        {"abcd", 25.0f, "ab\ncd"},
        {"ab", 5.0f, "\na\nb"},
        {"ab\ncd", 25.0f, "ab\ncd"},
        {"", 10.0f, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wrapped(c.text, c.maxWidth), c.wrapped) << c.text << " in " << c.maxWidth;
}

TEST_F(TextLayoutTest, WrapTextMeshTakesTheWidthInWorldUnits)
{
    Ref<RE::TextMesh> mesh = Mesh("", dynamicFont, 64);
    // Scale 0.5 × 10 × 5 = 25 font units.
    TextMeshLayout::WrapTextMesh(mesh, Str("abcd"), 5.0f);
    EXPECT_EQ(mesh->get_text()->ToUtf8(), "ab\ncd");
}

class LocalizedTextMeshTest : public TextLayoutTest
{
protected:
    void SetUp() override
    {
        TextLayoutTest::SetUp();
        Ref<Localisation> localisation = New<Localisation>();
        Ref<LocalisationLanguage> english = localisation->AddLanguage();
        english->entries = New<System::Collections::Generic::List<LocalisationEntry>>();
        english->language = Localisation::kEnglish;
        Ref<LocalisationEntry> entry = New<LocalisationEntry>();
        entry->key = Str("hello");
        entry->text = Str("Hello");
        english->entries->Add(entry);
        StaticsOf<Localisation>().instance = localisation;
        label = New<RE::GameObject>(Str("sign"))->AddComponent<LocalizedTextMesh>();
        label->textMesh = Mesh("", font);
    }
    void TearDown() override
    {
        StaticsOf<Localisation>().instance = nullptr;
        TextLayoutTest::TearDown();
    }
    std::string Shown() { return label->textMesh->get_text().Get() ? label->textMesh->get_text()->ToUtf8() : ""; }
    Ref<LocalizedTextMesh> label;
};

TEST_F(LocalizedTextMeshTest, ANewKeyShowsItsTextAndAnUnknownKeyNothing)
{
    label->set_Key(Str("hello"));
    EXPECT_EQ(Shown(), "Hello");
    label->set_Key(Str("nope"));
    EXPECT_EQ(Shown(), "");
}

TEST_F(LocalizedTextMeshTest, TheStoredKeyChangesNothingEvenWhenTheMeshShowsOtherText)
{
    label->set_Key(Str("hello"));
    label->textMesh->set_text(Str("other"));
    label->set_Key(Str("hello"));
    EXPECT_EQ(Shown(), "other");
    label->Start();
    EXPECT_EQ(Shown(), "Hello") << "start-up looks the key up";
}

TEST_F(LocalizedTextMeshTest, WithoutATextMeshNothingIsLookedUp)
{
    StaticsOf<Localisation>().instance = nullptr;
    label->textMesh = nullptr;
    label->set_Key(Str("hello"));
    EXPECT_EQ(label->get_Key()->ToUtf8(), "hello");
    EXPECT_EQ(StaticsOf<Localisation>().instance.Get(), nullptr) << "the localisation was never loaded";
}

TEST_F(TextLayoutTest, AnInterfaceReferenceHandsOutItsTargetOrRefusesAnotherKind)
{
    Ref<InterfaceReference> reference = New<RE::GameObject>(Str("holder"))->AddComponent<InterfaceReference>();
    reference->Awake();
    EXPECT_EQ(reference->get_Value().Get(), nullptr);

    Ref<BodyContactSensor> sensor = New<RE::GameObject>(Str("sensor"))->AddComponent<BodyContactSensor>();
    reference->target = sensor;
    reference->Awake();
    EXPECT_EQ(As<BodyContactSensor>(reference->get_Value()).Get(), sensor.Get());

    reference->target = sensor->get_gameObject();
    EXPECT_THROW(reference->Awake(), ThrownException);
    EXPECT_EQ(As<BodyContactSensor>(reference->get_Value()).Get(), sensor.Get()) << "the value is kept";

    reference->set_Value(nullptr);
    EXPECT_EQ(reference->target.Get(), nullptr);
    reference->set_Value(sensor);
    EXPECT_EQ(reference->target.Get(), static_cast<RE::Object*>(sensor.Get()));
}
} // namespace
