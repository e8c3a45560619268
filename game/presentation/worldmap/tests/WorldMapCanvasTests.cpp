// The world map canvas over the UI toolkit: level titles, the first label's scale and the
// rectangles fitted to the safe area.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/presentation/worldmap/WorldMapCanvas.h"
#include "packages/ui-toolkit/core/Text.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace
{
namespace RE = RederEngine;
using System::Collections::Generic::List;

class WorldMapCanvasTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ToolkitTesting::StartToolkitRuntime(kGameAssembly);
        m_World.Open(kGameAssembly.fileName);
        canvas = New<RE::GameObject>(Str("MapCanvas"))->AddComponent<WorldMapCanvas>();
    }
    void TearDown() override { m_World.Close(); }
    static Ref<RE::RectTransform> MakeRect(const char* name, const Ref<RE::Transform>& parent)
    {
        Ref<RE::RectTransform> rect = New<RE::GameObject>(Str(name))->AddComponent<RE::RectTransform>();
        if (parent)
            rect->SetParent(parent, false);
        return rect;
    }
    ToolkitTesting::ToolkitWorld m_World;
    Ref<WorldMapCanvas> canvas;
};

TEST_F(WorldMapCanvasTest, EveryLabelShowsTheLevelNumberAndTitleAndTheShownLevelChangesNothing)
{
    canvas->levelLabels = System::Array<RE::UI::Text>::New(2);
    for (int32_t i = 0; i < 2; ++i)
        (*canvas->levelLabels)[i] = New<RE::GameObject>(Str("Label"))->AddComponent<RE::UI::Text>();
    EXPECT_EQ(canvas->get_ShownLevel(), -1);
    canvas->SetLevel(0);
    EXPECT_EQ((*canvas->levelLabels)[1]->GetText()->ToUtf8(), "1. ") << "no database: the number alone";
    EXPECT_EQ(canvas->get_ShownLevel(), 0);
    (*canvas->levelLabels)[0]->SetText(Str("kept"));
    canvas->SetLevel(0);
    EXPECT_EQ((*canvas->levelLabels)[0]->GetText()->ToUtf8(), "kept");
    canvas->SetLevel(2);
    EXPECT_EQ((*canvas->levelLabels)[0]->GetText()->ToUtf8(), "3. ");
}

TEST(WorldMapCanvasLabel, ALongTitleShrinksToTheWidthAndAShortOneIsCapped)
{
    struct Case
    {
        float width, expected;
    } cases[] = {{400.0f, 0.5f}, {100.0f, 1.5f}, {133.33334f, 1.5f}, {0.0f, 1.5f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(WorldMapCanvas::LabelScale(c.width, 1.5f, 200.0f), c.expected) << c.width;
    EXPECT_FLOAT_EQ(WorldMapCanvas::LabelScale(400.0f, 1.5f, 200.0f) * 400.0f, 200.0f);
}

TEST_F(WorldMapCanvasTest, WithoutInsetsEveryFittedRectangleFillsItsParent)
{
    Ref<RE::RectTransform> parent = MakeRect("Parent", nullptr);
    parent->set_sizeDelta({300.0f, 200.0f});
    canvas->safeAreaRects = System::Array<RE::RectTransform>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        Ref<RE::RectTransform> rect = MakeRect("Safe", parent);
        rect->set_anchorMin({0.0f, 0.0f});
        rect->set_anchorMax({1.0f, 1.0f});
        rect->set_offsetMin({12.0f, 7.0f});
        rect->set_offsetMax({-5.0f, -9.0f});
        (*canvas->safeAreaRects)[i] = rect;
    }
    canvas->FitSafeArea();
    for (int32_t i = 0; i < 2; ++i)
    {
        Ref<RE::RectTransform> rect = (*canvas->safeAreaRects)[i];
        EXPECT_FLOAT_EQ(rect->get_rect().get_width(), 300.0f);
        EXPECT_FLOAT_EQ(rect->get_rect().get_height(), 200.0f);
    }
}

TEST_F(WorldMapCanvasTest, ARectangleWhoseParentIsNoRectangleIsAnInvalidCast)
{
    Ref<RE::GameObject> plain = New<RE::GameObject>(Str("Plain"));
    canvas->safeAreaRects = System::Array<RE::RectTransform>::New(1);
    (*canvas->safeAreaRects)[0] = MakeRect("Safe", plain->get_transform());
    EXPECT_ANY_THROW(canvas->FitSafeArea());
}
} // namespace
