// Layout over engine objects: the layout query's priorities, which root a request queues, the
// rebuild passes, and what linear groups measure and place.
#include <cmath>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "packages/ui-toolkit/core/AspectRatioFitter.h"
#include "packages/ui-toolkit/core/ContentSizeFitter.h"
#include "packages/ui-toolkit/core/GridLayoutGroup.h"
#include "packages/ui-toolkit/core/LayoutElement.h"
#include "packages/ui-toolkit/core/LayoutQuery.h"
#include "packages/ui-toolkit/core/LayoutRebuildRequest.h"
#include "packages/ui-toolkit/core/LinearLayoutGroup.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/TimeManager.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

REDER_CLASS_BEGIN(UIToolkitTests::GapChanger, "UIToolkitTests", "GapChanger")
    REDER_IMPLEMENTS(RederEngine::UI::ILayoutSelfDriver);
    REDER_METHOD(DriveHorizontal);
    REDER_METHOD(DriveVertical);
REDER_CLASS_END()

REDER_CLASS_BEGIN(UIToolkitTests::PartChanger, "UIToolkitTests", "PartChanger")
    REDER_IMPLEMENTS(RederEngine::UI::ILayoutSelfDriver);
    REDER_METHOD(DriveHorizontal);
    REDER_METHOD(DriveVertical);
REDER_CLASS_END()

REDER_CLASS_BEGIN(UIToolkitTests::SizeCounter, "UIToolkitTests", "SizeCounter")
    REDER_IMPLEMENTS(RederEngine::UI::ILayoutSizeProvider);
REDER_CLASS_END()

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;

class LayoutTest : public ToolkitSceneTest
{
protected:
    Ref<RE::GameObject> UIObject(const char* name, const Ref<RE::GameObject>& parent = nullptr, RE::Vector2 size = {0, 0})
    {
        ::GameObject* native = CreateGameObject(name, {"RectTransform"});
        Ref<RE::GameObject> made = static_cast<RE::GameObject*>(GetOrCreateManagedObject(native));
        if (parent.Get() != nullptr)
            native->GetTransform()->SetParent(static_cast<::GameObject*>(parent->GetNativePointer())->GetTransform(), false);
        Rect(made)->set_sizeDelta(size);
        return made;
    }
    static Ref<RE::RectTransform> Rect(const Ref<RE::GameObject>& object) { return object->GetComponent<RE::RectTransform>(); }
    static Ref<LayoutElement> Element(const Ref<RE::GameObject>& object, float minWidth, float preferredWidth, int32_t priority = 1)
    {
        Ref<LayoutElement> element = object->AddComponent<LayoutElement>();
        element->SetMinWidth(minWidth);
        element->SetPreferredWidth(preferredWidth);
        element->SetLayoutPriority(priority);
        return element;
    }
    // The roots the scheduler's layout queue holds, in queue order.
    static std::vector<RE::RectTransform*> QueuedRoots()
    {
        std::vector<RE::RectTransform*> roots;
        Ref<LookupList<System::Object>> queue = UIRebuildScheduler::Instance()->m_LayoutQueue;
        for (int32_t i = 0; i < queue->get_Count(); ++i)
            roots.push_back(Cast<LayoutRebuildRequest>(queue->get_Item(i))->m_Target.Get());
        return roots;
    }
    // Left inset and width of a child placed against its parent's left edge.
    static std::vector<float> Placement(const Ref<RE::GameObject>& child)
    {
        Ref<RE::RectTransform> rect = Rect(child);
        const float width = rect->get_sizeDelta().x;
        return {rect->get_anchoredPosition().x - rect->get_pivot().x * width, width};
    }
    static void RunFrame() { RE::Canvas::SendWillRenderCanvases(); }
};

