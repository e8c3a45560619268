// A fixed column of 500 varied rows rebuilt at once: every row's and every row child's placement
// matches the recorded one, so a faster layout path cannot drift from the measured answers. And
// queued rebuilds, which go only into what changed, place everything as a whole rebuild does.
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/LayoutElement.h"
#include "packages/ui-toolkit/core/LayoutRebuildRequest.h"
#include "packages/ui-toolkit/core/LayoutRoles.h"
#include "packages/ui-toolkit/core/LinearLayoutGroup.h"
#include "packages/ui-toolkit/core/Text.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;

struct Placement
{
    float x, y, width, height;
};

const Placement kColumnPlacements[] = {
#include "packages/ui-toolkit/tests/ColumnPlacements.inc"
};

class LayoutColumnTest : public ToolkitSceneTest
{
protected:
    Ref<RE::GameObject> UIObject(const char* name, const Ref<RE::GameObject>& parent)
    {
        ::GameObject* native = CreateGameObject(name, {"RectTransform", "CanvasRenderer"});
        if (parent.Get() != nullptr)
            native->GetTransform()->SetParent(static_cast<::GameObject*>(parent->GetNativePointer())->GetTransform(), false);
        return static_cast<RE::GameObject*>(GetOrCreateManagedObject(native));
    }

    // Rows differ in element sizes, priorities, flexible shares, disabled and ignored parts.
    Ref<RE::GameObject> BuildColumn()
    {
        Ref<RE::Font> font = CellFont(10);
        Ref<RE::GameObject> column = UIObject("Column", nullptr);
        column->GetComponent<RE::RectTransform>()->set_sizeDelta(RE::Vector2{400, 30000});
        Ref<VerticalLayoutGroup> group = column->AddComponent<VerticalLayoutGroup>();
        group->SetGap(2);
        group->SetControlWidth(true);
        group->GetPadding()->set_top(5);
        for (int32_t i = 0; i < 500; ++i)
        {
            Ref<RE::GameObject> row = UIObject("Row", column);
            Ref<LayoutElement> element = row->AddComponent<LayoutElement>();
            element->SetMinHeight(20.0f + float(i % 7) * 3);
            element->SetPreferredWidth(300.0f + float(i % 5) * 20);
            if (i % 11 == 0)
                element->SetFlexibleWidth(1);
            if (i % 13 == 0)
                element->set_enabled(false);
            if (i % 9 == 0)
            {
                Ref<LayoutElement> urgent = row->AddComponent<LayoutElement>();
                urgent->SetLayoutPriority(2);
                urgent->SetMinHeight(44);
            }
            Ref<HorizontalLayoutGroup> rowGroup = row->AddComponent<HorizontalLayoutGroup>();
            rowGroup->SetGap(float(i % 4));
            rowGroup->SetControlWidth(i % 3 != 0);
            rowGroup->SetControlHeight(i % 2 == 0);
            rowGroup->GetPadding()->set_left(i % 6);

            Ref<Text> label = UIObject("Label", row)->AddComponent<Text>();
            label->SetFont(font);
            label->SetText(Str(std::string(size_t(1 + i % 12), 'a').c_str()));
            Ref<RE::GameObject> icon = UIObject("Icon", row);
            icon->AddComponent<Image>();
            if (i % 4 == 1)
            {
                Ref<LayoutElement> iconSize = icon->AddComponent<LayoutElement>();
                iconSize->SetPreferredWidth(16.0f + float(i % 3) * 8);
                iconSize->SetPreferredHeight(16);
                iconSize->SetIgnoreLayout(i % 17 == 0);
            }
        }
        return column;
    }

    static Placement PlacementOf(const Ref<RE::Transform>& transform)
    {
        Ref<RE::RectTransform> rect = Cast<RE::RectTransform>(transform);
        const RE::Vector2 position = rect->get_anchoredPosition(), size = rect->get_sizeDelta();
        return {position.x, position.y, size.x, size.y};
    }

    // Every row's and row child's placement, in order.
    static std::vector<Placement> PlacementsOf(const Ref<RE::RectTransform>& column)
    {
        std::vector<Placement> placed;
        for (int32_t i = 0; i < column->get_childCount(); ++i)
        {
            Ref<RE::Transform> row = column->GetChild(i);
            for (int32_t j = -1; j < row->get_childCount(); ++j)
                placed.push_back(PlacementOf(j < 0 ? row : row->GetChild(j)));
        }
        return placed;
    }
    static Ref<RE::GameObject> Row(const Ref<RE::RectTransform>& column, int32_t i) { return column->GetChild(i)->get_gameObject(); }
    static Ref<RE::GameObject> RowChild(const Ref<RE::RectTransform>& column, int32_t i, int32_t j)
    {
        return column->GetChild(i)->GetChild(j)->get_gameObject();
    }
};

