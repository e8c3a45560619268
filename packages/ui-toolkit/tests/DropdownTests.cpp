// Dropdowns over a 400 x 400 canvas: the caption and stored values, opening a list of rows cloned
// from the template, choosing a row, a list mirrored above when it would leave the canvas, an
// empty list, refused templates and a dropdown without a canvas.
#include <initializer_list>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "api/ui/Canvas.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/TimeManager.h"
#include "packages/ui-toolkit/core/Dropdown.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;
using StringList = System::Collections::Generic::List<System::String>;

class DropdownTest : public ToolkitSceneTest
{
protected:
    void SetUp() override
    {
        ToolkitSceneTest::SetUp();
        m_Time = NewObject<TimeManager>();
        m_Time->ResetToDefaults();
        SetGameManagerByIndex(kManagerTimeManager, m_Time);
        m_Delayed = NewObject<DelayedCallManager>();
        SetGameManagerByIndex(kManagerDelayedCallManager, m_Delayed);
        m_System = Object("Events", nullptr)->AddComponent<EventSystem>();
        m_Canvas = Object("Canvas", nullptr, {"RectTransform", "Canvas"});
        Rect(m_Canvas)->set_sizeDelta(RE::Vector2{400, 400});
    }
    Ref<RE::GameObject> Object(const char* name, const Ref<RE::GameObject>& parent, std::initializer_list<const char*> components = {"RectTransform"})
    {
        Ref<RE::GameObject> object = static_cast<RE::GameObject*>(GetOrCreateManagedObject(CreateGameObject(name, components)));
        if (parent.Get() != nullptr)
            object->get_transform()->SetParent(parent->get_transform(), false);
        return object;
    }
    static Ref<RE::RectTransform> Rect(const Ref<RE::GameObject>& object) { return object->GetComponent<RE::RectTransform>(); }
    static void Place(const Ref<RE::GameObject>& object, RE::Vector2 anchorMin, RE::Vector2 anchorMax, RE::Vector2 pivot, RE::Vector2 size)
    {
        Ref<RE::RectTransform> rect = Rect(object);
        rect->set_anchorMin(anchorMin);
        rect->set_anchorMax(anchorMax);
        rect->set_pivot(pivot);
        rect->set_sizeDelta(size);
        rect->set_anchoredPosition(RE::Vector2{0, 0});
    }
    // A 160 x 30 dropdown at y under a parent, its template a 150 high list hanging below it: a
    // content strip with one 20 high row toggle and its label.
    Ref<Dropdown> Make(const Ref<RE::GameObject>& parent, float y, bool toggleOnTemplate = false)
    {
        Ref<RE::GameObject> object = Object("Dropdown", parent);
        Place(object, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {160, 30});
        Rect(object)->set_anchoredPosition(RE::Vector2{0, y});
        Ref<RE::GameObject> caption = Object("Caption", object, {"RectTransform", "CanvasRenderer"});
        Ref<RE::GameObject> list = Object("Template", object);
        Place(list, {0, 0}, {1, 0}, {0.5f, 1}, {0, 150});
        Ref<RE::GameObject> content = Object("Content", list);
        Place(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 28});
        Ref<RE::GameObject> item = Object("Item", toggleOnTemplate ? list : content, {"RectTransform", "CanvasRenderer"});
        Place(item, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 20});
        Ref<RE::GameObject> label = Object("Label", item, {"RectTransform", "CanvasRenderer"});
        Ref<Dropdown> dropdown = object->AddComponent<Dropdown>();
        if (toggleOnTemplate)
            list->AddComponent<Toggle>();
        else
            item->AddComponent<Toggle>();
        dropdown->set_listTemplate(Rect(list));
        dropdown->set_captionText(caption->AddComponent<Text>());
        dropdown->set_itemText(label->AddComponent<Text>());
        list->SetActive(false);
        dropdown->get_valueChanged()->AddCallback(RE::Events::RederAction1<int32_t>::FromLambda([this](int32_t value) { m_Fired.push_back(value); }));
        return dropdown;
    }
    static void AddOptions(const Ref<Dropdown>& dropdown, std::vector<const char*> texts)
    {
        Ref<StringList> list = New<StringList>();
        for (const char* text : texts)
            list->Add(Str(text));
        dropdown->AddOptions(list);
    }
    void Click(const Ref<RE::GameObject>& target)
    {
        Ref<PointerEventRecord> pointer = New<PointerEventRecord>(m_System);
        pointer->button = PointerButton::Left;
        EventDispatch::Send(target, pointer, EventTriggerKind::PointerClick);
    }
    static std::string Caption(const Ref<Dropdown>& dropdown) { return dropdown->get_captionText()->GetText()->ToUtf8(); }
    static float ContentHeight(const Ref<Dropdown>& dropdown)
    {
        return Rect((*dropdown->Rows())[0]->get_transform()->get_parent()->get_gameObject())->get_rect().m_Height;
    }

    // Runs the due delayed calls: destructions and coroutine steps.
    void Frame(float dt)
    {
        ToolkitTesting::s_UnscaledDeltaTime = dt;
        ToolkitTesting::s_UnscaledTime += dt;
        m_Time->Update();
        m_Delayed->RunDueCalls(kRunDynamicFrameRate);
    }

    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Delayed = nullptr;
    Ref<EventSystem> m_System;
    Ref<RE::GameObject> m_Canvas;
    std::vector<int32_t> m_Fired;
};

