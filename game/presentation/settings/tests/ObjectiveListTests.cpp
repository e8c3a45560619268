// The objective list on the toolkit's real images and texts: the row of objective i + 1, its tint
// by the thresholds reached and its formatted text.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/presentation/settings/ListedObjective.h"
#include "game/presentation/settings/ObjectiveListPanel.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Text.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace
{
namespace RE = RederEngine;

template<class T>
Ref<T> Part(const char* name)
{
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str(name));
    owner->AddComponent<RE::RectTransform>();
    return owner->AddComponent<T>();
}

Ref<ListedObjective> Objective(int32_t key, float value, float target, float extra)
{
    Ref<ListedObjective> made = New<ListedObjective>();
    made->key = key;
    made->value = value;
    made->target = target;
    made->extra = extra;
    return made;
}

TEST(ObjectiveListTest, RowsShowTheObjectivesAfterTheFirstTintedByTheirThresholds)
{
    ToolkitTesting::StartToolkitRuntime(kGameAssembly);
    ToolkitTesting::ToolkitWorld world;
    world.Open(kGameAssembly.fileName);

    Ref<ObjectiveDefinitions> store = RE::ScriptableObject::CreateInstanceGeneric<ObjectiveDefinitions>();
    store->definitions = System::Array<ObjectiveDefinition>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        Ref<ObjectiveDefinition> definition = New<ObjectiveDefinition>();
        definition->key = i + 1;
        definition->enabled = i == 0;
        definition->firstThreshold = 5.0f;
        definition->secondThreshold = 10.0f;
        definition->format = Str("{0} of {1} ({2})");
        (*store->definitions)[i] = definition;
    }
    Ref<ObjectiveListPanel::ObjectiveList> list = New<ObjectiveListPanel::ObjectiveList>();
    list->Add(Objective(1, 99.0f, 0.0f, 0.0f)); // not listed
    list->Add(Objective(1, 10.0f, 12.0f, 3.0f));
    list->Add(Objective(1, 5.0f, 12.0f, 0.0f));
    list->Add(Objective(2, 7.0f, 12.0f, 0.0f));
    list->Add(Objective(1, 4.0f, 12.0f, 0.0f));
    list->Add(Objective(9, 50.0f, 12.0f, 0.0f)); // no definition: logged, an empty row

    Ref<ObjectiveListPanel> panel = Part<ObjectiveListPanel>("panel");
    constexpr int32_t kRows = 6;
    panel->rows = System::Array<ObjectiveListRow>::New(kRows);
    for (int32_t i = 0; i < kRows; ++i)
    {
        (*panel->rows)[i] = New<ObjectiveListRow>();
        (*panel->rows)[i]->image = Part<RE::UI::Image>("icon");
        (*panel->rows)[i]->text = Part<RE::UI::Text>("text");
    }
    panel->get_gameObject()->SetActive(false);
    panel->Show(true, list, store);
    EXPECT_TRUE(panel->get_gameObject()->get_activeSelf());

    struct Case
    {
        float g, a; // red is (1, 0, 0, 1)
        const char* text;
    };
    const Case cases[kRows] = {
        {0.0f, 1.0f, "10 of 12 (3)"}, // the second threshold: red
        {1.0f, 1.0f, "5 of 12 (0)"},  // the first threshold of an enabled definition
        {1.0f, 0.0f, "7 of 12 (0)"},  // a disabled definition shows no first threshold
        {1.0f, 0.0f, "4 of 12 (0)"},  // below both
        {1.0f, 0.0f, ""},             // no definition
        {1.0f, 0.0f, ""},             // past the list
    };
    for (int32_t i = 0; i < kRows; ++i)
    {
        const RE::Color tint = (*panel->rows)[i]->image->GetColor();
        EXPECT_EQ(tint.g, cases[i].g) << "row " << i;
        EXPECT_EQ(tint.a, cases[i].a) << "row " << i;
        EXPECT_EQ((*panel->rows)[i]->text->GetText()->ToUtf8(), cases[i].text) << "row " << i;
    }

    panel->Show(false, nullptr, nullptr);
    EXPECT_FALSE(panel->get_gameObject()->get_activeSelf());
    world.Close();
}
} // namespace