TEST_F(LayoutTest, TheHighestPriorityWithAnAnswerDecidesAndThenTheLargest)
{
    Ref<RE::GameObject> item = UIObject("Item");
    EXPECT_EQ(0.0f, LayoutQuery::GetPreferredWidth(Rect(item)));
    EXPECT_EQ(0.0f, LayoutQuery::GetPreferredWidth(nullptr));

    Ref<LayoutElement> low = Element(item, -1, 200, 0);
    Ref<LayoutElement> neutral = item->AddComponent<LayoutElement>();
    EXPECT_EQ(200.0f, LayoutQuery::GetPreferredWidth(Rect(item)));
    neutral->SetPreferredWidth(50);
    EXPECT_EQ(50.0f, LayoutQuery::GetPreferredWidth(Rect(item)));
    neutral->SetLayoutPriority(0);
    EXPECT_EQ(200.0f, LayoutQuery::GetPreferredWidth(Rect(item)));
    low->set_enabled(false);
    EXPECT_EQ(50.0f, LayoutQuery::GetPreferredWidth(Rect(item)));
    neutral->SetPreferredWidth(20);
    neutral->SetMinWidth(40);
    EXPECT_EQ(40.0f, LayoutQuery::GetPreferredWidth(Rect(item)));
}

TEST_F(LayoutTest, ARequestQueuesTheTopOfTheChainOfActiveGroupsOnce)
{
    Ref<RE::GameObject> a = UIObject("A", nullptr, {300, 100}), b = UIObject("B", a), c = UIObject("C", b);
    Ref<HorizontalLayoutGroup> groupA = a->AddComponent<HorizontalLayoutGroup>();
    Ref<HorizontalLayoutGroup> groupB = b->AddComponent<HorizontalLayoutGroup>();
    RunFrame();
    LayoutRebuildRequest::RequestLayout(Rect(c));
    LayoutRebuildRequest::RequestLayout(Rect(c));
    EXPECT_EQ((std::vector<RE::RectTransform*>{Rect(a).Get()}), QueuedRoots());
    RunFrame();

    groupA->set_enabled(false);
    RunFrame();
    LayoutRebuildRequest::RequestLayout(Rect(c));
    EXPECT_EQ((std::vector<RE::RectTransform*>{Rect(b).Get()}), QueuedRoots());
    RunFrame();
    groupB->set_enabled(false);
    RunFrame();
    LayoutRebuildRequest::RequestLayout(Rect(c));
    EXPECT_TRUE(QueuedRoots().empty());
}

class LinearGroupTest : public LayoutTest
{
protected:
    // Three children of min width 50 and preferred width 100 in a group of the width.
    Ref<HorizontalLayoutGroup> Row(float width)
    {
        Ref<RE::GameObject> row = UIObject("Row", nullptr, {width, 40});
        m_Group = static_cast<::GameObject*>(row->GetNativePointer());
        Ref<HorizontalLayoutGroup> group = row->AddComponent<HorizontalLayoutGroup>();
        group->GetPadding()->set_left(10);
        group->GetPadding()->set_right(10);
        group->SetGap(5);
        for (int32_t i = 0; i < 3; ++i)
        {
            Ref<RE::GameObject> cell = UIObject("Cell", row);
            Element(cell, 50, 100);
            m_Children.push_back(static_cast<::GameObject*>(cell->GetNativePointer()));
        }
        return group;
    }
    std::vector<std::vector<float>> Placements()
    {
        std::vector<std::vector<float>> placements;
        for (::GameObject* child : m_Children)
            placements.push_back(Placement(static_cast<RE::GameObject*>(GetOrCreateManagedObject(child))));
        return placements;
    }
    Ref<RE::RectTransform> GroupRect() { return Rect(static_cast<RE::GameObject*>(GetOrCreateManagedObject(m_Group))); }
    ::GameObject* m_Group = nullptr;
    std::vector<::GameObject*> m_Children;
};

TEST_F(LinearGroupTest, ChildrenShareTheWidthBetweenMinimumAndPreferredThenByFlexibleSize)
{
    Ref<HorizontalLayoutGroup> group = Row(300);
    LayoutRebuildRequest::RebuildLayoutNow(GroupRect());
    EXPECT_EQ(180.0f, group->MinWidth());
    EXPECT_EQ(330.0f, group->PreferredWidth());
    EXPECT_EQ((std::vector<std::vector<float>>{{10, 90}, {105, 90}, {200, 90}}), Placements());

    GroupRect()->set_sizeDelta(RE::Vector2{400, 40});
    LayoutRebuildRequest::RebuildLayoutNow(GroupRect());
    const std::vector<std::vector<float>> wide = Placements();
    const float expected[3][2] = {{10, 123.333f}, {138.333f, 123.333f}, {266.667f, 123.333f}};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(expected[i][0], wide[size_t(i)][0], 0.001f) << i;
        EXPECT_NEAR(expected[i][1], wide[size_t(i)][1], 0.001f) << i;
    }
}