TEST_F(DropdownTest, TheCaptionShowsTheClampedOptionAndOnlyANewValueWithOptionsFires)
{
    Ref<Dropdown> dropdown = Make(m_Canvas, 0);
    dropdown->value = 5; // as loaded from a scene
    AddOptions(dropdown, {"A", "B", "C"});
    EXPECT_EQ("C", Caption(dropdown));
    EXPECT_EQ(5, dropdown->get_value());

    dropdown->SetValue(7);
    EXPECT_EQ(2, dropdown->get_value());
    EXPECT_EQ(std::vector<int32_t>{2}, m_Fired);
    dropdown->SetValue(2);
    dropdown->ClearOptions();
    dropdown->SetValue(0);
    EXPECT_EQ(std::vector<int32_t>{2}, m_Fired) << "the current value, or any value without options, fires nothing";
    EXPECT_EQ("", Caption(dropdown));
}

TEST_F(DropdownTest, AClickedRowSetsItsValueOnceAndClosesTheListAndTheCurrentRowOnlyCloses)
{
    Ref<Dropdown> dropdown = Make(m_Canvas, 100);
    AddOptions(dropdown, {"A", "B", "C"});
    Click(dropdown->get_gameObject());
    ASSERT_TRUE(dropdown->IsListOpen());
    ASSERT_EQ(3, dropdown->Rows()->get_Count());
    EXPECT_EQ(30000, dropdown->OpenListObject()->GetComponent<RE::Canvas>()->get_sortingOrder());
    ASSERT_TRUE(IsAlive(dropdown->Blocker()));
    EXPECT_EQ(29999, dropdown->Blocker()->GetComponent<RE::Canvas>()->get_sortingOrder()) << "just below the list";
    EXPECT_EQ("Item 1: B", (*dropdown->Rows())[1]->get_gameObject()->get_name()->ToUtf8());
    EXPECT_FALSE(dropdown->get_listTemplate()->get_gameObject()->get_activeSelf());
    EXPECT_NEAR(20 * 3 + 8, ContentHeight(dropdown), 1e-3f) << "three rows and the 4 units of margin above and below the row";
    EXPECT_NEAR(68.0f, Rect(dropdown->OpenListObject())->get_rect().m_Height, 1e-3f) << "the list shrinks to its content";
    const float top = (*dropdown->Rows())[0]->get_transform()->get_localPosition().y;
    EXPECT_GT(top, (*dropdown->Rows())[2]->get_transform()->get_localPosition().y) << "the first option at the top";

    Click((*dropdown->Rows())[1]->get_gameObject());
    EXPECT_EQ(1, dropdown->get_value());
    EXPECT_EQ(std::vector<int32_t>{1}, m_Fired);
    EXPECT_FALSE(IsAlive(dropdown->Blocker())) << "closing";
    Click(dropdown->get_gameObject());
    EXPECT_EQ(3, dropdown->Rows()->get_Count()) << "a list still fading out is not opened again";

    for (int32_t frame = 0; frame < 5; ++frame)
        Frame(0.05f);
    EXPECT_FALSE(dropdown->IsListOpen()) << "gone after its 0.15 s fade";
    EXPECT_EQ(0, dropdown->Rows()->get_Count());
    Click(dropdown->get_gameObject());
    ASSERT_TRUE(dropdown->IsListOpen());
    Click((*dropdown->Rows())[1]->get_gameObject());
    EXPECT_EQ(std::vector<int32_t>{1}, m_Fired) << "the current row fires nothing";
    EXPECT_FALSE(IsAlive(dropdown->Blocker())) << "and closes";
    EXPECT_TRUE((*dropdown->Rows())[1]->get_toggle()->get_isOn());
}

