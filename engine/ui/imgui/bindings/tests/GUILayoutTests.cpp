// The automatic layout: entry and group measuring and placing, the scroll group, the layout
// passes of an owner with their reserved rects, fixed areas, toolbars and the screen limit; and
// the scroll areas with their bars, offsets, wheel and identifiers.
#include <gtest/gtest.h>
#include "api/imgui/GUIClip.h"
#include "api/imgui/GUILayoutControls.h"
#include "api/imgui/GUILayoutEntry.h"
#include "api/imgui/GUILayoutUtility.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "engine/textures/ScreenManager.h"
#include "engine/ui/imgui/bindings/tests/IMGUIScriptFixture.h"

namespace
{
using namespace imgui_script_tests;
using RE::GUILayoutEntry;
using RE::GUILayoutGroup;
using RE::GUISizeOption;

class LayoutTestScreen : public ScreenManager
{
public:
    static inline int32_t s_Width = 800;
    int32_t GetWidth() const override { return s_Width; }
    int32_t GetHeight() const override { return 600; }
};

class GUILayoutTest : public GUIControlTest
{
protected:
    void SetUp() override
    {
        GUIControlTest::SetUp();
        LayoutTestScreen::s_Width = 800;
        SetScreenManagerFactory([]() -> ScreenManager* { return new LayoutTestScreen(); });
        CreateScreenManager();
    }
    void TearDown() override
    {
        DestroyScreenManager();
        SetScreenManagerFactory(nullptr);
        GUIControlTest::TearDown();
    }
    static ::GUIStyle& Native(const Ref<RE::GUIStyle>& style) { return *static_cast<::GUIStyle*>(style->nativePtr); }
    static Ref<RE::GUIStyle> MarginStyle(int32_t left, int32_t right)
    {
        Ref<RE::GUIStyle> style = NamedStyle("margins");
        Native(style).m_Margin.left = left;
        Native(style).m_Margin.right = right;
        return style;
    }
    static Ref<GUILayoutEntry> Entry(float minWidth, float maxWidth, Ref<RE::GUIStyle> style = Ref<RE::GUIStyle>(), RE::GUISizeOptions options = {})
    {
        if (style.Get() == nullptr)
            style = RE::GUIStyle::get_emptyStyle();
        return New<GUILayoutEntry>(minWidth, maxWidth, 10.0f, 10.0f, style, options);
    }
    static Ref<GUILayoutGroup> Row(std::initializer_list<Ref<GUILayoutEntry>> children)
    {
        Ref<GUILayoutGroup> row = New<GUILayoutGroup>();
        row->vertical = false;
        for (const Ref<GUILayoutEntry>& child : children)
            row->Add(child);
        return row;
    }
    static Ref<GUISizeOption> Option(int32_t kind, float value) { return New<GUISizeOption>(kind, Ref<System::Object>(Box(value))); }
    static Ref<GUISizeOption> Option(int32_t kind, int32_t value) { return New<GUISizeOption>(kind, Ref<System::Object>(Box(value))); }
    static RE::GUISizeOptions Options(std::initializer_list<Ref<GUISizeOption>> list)
    {
        RE::GUISizeOptions options = System::Array<GUISizeOption>::New(int32_t(list.size()));
        int32_t i = 0;
        for (const Ref<GUISizeOption>& option : list)
            (*options)[i++] = option;
        return options;
    }
    // One pass of an owner with automatic layout: the engine's BeginGUI and EndGUI around it.
    template<class Body>
    auto LayoutPass(int64_t type, Body body, int32_t layoutType = 1)
    {
        return Pass(type, 0, 0, [&] {
            RE::GUIUtility::BeginGUI(0, 42, 1);
            RE::GUI::DoSetSkin(m_Skin);
            body();
            RE::GUIUtility::EndGUI(layoutType);
            return 0;
        });
    }
};

TEST_F(GUILayoutTest, NeighbouringMarginsInARowCollapseToTheLarger)
{
    Ref<GUILayoutEntry> a = Entry(50, 50, MarginStyle(0, 4)), b = Entry(50, 50, MarginStyle(10, 0));
    a->stretchX = b->stretchX = 0;
    Ref<GUILayoutGroup> row = Row({a, b});
    row->MeasureWidth();
    row->PlaceHorizontally(0, 300);
    EXPECT_FLOAT_EQ(b->rect.m_XMin, 60);
    EXPECT_FLOAT_EQ(row->minWidth, 110);
}

TEST_F(GUILayoutTest, RowChildrenShareTheSpaceBetweenTheirLimitsThenByStretch)
{
    struct Case
    {
        float available;
        float width;
    };
    for (const Case& c : {Case{300, 100}, Case{150, 75}})
    {
        Ref<GUILayoutEntry> a = Entry(50, 100), b = Entry(50, 100);
        a->stretchX = b->stretchX = 0;
        Ref<GUILayoutGroup> row = Row({a, b});
        row->MeasureWidth();
        row->PlaceHorizontally(0, c.available);
        EXPECT_FLOAT_EQ(a->rect.m_Width, c.width) << c.available;
        EXPECT_FLOAT_EQ(b->rect.m_Width, c.width) << c.available;
    }
    Ref<GUILayoutEntry> one = Entry(0, 0), three = Entry(0, 0, Ref<RE::GUIStyle>(), Options({Option(GUISizeOption::StretchWidth, int32_t(3))}));
    Ref<GUILayoutGroup> row = Row({one, three});
    row->MeasureWidth();
    row->PlaceHorizontally(0, 400);
    EXPECT_FLOAT_EQ(one->rect.m_Width, 100);
    EXPECT_FLOAT_EQ(three->rect.m_Width, 300);
}

TEST_F(GUILayoutTest, RowPositionsRoundHalvesToEven)
{
    for (float first : {10.5f, 11.5f})
    {
        Ref<GUILayoutEntry> a = Entry(first, first), b = Entry(5, 5);
        Ref<GUILayoutGroup> row = Row({a, b});
        row->MeasureWidth();
        row->PlaceHorizontally(0, first + 5);
        EXPECT_FLOAT_EQ(b->rect.m_XMin, first == 10.5f ? 10 : 12);
    }
}

TEST_F(GUILayoutTest, SizeOptionsApplyInOrder)
{
    Ref<GUILayoutEntry> minLast = Entry(0, 0, Ref<RE::GUIStyle>(), Options({Option(GUISizeOption::MaxWidth, 30.0f), Option(GUISizeOption::MinWidth, 50.0f)}));
    EXPECT_FLOAT_EQ(minLast->minWidth, 50);
    EXPECT_FLOAT_EQ(minLast->maxWidth, 50);
    Ref<GUILayoutEntry> maxLast = Entry(0, 0, Ref<RE::GUIStyle>(), Options({Option(GUISizeOption::MinWidth, 50.0f), Option(GUISizeOption::MaxWidth, 30.0f)}));
    EXPECT_FLOAT_EQ(maxLast->minWidth, 30);
    EXPECT_FLOAT_EQ(maxLast->maxWidth, 30);
    EXPECT_EQ(ThrownText([&] { Entry(0, 0, Ref<RE::GUIStyle>(), Options({Option(GUISizeOption::FixedWidth, int32_t(3))})); })
                  .rfind("System.InvalidCastException", 0),
              0u);
}

TEST_F(GUILayoutTest, GroupsMeasureTheirPaddingWhenEmptyAndTheirChildrensMarginsWhenUnstyled)
{
    Ref<RE::GUIStyle> padded = NamedStyle("padded");
    Native(padded).m_Padding.left = 3;
    Native(padded).m_Padding.right = 4;
    Ref<GUILayoutGroup> empty = New<GUILayoutGroup>();
    empty->set_style(padded);
    empty->MeasureWidth();
    EXPECT_FLOAT_EQ(empty->minWidth, 7);
    EXPECT_FLOAT_EQ(empty->maxWidth, 7);

    Ref<GUILayoutGroup> column = New<GUILayoutGroup>();
    column->Add(Entry(20, 20, MarginStyle(3, 1)));
    column->Add(Entry(40, 40, MarginStyle(5, 2)));
    column->Add(Entry(10, 10, MarginStyle(8, 1)));
    column->MeasureWidth();
    EXPECT_EQ(column->get_marginLeft(), 3);
    EXPECT_FLOAT_EQ(column->minWidth, 40 + 5 + 2 - 3 - 1);
}

TEST_F(GUILayoutTest, AScrollGroupWiderThanItsViewShowsTheBarAndReportsAtMost32)
{
    Ref<RE::GUIScrollGroup> scroll = New<RE::GUIScrollGroup>();
    scroll->barStyleX = scroll->barStyleY = RE::GUIStyle::get_emptyStyle();
    scroll->Add(Entry(500, 500));
    scroll->MeasureWidth();
    EXPECT_FLOAT_EQ(scroll->minWidth, 32);
    scroll->PlaceHorizontally(0, 300);
    EXPECT_TRUE(scroll->showBarX);
    EXPECT_FLOAT_EQ(scroll->contentWidth, 500);
    EXPECT_FLOAT_EQ(scroll->rect.m_Width, 300);
}

TEST_F(GUILayoutTest, ReservedRectsArePlaceholdersInLayoutAndSolvedRectsLater)
{
    Ref<RE::GUIStyle> empty = RE::GUIStyle::get_emptyStyle();
    std::vector<RE::Rect> rects;
    auto declare = [&] {
        rects.push_back(RE::GUILayoutUtility::ReserveRect(30, 30, 10, 10, empty, {}));
        rects.push_back(RE::GUILayoutUtility::ReserveRect(50, 50, 20, 20, empty, {}));
    };
    LayoutPass(kGUIEventLayout, declare);
    EXPECT_FLOAT_EQ(rects[0].m_Width, 1);
    EXPECT_FLOAT_EQ(rects[1].m_Height, 1);
    rects.clear();
    LayoutPass(kGUIEventUsed, declare);
    EXPECT_FLOAT_EQ(rects[1].m_Width, 1);
    rects.clear();
    LayoutPass(kGUIEventRepaint, declare);
    // A column stretches its stretching children across its own width.
    EXPECT_FLOAT_EQ(rects[0].m_Height, 10);
    EXPECT_FLOAT_EQ(rects[1].m_Width, 50);
    EXPECT_FLOAT_EQ(rects[1].m_YMin, 10);
    EXPECT_FLOAT_EQ(rects[1].m_Height, 20);

    // Without solving, the rects stay unplaced.
    rects.clear();
    LayoutPass(kGUIEventLayout, declare, 0);
    LayoutPass(kGUIEventRepaint, declare);
    EXPECT_FLOAT_EQ(rects[3].m_Width, 0);

    // One control too many in a later pass is the argument error.
    EXPECT_EQ(ThrownText([&] { LayoutPass(kGUIEventRepaint, [&] {
                  declare();
                  declare();
              }); }).rfind("System.ArgumentException", 0),
              0u);
}

// A later pass opening a group where the layout pass placed a control names the event type.
TEST_F(GUILayoutTest, AMismatchedGroupNamesThePassesEventType)
{
    Ref<RE::GUIStyle> empty = RE::GUIStyle::get_emptyStyle();
    LayoutPass(kGUIEventLayout, [&] { RE::GUILayoutUtility::ReserveRect(30, 30, 10, 10, empty, {}); });
    EXPECT_EQ(ThrownText([&] { LayoutPass(kGUIEventRepaint, [&] { RE::GUILayoutControls::BeginRow({}); }); }),
              "System.ArgumentException: GUILayout: Mismatched LayoutGroup.Repaint");
}

TEST_F(GUILayoutTest, AFixedAreaSolvesToItsRectAndLaysOutFromItsOrigin)
{
    RE::Rect button{}, area{};
    auto declare = [&] {
        RE::GUILayoutControls::BeginFixedArea(RE::Rect{50, 60, 200, 100});
        button = RE::GUILayoutUtility::ReserveRect(30, 30, 10, 10, RE::GUIStyle::get_emptyStyle(), {});
        RE::GUILayoutControls::EndFixedArea();
    };
    LayoutPass(kGUIEventLayout, declare);
    Ref<GUILayoutEntry> free = (*RE::GUILayoutUtility::get_current()->freeGroups->entries)[0];
    area = free->rect;
    LayoutPass(kGUIEventRepaint, declare);
    EXPECT_FLOAT_EQ(area.m_XMin, 50);
    EXPECT_FLOAT_EQ(area.m_YMin, 60);
    EXPECT_FLOAT_EQ(area.m_Width, 200);
    EXPECT_FLOAT_EQ(area.m_Height, 100);
    EXPECT_FLOAT_EQ(button.m_XMin, 0);
    EXPECT_FLOAT_EQ(button.m_YMin, 0);
    EXPECT_EQ(GetGUIState(0).GetClipState().GetCount(), 0u);
}

TEST_F(GUILayoutTest, TheTopLevelIsNeverWiderThanTheScreenInPoints)
{
    LayoutTestScreen::s_Width = 2048;
    GetGUIState(0).m_PixelsPerPoint = 2;
    RE::Rect wide{};
    auto declare = [&] { wide = RE::GUILayoutUtility::ReserveRect(10, 5000, 10, 10, RE::GUIStyle::get_emptyStyle(), {}); };
    LayoutPass(kGUIEventLayout, declare);
    LayoutPass(kGUIEventRepaint, declare);
    EXPECT_FLOAT_EQ(wide.m_Width, 1024);
}

TEST_F(GUILayoutTest, AUniformToolbarIsItsWidestButtonTimesCountPlusCollapsedMargins)
{
    Ref<System::Array<RE::GUIStyle>> pieces = System::Array<RE::GUIStyle>::New(3);
    const char* names[] = {"buttonleft", "buttonmid", "buttonright"};
    const float widths[] = {40, 60, 50};
    for (int32_t i = 0; i < 3; ++i)
    {
        (*pieces)[i] = NamedStyle(names[i]);
        Native((*pieces)[i]).m_FixedWidth = widths[i];
        Native((*pieces)[i]).m_Margin = RectOffset{2, 2, 2, 2};
    }
    m_Skin->set_customStyles(pieces);
    Ref<System::Array<System::String>> texts = System::Array<System::String>::New(3);
    LayoutPass(kGUIEventLayout, [&] { RE::GUILayoutControls::Toolbar(0, texts, {}); });
    Ref<GUILayoutEntry> toolbar = (*RE::GUILayoutUtility::get_current()->topLevel->entries)[0];
    EXPECT_FLOAT_EQ(toolbar->minWidth, 186);

    // Fitted to their contents the buttons add up instead.
    Ref<System::Array<RE::GUIContent>> contents = RE::GUIContent::FromTexts(texts);
    LayoutPass(kGUIEventLayout, [&] {
        RE::GUILayoutControls::Toolbar(0, contents, m_Skin->buttonStyle, RE::ToolbarSizing::FitContents, {});
    });
    Ref<GUILayoutEntry> fitted = (*RE::GUILayoutUtility::get_current()->topLevel->entries)[0];
    EXPECT_FLOAT_EQ(fitted->minWidth, 40 + 60 + 50 + 6);
}

TEST_F(GUILayoutTest, WindowsDoNotExistSoTheirRectIsEmpty)
{
    RE::GUILayoutUtility::Internal_MoveWindow(3, RE::Rect{1, 2, 3, 4});
    const RE::Rect rect = RE::GUILayoutUtility::Internal_GetWindowRect(3);
    EXPECT_EQ(0.0f, rect.m_Width);
    EXPECT_EQ(0.0f, rect.m_Height);
}

TEST_F(GUILayoutTest, ClosingWithNothingOpenLogsAnError)
{
    LayoutPass(kGUIEventLayout, [] {}); // reports the missing built-in skin
    LogCapture log;
    LayoutPass(kGUIEventLayout, [] {
        RE::GUILayoutUtility::CloseGroup(); // the top level: a new one takes its place
        RE::GUILayoutUtility::CloseGroup();
    });
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(GUILayoutTest, AWindowBodyRunsWithItsSkinAndTreeAndTheCallersSkinReturns)
{
    Ref<RE::GUISkin> windowSkin = NewSkin();
    Ref<RE::GUISkin> seen;
    RE::Rect body{};
    Ref<RE::GUI::WindowFunction> function = RE::GUI::WindowFunction::FromLambda([&seen, &body](int32_t) {
        seen = RE::GUI::get_skin();
        body = RE::GUILayoutUtility::ReserveRect(30, 30, 10, 10, RE::GUIStyle::get_emptyStyle(), {});
    });
    for (int64_t type : {kGUIEventLayout, kGUIEventRepaint})
        LayoutPass(type, [&] {
            RE::GUI::CallWindowDelegate(function, 5, 0, windowSkin, 1, 120, 80, RE::GUIStyle::get_emptyStyle());
            EXPECT_EQ(RE::GUI::get_skin().Get(), m_Skin.Get());
        });
    EXPECT_EQ(seen.Get(), windowSkin.Get());
    EXPECT_FLOAT_EQ(body.m_Width, 120); // stretched across the window's forced width
    EXPECT_FLOAT_EQ(body.m_Height, 10);
}

// A 100 × 100 scroll area with 15-pixel bars.
class GUIScrollViewTest : public GUILayoutTest
{
protected:
    void SetUp() override
    {
        GUILayoutTest::SetUp();
        Native(m_Skin->hScrollbarStyle).m_FixedHeight = 15;
        Native(m_Skin->vScrollbarStyle).m_FixedWidth = 15;
    }
    // The scroll position and the area's state as this pass left them.
    RE::Vector2 View(int64_t type, RE::Vector2 position, RE::Rect content, float mouseY = 50)
    {
        return Pass(type, 50, mouseY, [&] {
            RE::Vector2 result = RE::GUI::BeginScrollView(RE::Rect{0, 0, 100, 100}, position, content);
            m_Visible = StaticsOf<RE::GUI>().scrollViewStates->Peek()->visibleRect;
            m_Offset = GetGUIState(0).GetClipState().GetTop().scrollOffset;
            RE::GUI::EndScrollView();
            m_NextID = RE::GUIUtility::GetControlID(7, RE::FocusType::Passive);
            return result;
        });
    }
    RE::Rect m_Visible{};
    Vector2f m_Offset;
    int32_t m_NextID = 0;
};

TEST_F(GUIScrollViewTest, ABarShowsOnlyForContentLargerThanTheArea)
{
    View(kGUIEventRepaint, {0, 0}, RE::Rect{0, 0, 100, 50});
    EXPECT_FLOAT_EQ(m_Visible.m_Height, 100);
    View(kGUIEventRepaint, {0, 0}, RE::Rect{0, 0, 101, 50});
    EXPECT_FLOAT_EQ(m_Visible.m_Height, 85);
}

TEST_F(GUIScrollViewTest, OffsetsRoundHalvesToEven)
{
    m_Skin->hScrollbarStyle = RE::GUIStyle::get_emptyStyle();
    View(kGUIEventRepaint, {2.5f, 0}, RE::Rect{0, 0, 300, 50});
    EXPECT_FLOAT_EQ(m_Offset.x, -2);
    View(kGUIEventRepaint, {3.5f, 0}, RE::Rect{0, 0, 300, 50});
    EXPECT_FLOAT_EQ(m_Offset.x, -4);
}

TEST_F(GUIScrollViewTest, TheWheelScrolls20PixelsAUnitFromTheNextPass)
{
    GetGUIState(0).GetEvent().delta = Vector2f(0, 1.5f);
    const RE::Rect content{0, 0, 50, 300};
    EXPECT_FLOAT_EQ(View(kGUIEventScrollWheel, {0, 0}, content).y, 0);
    EXPECT_FLOAT_EQ(View(kGUIEventRepaint, {0, 0}, content).y, 30);
    // Outside the area the wheel does nothing.
    View(kGUIEventScrollWheel, {0, 0}, content, 500);
    EXPECT_FLOAT_EQ(View(kGUIEventRepaint, {0, 0}, content).y, 0);
}

TEST_F(GUIScrollViewTest, LayoutTakesTheBarsIdentifiersSoLaterControlsKeepTheirs)
{
    const RE::Rect content{0, 0, 300, 300};
    View(kGUIEventLayout, {0, 0}, content);
    const int32_t inLayout = m_NextID;
    View(kGUIEventRepaint, {0, 0}, content);
    EXPECT_EQ(m_NextID, inLayout);
    View(kGUIEventRepaint, {0, 0}, RE::Rect{0, 0, 10, 10});
    EXPECT_EQ(m_NextID, inLayout);
}

TEST_F(GUIScrollViewTest, TheGUIMatrixKeepsItsValueWhenGivenASingularOne)
{
    Pass(kGUIEventRepaint, 0, 0, [] {
        RE::Matrix4x4 scaled = RE::GUI::get_matrix();
        scaled.e00 = 2;
        RE::GUI::set_matrix(scaled);
        RE::Matrix4x4 singular = scaled;
        singular.e22 = 0;
        LogCapture log;
        RE::GUI::set_matrix(singular);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_EQ(RE::GUI::get_matrix().e00, 2.0f);
        EXPECT_EQ(RE::GUI::get_matrix().e22, 1.0f);
        return 0;
    });
}

TEST_F(GUIScrollViewTest, EndingWithoutAnOpenAreaRaisesTheEmptyStackError)
{
    const std::string thrown = ThrownText([&] { Pass(kGUIEventRepaint, 0, 0, [] {
        RE::GUI::EndScrollView();
        return 0;
    }); });
    EXPECT_EQ(thrown.rfind("System.InvalidOperationException", 0), 0u);
}
} // namespace