TEST_F(LinearGroupTest, TheStartOffsetAlignsTheSurplusAndOtherStagesRebuildNothing)
{
    Ref<HorizontalLayoutGroup> group = Row(100);
    group->GetPadding()->set_right(20);
    group->SetChildAlignment(RE::TextAnchor::UpperRight);
    EXPECT_EQ(30.0f, group->GetStartOffset(0, 50));
    group->SetChildAlignment(RE::TextAnchor::MiddleCenter);
    EXPECT_EQ((std::vector<float>{0.5f, 0.5f}), (std::vector<float>{group->GetAlignmentOnAxis(0), group->GetAlignmentOnAxis(1)}));

    Ref<LayoutRebuildRequest> request = New<LayoutRebuildRequest>();
    request->m_Target = GroupRect();
    for (RebuildStage stage : {RebuildStage::BeforeLayout, RebuildStage::AfterLayout, RebuildStage::BeforeRender, RebuildStage::LateBeforeRender})
        request->Rebuild(stage);
    EXPECT_EQ(0.0f, group->PreferredWidth());
}

TEST_F(LayoutTest, AVerticalGroupStacksPreferredHeightsWithItsSpacingAndIgnoresIgnoredChildren)
{
    Ref<RE::GameObject> column = UIObject("Column", nullptr, {100, 200});
    Ref<VerticalLayoutGroup> group = column->AddComponent<VerticalLayoutGroup>();
    group->GetPadding()->set_top(3);
    group->GetPadding()->set_bottom(4);
    group->SetGap(5);
    for (int32_t i = 0; i < 4; ++i)
    {
        Ref<LayoutElement> element = UIObject("Row", column)->AddComponent<LayoutElement>();
        element->SetPreferredHeight(10);
        element->SetPreferredWidth(float(20 + i));
        element->SetIgnoreLayout(i == 3);
    }
    UIObject("Inactive", column)->SetActive(false);
    LayoutRebuildRequest::RebuildLayoutNow(Rect(column));
    EXPECT_EQ(3, group->RectChildren()->get_Count());
    EXPECT_EQ(47.0f, group->PreferredHeight());
    EXPECT_EQ(22.0f, group->PreferredWidth());
}
TEST_F(LinearGroupTest, AChangeMadeDuringTheLayoutPassIsAppliedOneFrameLater)
{
    TimeManager* time = NewObject<TimeManager>();
    time->ResetToDefaults();
    SetGameManagerByIndex(kManagerTimeManager, time);
    DelayedCallManager* delayed = NewObject<DelayedCallManager>();
    SetGameManagerByIndex(kManagerDelayedCallManager, delayed);
    auto nextFrame = [&] {
        time->Update();
        delayed->RunDueCalls(kRunDynamicFrameRate);
        RunFrame();
    };

    Ref<HorizontalLayoutGroup> row = Row(400);
    Ref<RE::GameObject> changerObject = UIObject("Changer", nullptr, {10, 10});
    Ref<GapChanger> changer = changerObject->AddComponent<GapChanger>();
    nextFrame();
    const float secondBefore = Placements()[1][0];
    changer->target = row;
    changer->gap = 25;
    LayoutRebuildRequest::RequestLayout(Rect(changerObject));
    RunFrame();
    EXPECT_EQ(25.0f, row->GetGap());
    EXPECT_EQ(secondBefore, Placements()[1][0]) << "not applied in the pass that asked";
    nextFrame();
    // Widths (400 - 20 - 50) / 3 = 110: the second child starts at 10 + 110 + 25.
    EXPECT_FLOAT_EQ(145.0f, Placements()[1][0]) << "nor lost";
}

