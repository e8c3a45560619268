// GUI drawing on the recording device: a Repaint sets the device up for the clip and the
// clip-texture matrix, a style draws its background through the image material and its text
// through the text material; measuring with a font of fixed cells; the linear colour space flag.
#include <gtest/gtest.h>
#include <memory>
#include "engine/core/color/ColorUtility.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/textures/Texture2D.h"
#include "engine/ui/text/TextRenderingModule.h"
#include "engine/ui/imgui/GUIDrawing.h"
#include "engine/ui/imgui/GUIState.h"
#include "engine/ui/imgui/GUIStyle.h"
#include "engine/ui/tests/CanvasTestSupport.h"
#include "engine/ui/text/CachedTextLayout.h"
#include "engine/ui/text/tests/TextTestFonts.h"
#include "engine/ui/text/tests/UTF16TestText.h"

namespace
{
class GUIDrawingTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        CreateGUIStates();
        m_Mapper = Track(NewObject<ScriptMapper>());
        SetGameManagerByIndex(kManagerScriptMapper, m_Mapper);
        for (const char* name : {"Hidden/Internal-GUITextureClip", "Hidden/Internal-GUITextureClipText"})
            m_Mapper->AddShader(*ShaderWithPasses(name, 1), name);
        TextRendering::InitializeTextRenderingModule();
        m_Font = Track(TextTestFonts::MakeCellFontAsset());
        TextRendering::SetDefaultTextFont(&m_Font->GetImpl());
        m_Background = Track(NewObject<Texture2D>());
        m_Background->InitStorage(8, 8, 4, 0, 1, 1);
    }
    void TearDown() override
    {
        TextRendering::CleanupTextRenderingModule();
        TextRendering::SetDefaultTextFont(nullptr);
        ResetGUIDrawingResources();
        SetActiveColorSpaceQuery(nullptr);
        SetGameManagerByIndex(kManagerScriptMapper, nullptr);
        DestroyGUIStates();
        CanvasTest::TearDown();
    }
    GUIState& State() { return GetGUIState(0); }
    GUIContent Text(const char16_t* text)
    {
        GUIContent content;
        content.text = ToUTF16String(text);
        return content;
    }
    size_t Draws() const { return m_Device.TraceOf({"DrawBuffers"}).size(); }

    ScriptMapper* m_Mapper = nullptr;
    TextRendering::Font* m_Font = nullptr;
    Texture2D* m_Background = nullptr;
};

TEST_F(GUIDrawingTest, ARepaintDrawsTheBackgroundAndTheTextThroughBothClipMaterials)
{
    GUIEvent& event = State().GetEvent();
    event.type = kGUIEventRepaint;
    State().GetClipState().BeginOnGUI(event);
    const Matrix4x4f& clip = m_Device.GetBuiltinParams().matrices[14];
    EXPECT_FLOAT_EQ(clip.Get(0, 0), 0.875f / 40000.0f);
    GUIStyle style;
    style.m_Normal.m_Background = m_Background->GetInstanceID();
    style.m_Normal.m_TextColor = ColorRGBAf(1, 1, 1, 1);
    m_Device.ClearTrace();
    style.Draw(State(), Rectf(10, 20, 200, 40), Text(u"Hi"), false, false, false, false);
    EXPECT_EQ(Draws(), 2u);
    ASSERT_NE(GetGUIImageMaterial(), nullptr);
    ASSERT_NE(GetGUITextMaterial(), nullptr);
    EXPECT_STREQ(GetGUIImageMaterial()->GetShader()->GetName(), "Hidden/Internal-GUITextureClip");
    EXPECT_STREQ(GetGUITextMaterial()->GetShader()->GetName(), "Hidden/Internal-GUITextureClipText");
    EXPECT_NE(GetGUIClipTexture(), nullptr);
    State().GetClipState().EndOnGUI(event);
}

TEST_F(GUIDrawingTest, TextClippingThatLeavesNoAreaDrawsNothingButTheBackground)
{
    GUIEvent& event = State().GetEvent();
    event.type = kGUIEventRepaint;
    State().GetClipState().BeginOnGUI(event);
    GUIStyle style;
    style.m_Normal.m_Background = m_Background->GetInstanceID();
    style.m_TextClipping = 1;
    style.m_Padding = RectOffset{10, 10, 0, 0};
    m_Device.ClearTrace();
    style.Draw(State(), Rectf(0, 0, 20, 40), Text(u"overflowing"), false, false, false, false);
    EXPECT_EQ(Draws(), 1u);
    State().GetClipState().EndOnGUI(event);
}

TEST_F(GUIDrawingTest, ADisabledGUIDrawsTheTextAtHalfAlpha)
{
    GUIEvent& event = State().GetEvent();
    event.type = kGUIEventRepaint;
    State().GetClipState().BeginOnGUI(event);
    GUIStyle style;
    style.m_Normal.m_TextColor = ColorRGBAf(1, 1, 1, 1);
    TextRendering::PurgeTextLayoutCache();
    State().SetEnabled(false);
    style.Draw(State(), Rectf(10, 20, 200, 40), Text(u"Hi"), false, false, false, false);
    State().SetEnabled(true);
    ASSERT_EQ(TextRendering::GetTextLayoutCacheSize(), 1u);
    // The drawn layout is the one keyed by the half-alpha colour.
    TextRendering::CachedTextLayout* drawn = style.GetTextLayout(State(), Rectf(10, 20, 200, 40), Text(u"Hi"), ColorRGBAf(1, 1, 1, 0.5f));
    EXPECT_EQ(TextRendering::GetTextLayoutCacheSize(), 1u);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->color.a, ColorRGBA32(ColorRGBAf(1, 1, 1, 0.5f)).a);
    State().GetClipState().EndOnGUI(event);
}