TEST_F(LayoutColumnTest, EveryRowAndRowChildIsPlacedAsRecorded)
{
    Ref<RE::RectTransform> column = BuildColumn()->GetComponent<RE::RectTransform>();
    LayoutRebuildRequest::RebuildLayoutNow(column);
    ASSERT_EQ(500, column->get_childCount());
    std::vector<Placement> placed;
    for (int32_t i = 0; i < column->get_childCount(); ++i)
    {
        Ref<RE::Transform> row = column->GetChild(i);
        ASSERT_EQ(2, row->get_childCount());
        for (int32_t j = -1; j < row->get_childCount(); ++j)
            placed.push_back(PlacementOf(j < 0 ? row : row->GetChild(j)));
    }
    if (getenv("REDER_DUMP_PLACEMENTS"))
        for (const Placement& p : placed)
            printf("{%.9g, %.9g, %.9g, %.9g},\n", p.x, p.y, p.width, p.height);
    ASSERT_EQ(std::size(kColumnPlacements), placed.size());
    for (size_t k = 0; k < placed.size(); ++k)
    {
        const Placement& recorded = kColumnPlacements[k];
        const char* part = k % 3 == 0 ? "row" : k % 3 == 1 ? "label" : "icon";
        EXPECT_FLOAT_EQ(recorded.x, placed[k].x) << part << " of row " << k / 3;
        EXPECT_FLOAT_EQ(recorded.y, placed[k].y) << part << " of row " << k / 3;
        EXPECT_FLOAT_EQ(recorded.width, placed[k].width) << part << " of row " << k / 3;
        EXPECT_FLOAT_EQ(recorded.height, placed[k].height) << part << " of row " << k / 3;
    }
}

// Each change, or none, is followed by a request for the first row and a frame, whose queued
// rebuild goes only into what changed when it can; a whole rebuild after it must move nothing.
TEST_F(LayoutColumnTest, QueuedRebuildsAfterChangesPlaceAsAWholeRebuildDoes)
{
    Ref<RE::RectTransform> column = BuildColumn()->GetComponent<RE::RectTransform>();
    LayoutRebuildRequest::RebuildLayoutNow(column);
    // The graphics that rebuild moved ask for layout in the next frame.
    RE::Canvas::SendWillRenderCanvases();
    const struct
    {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"requests without a change", [&] { for (int32_t i = 0; i < 500; i += 50) LayoutRebuildRequest::RequestLayout(Cast<RE::RectTransform>(column->GetChild(i))); }},
        {"a row's preferred width", [&] { Row(column, 7)->GetComponent<LayoutElement>()->SetPreferredWidth(333); }},
        {"a label's text", [&] { RowChild(column, 12, 0)->GetComponent<Text>()->SetText(Str("a much longer label than before")); }},
        {"a row group's gap", [&] { Row(column, 20)->GetComponent<HorizontalLayoutGroup>()->SetGap(9); }},
        {"a row's minimum height", [&] { Row(column, 100)->GetComponent<LayoutElement>()->SetMinHeight(70); }},
        {"an icon's preferred size", [&] { RowChild(column, 1, 1)->GetComponent<LayoutElement>()->SetPreferredWidth(50); }},
        {"the column's gap", [&] { column->get_gameObject()->GetComponent<VerticalLayoutGroup>()->SetGap(5); }},
        {"a row group's padding", [&] { Row(column, 30)->GetComponent<HorizontalLayoutGroup>()->GetPadding()->set_left(17); }},
        {"a label's size by hand in a row not controlling widths",
         [&] { Cast<RE::RectTransform>(column->GetChild(9)->GetChild(0))->set_sizeDelta(RE::Vector2{77, 5}); }},
        {"a disabled row element", [&] { Row(column, 40)->GetComponent<LayoutElement>()->set_enabled(false); }},
        {"a row's text font size", [&] { RowChild(column, 60, 0)->GetComponent<Text>()->SetFontSize(20); }},
        {"requests without a change again", [&] { for (int32_t i = 5; i < 500; i += 45) LayoutRebuildRequest::RequestLayout(Cast<RE::RectTransform>(column->GetChild(i))); }},
    };
    for (const auto& change : changes)
    {
        const uint64_t entered = LayoutVisits::EnteredCount();
        change.apply();
        LayoutRebuildRequest::RequestLayout(Cast<RE::RectTransform>(column->GetChild(0)));
        RE::Canvas::SendWillRenderCanvases();
        const uint64_t enteredByFrame = LayoutVisits::EnteredCount() - entered;
        const std::vector<Placement> queued = PlacementsOf(column);
        LayoutRebuildRequest::RebuildLayoutNow(column);
        const std::vector<Placement> whole = PlacementsOf(column);
        ASSERT_EQ(queued.size(), whole.size()) << change.change;
        for (size_t k = 0; k < whole.size(); ++k)
        {
            EXPECT_EQ(whole[k].x, queued[k].x) << change.change << ", placement " << k;
            EXPECT_EQ(whole[k].y, queued[k].y) << change.change << ", placement " << k;
            EXPECT_EQ(whole[k].width, queued[k].width) << change.change << ", placement " << k;
            EXPECT_EQ(whole[k].height, queued[k].height) << change.change << ", placement " << k;
        }
        // Requests that change nothing go into the column and the requested rows only.
        if (std::string(change.change).rfind("requests without a change", 0) == 0)
        {
            EXPECT_LT(enteredByFrame, 200u) << change.change;
        }
    }
}
} // namespace
} // namespace UIToolkitTests