// The rebuild reads each element's components once for its steps: a layout element that comes
// or goes during the horizontal drive still counts, or no longer counts, for the vertical steps.
TEST_F(LinearGroupTest, APartThatComesOrGoesDuringARebuildCountsForItsLaterSteps)
{
    Ref<HorizontalLayoutGroup> group = Row(400);
    Ref<RE::GameObject> row = static_cast<RE::GameObject*>(GetOrCreateManagedObject(m_Group));
    Ref<RE::GameObject> cell = static_cast<RE::GameObject*>(GetOrCreateManagedObject(m_Children[0]));
    Ref<PartChanger> changer = row->AddComponent<PartChanger>();
    LayoutRebuildRequest::RebuildLayoutNow(GroupRect());
    ASSERT_EQ(0.0f, group->MinHeight());

    changer->target = cell;
    changer->minHeight = 30;
    LayoutRebuildRequest::RebuildLayoutNow(GroupRect());
    EXPECT_EQ(30.0f, group->MinHeight()) << "the element added in the horizontal drive answers";

    Ref<RE::GameObject> otherCell = static_cast<RE::GameObject*>(GetOrCreateManagedObject(m_Children[1]));
    otherCell->GetComponent<LayoutElement>()->SetMinHeight(35);
    LayoutRebuildRequest::RebuildLayoutNow(GroupRect());
    ASSERT_EQ(35.0f, group->MinHeight());
    changer->target = otherCell;
    changer->destroy = true;
    LayoutRebuildRequest::RebuildLayoutNow(GroupRect());
    EXPECT_EQ(30.0f, group->MinHeight()) << "the element destroyed in the horizontal drive is not asked";
}

// A group asks a child's sizes when it measures and again when it places it; within one axis of
// a rebuild the child's answers are asked once, and its own step, or a new rebuild, asks again.
TEST_F(LinearGroupTest, AChildsSizesAreAskedOncePerAxisOfARebuild)
{
    Row(400);
    Ref<RE::GameObject> cell = static_cast<RE::GameObject*>(GetOrCreateManagedObject(m_Children[0]));
    Ref<SizeCounter> counter = cell->AddComponent<SizeCounter>();
    counter->widthQueries = counter->heightQueries = 0;
    LayoutRebuildRequest::RebuildLayoutNow(GroupRect());
    EXPECT_EQ(1, counter->widthQueries);
    EXPECT_EQ(1, counter->heightQueries);
    // Totals: minimum 140, preferred 290; the surplus of 110 goes a third to each child.
    EXPECT_NEAR(60 + 110.0f / 3, Placements()[0][1], 1e-3f);

    counter->width = 120;
    LayoutRebuildRequest::RebuildLayoutNow(GroupRect());
    EXPECT_EQ(2, counter->widthQueries);
    EXPECT_NEAR(120 + 50.0f / 3, Placements()[0][1], 1e-3f) << "the new rebuild asks again";
    EXPECT_EQ(120.0f, LayoutQuery::GetSizes(Rect(cell), 0).preferred);
    EXPECT_EQ(3, counter->widthQueries) << "outside a rebuild every query asks";
}

TEST_F(LinearGroupTest, AFitterIsDrivenBeforeTheGroupOnItsTransform)
{
    Row(100);
    Ref<ContentSizeFitter> fitter = static_cast<RE::GameObject*>(GetOrCreateManagedObject(m_Group))->AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFitMode(FitMode::FitPreferred);
    LayoutRebuildRequest::RebuildLayoutNow(GroupRect());
    EXPECT_EQ(330.0f, GroupRect()->get_rect().m_Width);
    EXPECT_EQ((std::vector<std::vector<float>>{{10, 100}, {115, 100}, {220, 100}}), Placements());
}