TEST_F(DropdownTest, OpenRowsLinkUpAndDownToTheirNeighboursOnlyAndTheCurrentRowIsSelected)
{
    Ref<Dropdown> dropdown = Make(m_Canvas, 100);
    AddOptions(dropdown, {"A", "B", "C"});
    dropdown->SetValue(2);
    Click(dropdown->get_gameObject());
    ASSERT_EQ(3, dropdown->Rows()->get_Count());
    auto toggle = [&](int32_t i) { return (*dropdown->Rows())[i]->get_toggle(); };
    for (int32_t i = 0; i < 3; ++i)
    {
        const Navigation links = toggle(i)->get_navigation();
        EXPECT_EQ(NavigationMode::Explicit, links.m_Mode) << i;
        Selectable* up = links.m_SelectOnUp.Get();
        Selectable* down = links.m_SelectOnDown.Get();
        EXPECT_EQ(i > 0 ? static_cast<Selectable*>(toggle(i - 1).Get()) : nullptr, up) << "row " << i << " up";
        EXPECT_EQ(i < 2 ? static_cast<Selectable*>(toggle(i + 1).Get()) : nullptr, down) << "row " << i << " down";
        EXPECT_EQ(up, links.m_SelectOnLeft.Get()) << "left goes up";
        EXPECT_EQ(down, links.m_SelectOnRight.Get()) << "right goes down";
    }
    EXPECT_EQ(toggle(2)->get_gameObject().Get(), m_System->SelectedObject().Get()) << "the current option's row";
}

TEST_F(DropdownTest, AListThatWouldLeaveTheCanvasBottomOpensAboveAndNoOptionsGiveAnEmptyList)
{
    Ref<Dropdown> low = Make(m_Canvas, -150);
    AddOptions(low, {"A", "B", "C"});
    low->OpenList();
    ASSERT_TRUE(low->IsListOpen());
    Ref<RE::RectTransform> list = Rect(low->OpenListObject());
    EXPECT_EQ(0.0f, list->get_pivot().y) << "mirrored: it grows upwards";
    EXPECT_EQ(1.0f, list->get_anchorMin().y);

    Ref<Dropdown> empty = Make(m_Canvas, 100);
    empty->OpenList();
    ASSERT_TRUE(empty->IsListOpen());
    EXPECT_EQ(0, empty->Rows()->get_Count());
    Ref<RE::GameObject> content = empty->OpenListObject()->get_transform()->GetChild(0)->get_gameObject();
    EXPECT_NEAR(8.0f, Rect(content)->get_rect().m_Height, 1e-3f) << "offsetMin.y - offsetMax.y";
}

TEST_F(DropdownTest, ARowToggleOnTheTemplateItselfOrNoCanvasAboveKeepsTheListClosed)
{
    Ref<Dropdown> refused = Make(m_Canvas, 0, true);
    AddOptions(refused, {"A"});
    {
        LogCapture log;
        refused->OpenList();
        EXPECT_EQ(1u, log.Count());
    }
    EXPECT_FALSE(refused->IsListOpen());
    EXPECT_FALSE(refused->get_listTemplate()->get_gameObject()->get_activeSelf());

    Ref<Dropdown> homeless = Make(Object("Loose", nullptr), 0);
    AddOptions(homeless, {"A"});
    homeless->OpenList();
    EXPECT_FALSE(homeless->IsListOpen());
}

TEST_F(DropdownTest, ATemplateSwappedInAfterAnOpeningIsPreparedBeforeTheNextOne)
{
    Ref<Dropdown> dropdown = Make(m_Canvas, 100);
    AddOptions(dropdown, {"A", "B"});
    dropdown->OpenList();
    dropdown->CloseList();
    for (int32_t frame = 0; frame < 5; ++frame)
        Frame(0.05f);
    ASSERT_FALSE(dropdown->IsListOpen());

    Ref<Dropdown> donor = Make(m_Canvas, -100);
    dropdown->set_listTemplate(donor->get_listTemplate());
    dropdown->set_itemText(donor->get_itemText());
    dropdown->OpenList();
    ASSERT_TRUE(dropdown->IsListOpen());
    EXPECT_EQ(2, dropdown->Rows()->get_Count());
    EXPECT_EQ("B", (*dropdown->Rows())[1]->get_text()->GetText()->ToUtf8()) << "rows cloned from the new template";
}
} // namespace
} // namespace UIToolkitTests
