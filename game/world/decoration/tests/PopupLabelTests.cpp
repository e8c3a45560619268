// The popup label over the UI toolkit: shown for a target, hidden by showing it again for the
// same target, moved for another one, and a text narrower than its rectangle keeps scale 1.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/world/decoration/PopupLabel.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace
{
namespace RE = RederEngine;

class PopupLabelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ToolkitTesting::StartToolkitRuntime(kGameAssembly);
        m_World.Open(kGameAssembly.fileName);
        Ref<RE::GameObject> bubble = New<RE::GameObject>(Str("Bubble"));
        bubble->AddComponent<RE::RectTransform>();
        bubble->SetActive(false);
        popup = bubble->AddComponent<PopupLabel>();
        Ref<RE::GameObject> text = New<RE::GameObject>(Str("Label"));
        text->AddComponent<RE::RectTransform>()->SetParent(bubble->get_transform(), false);
        popup->label = text->AddComponent<RE::UI::Text>();
    }
    void TearDown() override { m_World.Close(); }

    ToolkitTesting::ToolkitWorld m_World;
    Ref<PopupLabel> popup;
};

TEST_F(PopupLabelTest, ShowingTwiceForOneTargetHidesAndAnotherTargetMovesIt)
{
    Ref<RE::GameObject> first = New<RE::GameObject>(Str("first")), second = New<RE::GameObject>(Str("second"));
    popup->Show(first, Str(""), false, 1.0f, 2.0f);
    EXPECT_TRUE(popup->get_IsShown());
    EXPECT_EQ(2.0f, popup->get_transform()->get_position().y);
    EXPECT_EQ(1.0f, popup->label->get_transform()->get_localScale().x) << "an empty text fits";
    popup->Show(second, Str(""), true, 3.0f, 0.0f);
    EXPECT_TRUE(popup->get_IsShown());
    EXPECT_EQ(3.0f, popup->get_transform()->get_position().x);
    popup->Show(second, Str(""), true, 3.0f, 0.0f);
    EXPECT_FALSE(popup->get_IsShown());
    popup->Show(second, Str(""), true, 3.0f, 0.0f);
    EXPECT_TRUE(popup->get_IsShown()) << "hidden, the same target shows again";
}
} // namespace