TEST_F(LayoutTest, AspectRatiosDeriveASideOrFitTheParent)
{
    Ref<RE::GameObject> parent = UIObject("Parent", nullptr, {400, 100});
    Ref<RE::GameObject> child = UIObject("Child", parent, {300, 10});
    Ref<AspectRatioFitter> fitter = child->AddComponent<AspectRatioFitter>();
    fitter->SetAspectRatio(2);
    fitter->SetAspectMode(AspectFitMode::WidthDrivesHeight);
    EXPECT_EQ(150.0f, Rect(child)->get_rect().m_Height);

    struct Case
    {
        AspectFitMode mode;
        RE::Vector2 sizeDelta;
    };
    for (const Case& c : {Case{AspectFitMode::FitInsideParent, {-200, 0}}, Case{AspectFitMode::CoverParent, {0, 100}}})
    {
        fitter->SetAspectMode(c.mode);
        const RE::Vector2 sizeDelta = Rect(child)->get_sizeDelta();
        EXPECT_EQ((std::vector<float>{c.sizeDelta.x, c.sizeDelta.y}), (std::vector<float>{sizeDelta.x, sizeDelta.y})) << int32_t(c.mode);
    }

    fitter->SetAspectRatio(0);
    const RE::Vector2 before = Rect(child)->get_sizeDelta();
    fitter->SetAspectMode(AspectFitMode::WidthDrivesHeight);
    const RE::Vector2 after = Rect(child)->get_sizeDelta();
    EXPECT_EQ((std::vector<float>{before.x, before.y}), (std::vector<float>{after.x, after.y}));
}
class GridTest : public LayoutTest
{
protected:
    Ref<GridLayoutGroup> Grid(RE::Vector2 size, int32_t children)
    {
        Ref<RE::GameObject> grid = UIObject("Grid", nullptr, size);
        m_Grid = static_cast<::GameObject*>(grid->GetNativePointer());
        Ref<GridLayoutGroup> group = grid->AddComponent<GridLayoutGroup>();
        group->SetCellSize(RE::Vector2{100, 50});
        m_Cells.clear();
        for (int32_t i = 0; i < children; ++i)
            m_Cells.push_back(static_cast<::GameObject*>(UIObject("Cell", grid)->GetNativePointer()));
        return group;
    }
    Ref<RE::RectTransform> GridRect() { return Rect(static_cast<RE::GameObject*>(GetOrCreateManagedObject(m_Grid))); }
    // Left and top insets of a cell.
    std::vector<float> CellAt(size_t i)
    {
        Ref<RE::RectTransform> rect = Rect(static_cast<RE::GameObject*>(GetOrCreateManagedObject(m_Cells[i])));
        const RE::Vector2 position = rect->get_anchoredPosition(), size = rect->get_sizeDelta(), pivot = rect->get_pivot();
        return {position.x - pivot.x * size.x, -position.y - (1 - pivot.y) * size.y};
    }
    ::GameObject* m_Grid = nullptr;
    std::vector<::GameObject*> m_Cells;
};

TEST_F(GridTest, FixedColumnsGiveWholeRowsAndTheCountIsAtLeastOne)
{
    struct Case
    {
        int32_t children;
        float height;
    };
    for (const Case& c : {Case{7, 150}, Case{6, 100}})
    {
        Ref<GridLayoutGroup> grid = Grid(RE::Vector2{300, 300}, c.children);
        grid->SetCountRule(1);
        grid->SetCountValue(3);
        LayoutRebuildRequest::RebuildLayoutNow(GridRect());
        EXPECT_EQ((std::vector<float>{300, 300, c.height}), (std::vector<float>{grid->MinWidth(), grid->PreferredWidth(), grid->PreferredHeight()}));
        grid->SetCountValue(0);
        EXPECT_EQ(1, grid->GetCountValue());
        grid->m_CountValue = -3;
        EXPECT_EQ(1, grid->GetCountValue());
    }
}

TEST_F(GridTest, AFlexibleGridFitsWholeCellsAndACornerReversesTheRuns)
{
    Grid(RE::Vector2{250, 100}, 3);
    LayoutRebuildRequest::RebuildLayoutNow(GridRect());
    EXPECT_EQ((std::vector<std::vector<float>>{{0, 0}, {100, 0}, {0, 50}}), (std::vector<std::vector<float>>{CellAt(0), CellAt(1), CellAt(2)}));

    Ref<GridLayoutGroup> grid = Grid(RE::Vector2{200, 100}, 3);
    grid->SetCountRule(1);
    grid->SetCountValue(2);
    grid->SetFirstCorner(3);
    LayoutRebuildRequest::RebuildLayoutNow(GridRect());
    EXPECT_EQ((std::vector<std::vector<float>>{{100, 50}, {0, 50}, {100, 0}}), (std::vector<std::vector<float>>{CellAt(0), CellAt(1), CellAt(2)}));

    // Cells of no width all fit on the first row; measuring counts one per row instead of dividing
    // by zero.
    grid->SetCountRule(0);
    grid->SetFirstCorner(0);
    grid->SetCellSize(RE::Vector2{0, 50});
    LayoutRebuildRequest::RebuildLayoutNow(GridRect());
    EXPECT_EQ(150.0f, grid->PreferredHeight());
    EXPECT_EQ((std::vector<std::vector<float>>{{0, 0}, {0, 0}, {0, 0}}), (std::vector<std::vector<float>>{CellAt(0), CellAt(1), CellAt(2)}));
}
} // namespace
} // namespace UIToolkitTests
