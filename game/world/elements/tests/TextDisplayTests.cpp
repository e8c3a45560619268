// The text display on real text meshes, in the toolkit's engine world (it loads the text module).
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/text/TextMesh.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/world/elements/PresentationElements.h"
#include "game/world/logic/CompoundInstanceElement.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace
{
namespace RE = RederEngine;

class TextDisplayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ToolkitTesting::StartToolkitRuntime(kGameAssembly);
        m_World.Open(kGameAssembly.fileName);
        space = New<RE::GameObject>(Str("space"))->AddComponent<CompoundGroup>();
        space->CacheTransform();
        space->get_transform()->set_position({10.0f, 0.0f, 0.0f});
        Ref<RE::TextMesh> prefab = New<RE::GameObject>(Str("text"))->AddComponent<RE::TextMesh>();
        prefab->set_text(Str("prefab"));
        element = New<RE::GameObject>(Str("display"))->AddComponent<TextDisplayElement>();
        element->textMesh = prefab;
        element->pointX = 2.0f;
        element->scale = 0.5f;
    }
    void TearDown() override { m_World.Close(); }
    std::string Shown() { return element->get_Display()->get_text()->ToUtf8(); }

    ToolkitTesting::ToolkitWorld m_World;
    Ref<CompoundGroup> space;
    Ref<TextDisplayElement> element;
};

TEST_F(TextDisplayTest, TheLevelStartMakesADisplayUnderTheSpaceShowingNothingAndInputOneAppends)
{
    Ref<RE::TextMesh> prefab = element->textMesh;
    element->StartInSpace(space);
    Ref<RE::TextMesh> display = element->get_Display();
    ASSERT_TRUE(RE::Object::OperatorBool(display));
    EXPECT_NE(display.Get(), prefab.Get()) << "a copy of the prefab";
    EXPECT_EQ(display->get_transform()->get_parent().Get(), space->get_transform().Get());
    EXPECT_EQ(display->get_transform()->get_position().x, 12.0f);
    EXPECT_EQ(display->get_transform()->get_localScale().y, 0.5f);
    EXPECT_EQ(Shown(), "") << "an empty format shows the null value's own text";

    element->OnInput(0, Box(7));
    EXPECT_EQ(Shown(), "7");
    element->OnInput(1, Str(" apples"));
    EXPECT_EQ(Shown(), "7 apples");
    element->OnInput(2, Str("pears"));
    EXPECT_EQ(Shown(), "pears");
    EXPECT_EQ(prefab->get_text()->ToUtf8(), "prefab") << "the prefab keeps its text";
}

TEST_F(TextDisplayTest, AFormatThatDoesNotFitKeepsTheOldText)
{
    element->format = Str("score {0}");
    element->StartInSpace(space);
    element->OnInput(0, Box(3));
    EXPECT_EQ(Shown(), "score 3");
    element->format = Str("{1}");
    {
        LogCapture capture;
        element->OnInput(0, Box(4));
        EXPECT_EQ(capture.Count(), 1);
    }
    EXPECT_EQ(Shown(), "score 3");
}
} // namespace