TEST_F(GUIDrawingTest, TextIsMeasuredWithTheFontAndWordWrapKeepsTheMinimumAt32)
{
    GUIStyle style;
    style.m_Padding = RectOffset{1, 2, 3, 4};
    const Vector2f size = style.CalcSize(State(), Text(u"abcd"));
    EXPECT_EQ(size.x, 4 * 5 + 3);
    EXPECT_EQ(size.y, 10 + 7); // the cell font's text box runs from ascent to descent
    EXPECT_EQ(style.GetLineHeight(), 12);
    style.m_WordWrap = true;
    float minWidth = 0, maxWidth = 0;
    style.CalcMinMaxWidth(State(), Text(u"a rather long line of words"), minWidth, maxWidth);
    EXPECT_EQ(minWidth, 32 + 3);
    EXPECT_EQ(maxWidth, 27 * 5 + 3);
}

// A style without a font of its own lays its text out in the default font and draws it with that
// font's texture, whatever the text material held before.
TEST_F(GUIDrawingTest, TextWithoutAFontOfItsOwnDrawsWithTheDefaultFontsTexture)
{
    Texture2D* glyphs = Track(NewObject<Texture2D>());
    Texture2D* other = Track(NewObject<Texture2D>());
    m_Font->m_Texture = PPtr<Texture>(glyphs);
    GUIEvent& event = State().GetEvent();
    event.type = kGUIEventRepaint;
    State().GetClipState().BeginOnGUI(event);
    ASSERT_NE(GetGUITextMaterial(), nullptr);
    const int32_t mainTex = GetShaderPropertyID("_MainTex");
    auto sampled = [&] {
        const ShaderPropertySheet& sheet = *GetGUITextMaterial()->GetProperties();
        const int offset = sheet.FindTextureOffset(mainTex);
        return offset < 0 ? 0 : sheet.GetTextureEntryAtOffset(offset).textureID;
    };
    GetGUITextMaterial()->SetTexture(mainTex, other);
    ASSERT_EQ(sampled(), other->GetTextureID());
    GUIStyle style;
    EXPECT_EQ(GetGUIStyleFont(style), m_Font);
    style.Draw(State(), Rectf(10, 20, 200, 40), Text(u"Hi"), false, false, false, false);
    EXPECT_EQ(sampled(), glyphs->GetTextureID());
    State().GetClipState().EndOnGUI(event);
}

// Measuring and cursor queries lay text out in the colour the normal state draws it in (GUI and
// content colours, half alpha while disabled): a label measured and drawn shares one layout.
TEST_F(GUIDrawingTest, QueriesShareTheLayoutTheNormalStateDraws)
{
    GUIEvent& event = State().GetEvent();
    event.type = kGUIEventRepaint;
    State().GetClipState().BeginOnGUI(event);
    GUIStyle style;
    style.m_Normal.m_TextColor = ColorRGBAf(1, 1, 1, 1);
    State().m_Color = ColorRGBAf(1, 0.5f, 0.5f, 1);
    for (bool enabled : {true, false})
    {
        TextRendering::PurgeTextLayoutCache();
        State().SetEnabled(enabled);
        style.Draw(State(), Rectf(0, 0, 0, 0), Text(u"Hi"), false, false, false, false);
        style.CalcSize(State(), Text(u"Hi"));
        style.GetCursorPixelPosition(State(), Rectf(0, 0, 0, 0), Text(u"Hi"), 1);
        EXPECT_EQ(TextRendering::GetTextLayoutCacheSize(), 1u) << enabled;
    }
    State().SetEnabled(true);
    State().m_Color = ColorRGBAf(1, 1, 1, 1);
    State().GetClipState().EndOnGUI(event);
}

// The automatic layout's widths are measured at the pixels-per-point scale, whatever the GUI
// matrix scales.
TEST_F(GUIDrawingTest, MinAndMaxWidthsIgnoreTheGUIMatrixScale)
{
    GUIEvent& event = State().GetEvent();
    event.type = kGUIEventLayout;
    State().GetClipState().BeginOnGUI(event);
    Matrix4x4f doubled;
    doubled.SetScale(Vector3f(2, 2, 1));
    State().GetClipState().SetMatrix(event, doubled);
    ASSERT_EQ(State().GetClipState().GetScale(), 2.0f);
    TextRendering::PurgeTextLayoutCache();
    GUIStyle style;
    float minWidth = 0, maxWidth = 0;
    style.CalcMinMaxWidth(State(), Text(u"abc"), minWidth, maxWidth);
    EXPECT_EQ(maxWidth, 15.0f);
    ASSERT_EQ(TextRendering::GetTextLayoutCacheSize(), 1u);
    style.GetTextLayout(Rectf(0, 0, 0, 0), Text(u"abc"), ColorRGBAf(1, 1, 1, 1), State().m_PixelsPerPoint);
    EXPECT_EQ(TextRendering::GetTextLayoutCacheSize(), 1u) << "the measured layout is the one at pixels-per-point scale";
    State().GetClipState().SetMatrix(event, Matrix4x4f::identity);
    State().GetClipState().EndOnGUI(event);
}

TEST_F(GUIDrawingTest, TheLinearColourSpaceAsksTheImageMaterialForManualConversion)
{
    SetActiveColorSpaceQuery([] { return int32_t(1); });
    ASSERT_NE(GetGUIImageMaterial(), nullptr);
    EXPECT_EQ(GetGUIImageMaterial()->GetFloat(GetShaderPropertyID("_ManualTex2SRGB")), 1.0f);
    SetActiveColorSpaceQuery([] { return int32_t(0); });
    EXPECT_EQ(GetGUIImageMaterial()->GetFloat(GetShaderPropertyID("_ManualTex2SRGB")), 0.0f);
}
} // namespace
