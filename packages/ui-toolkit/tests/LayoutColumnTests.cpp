// A fixed column of 500 varied rows rebuilt at once: every row's and every row child's placement
// matches the recorded one, so a faster layout path cannot drift from the measured answers.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/LayoutElement.h"
#include "packages/ui-toolkit/core/LayoutRebuildRequest.h"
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
} // namespace
} // namespace UIToolkitTests
