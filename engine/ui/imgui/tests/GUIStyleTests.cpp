#include <gtest/gtest.h>
#include "engine/objects/ObjectRegistry.h"
#include "engine/textures/Texture2D.h"
#include "engine/ui/imgui/GUIDrawing.h"
#include "engine/ui/imgui/GUIStyle.h"
#include "engine/ui/imgui/tests/GUITestSupport.h"

namespace
{
using namespace gui_test;

class GUIStyleTest : public GUITest
{
protected:
    void TearDown() override
    {
        for (Texture2D* texture : m_Textures)
            DestroyObject(texture);
        ResetGUIDrawingResources();
        GUITest::TearDown();
    }
    InstanceID MakeTexture()
    {
        Texture2D* texture = NewObject<Texture2D>();
        texture->ResetToDefaults();
        m_Textures.push_back(texture);
        return texture->GetInstanceID();
    }
    GUIState& State() { return GetGUIState(0); }
    std::vector<Texture2D*> m_Textures;
};

TEST_F(GUIStyleTest, AHoverStateWithoutBackgroundIsNeverUsed)
{
    GUIStyle style;
    style.m_Normal.m_Background = MakeTexture();
    style.m_Hover.m_TextColor = ColorRGBAf(1, 0, 0, 1);
    EXPECT_EQ(&style.ChooseState(State(), true, false, false, false), &style.m_Normal);
    style.m_Hover.m_Background = MakeTexture();
    EXPECT_EQ(&style.ChooseState(State(), true, false, false, false), &style.m_Hover);
}

TEST_F(GUIStyleTest, DisabledDrawsTheNormalOrOnNormalState)
{
    GUIStyle style;
    style.m_Hover.m_Background = style.m_Active.m_Background = style.m_OnHover.m_Background = MakeTexture();
    State().SetEnabled(false);
    EXPECT_EQ(&style.ChooseState(State(), true, true, false, true), &style.m_Normal);
    EXPECT_EQ(&style.ChooseState(State(), true, true, true, true), &style.m_Normal);
    style.m_OnNormal.m_Background = MakeTexture();
    EXPECT_EQ(&style.ChooseState(State(), true, true, true, true), &style.m_OnNormal);
}

TEST_F(GUIStyleTest, FocusAndActiveWinOverHover)
{
    GUIStyle style;
    style.m_Hover.m_Background = style.m_Focused.m_Background = style.m_Active.m_Background = MakeTexture();
    EXPECT_EQ(&style.ChooseState(State(), true, false, false, true), &style.m_Focused);
    EXPECT_EQ(&style.ChooseState(State(), true, true, false, true), &style.m_Active);
    EXPECT_EQ(&style.ChooseState(State(), false, true, false, false), &style.m_Normal);
}

TEST_F(GUIStyleTest, FixedSizesWinInCalcSize)
{
    GUIStyle style;
    style.m_FixedWidth = 40;
    style.m_FixedHeight = 12;
    style.m_Padding = RectOffset{5, 5, 5, 5};
    GUIContent content;
    content.text = "a long text that would measure wider";
    EXPECT_EQ(style.CalcSize(State(), content), Vector2f(40, 12));
    float minW = 0, maxW = 0;
    style.CalcMinMaxWidth(State(), content, minW, maxW);
    EXPECT_EQ(minW, 40);
    EXPECT_EQ(maxW, 40);
    EXPECT_EQ(style.CalcHeight(State(), content, 10), 12);
}

TEST_F(GUIStyleTest, EmptyContentMeasuresOneLineAndPadding)
{
    GUIStyle style;
    style.m_Padding = RectOffset{2, 3, 4, 6};
    const Vector2f size = style.CalcSize(State(), GUIContent());
    EXPECT_EQ(size.x, 5);
    EXPECT_EQ(size.y, style.GetLineHeight() + 10);
}

TEST_F(GUIStyleTest, OutOfRangeStatesAndOffsetsAreRefused)
{
    GUIStyle style;
    EXPECT_EQ(style.GetState(0), &style.m_Normal);
    EXPECT_EQ(style.GetState(7), &style.m_OnFocused);
    EXPECT_EQ(style.GetState(8), nullptr);
    EXPECT_EQ(style.GetState(-1), nullptr);
    EXPECT_EQ(style.GetRectOffset(3), &style.m_Overflow);
    EXPECT_EQ(style.GetRectOffset(4), nullptr);
}

TEST_F(GUIStyleTest, AlignmentFactorsFollowTheAnchor)
{
    EXPECT_EQ(GUIAlignmentFactors(0), Vector2f(0, 0));
    EXPECT_EQ(GUIAlignmentFactors(4), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(GUIAlignmentFactors(8), Vector2f(1, 1));
    EXPECT_EQ(GUIAlignmentFactors(9), Vector2f(0, 0));
}

TEST_F(GUIStyleTest, AZeroWidthClipRectClipsEverything)
{
    const Matrix4x4f m = CalculateGUIClipTextureMatrix(Rectf(10, 10, 0, 20));
    EXPECT_TRUE(std::isinf(m.Get(0, 0)));
    const Matrix4x4f n = CalculateGUIClipTextureMatrix(Rectf(0, 0, 14, 14));
    EXPECT_FLOAT_EQ(n.Get(0, 0) * 14 + n.Get(0, 3), 0.9375f);
    EXPECT_FLOAT_EQ(n.Get(0, 3), 0.0625f);
}
} // namespace
