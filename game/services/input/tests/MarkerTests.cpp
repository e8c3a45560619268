// The screen-space markers over the UI toolkit's graphics, in the toolkit's engine world.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/services/input/PointerFollower.h"
#include "game/services/input/PopupMarkers.h"
#include "game/services/input/UIJoystick.h"
#include "game/services/input/UiMarkerPool.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/events/PointerEventRecord.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace
{
namespace RE = RederEngine;

class MarkerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ToolkitTesting::StartToolkitRuntime(kGameAssembly);
        m_World.Open(kGameAssembly.fileName);
    }
    void TearDown() override { m_World.Close(); }
    static Ref<RE::UI::Image> MakeImage(const char* name)
    {
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str(name));
        owner->AddComponent<RE::RectTransform>();
        return owner->AddComponent<RE::UI::Image>();
    }
    static void Advance(float seconds)
    {
        ToolkitTesting::s_UnscaledDeltaTime = seconds;
        ToolkitTesting::s_UnscaledTime += seconds;
    }
    ToolkitTesting::ToolkitWorld m_World;
};

TEST_F(MarkerTest, AReleasedMarkerIsReusedHiddenUntilShownAndKeepsTheTemplatesScale)
{
    Ref<RE::UI::Image> markerTemplate = MakeImage("Template");
    markerTemplate->GetRectTransform()->set_localScale({2.0f, 3.0f, 1.0f});
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("Pool"));
    owner->SetActive(false);
    Ref<RE::RectTransform> container = owner->AddComponent<RE::RectTransform>();
    container->set_localScale({5.0f, 5.0f, 1.0f});
    Ref<UiMarkerPool> pool = owner->AddComponent<UiMarkerPool>();
    pool->markerTemplate = markerTemplate;
    owner->SetActive(true);
    EXPECT_FALSE(markerTemplate->get_gameObject()->get_activeSelf()) << "the template hides when the pool awakes";
    markerTemplate->GetRectTransform()->set_localScale({9.0f, 9.0f, 1.0f});

    pool->Show(10.0f, 20.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_EQ(pool->shown->get_Count(), 1);
    Ref<RE::UI::Graphic> first = pool->shown->get_Item(0);
    EXPECT_TRUE(first->get_gameObject()->get_activeSelf());
    EXPECT_EQ(first->GetRectTransform()->get_parent().Get(), container.Get());
    EXPECT_EQ(first->GetRectTransform()->get_localPosition().y, 20.0f);
    EXPECT_EQ(first->GetRectTransform()->get_localScale().y, 3.0f) << "the scale of the template when the pool awoke";
    EXPECT_EQ(first->GetColor().g, 0.0f);

    pool->ReleaseAll();
    EXPECT_FALSE(first->get_gameObject()->get_activeSelf());
    EXPECT_EQ(pool->shown->get_Count(), 0);
    pool->Show(1.0f, 2.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(pool->shown->get_Item(0).Get(), first.Get()) << "no second copy";
    EXPECT_EQ(first->GetColor().g, 1.0f);
    pool->Show(3.0f, 4.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_NE(pool->shown->get_Item(1).Get(), first.Get());
}

TEST_F(MarkerTest, APopupMarkerPeaksAtTwoTenthsOfASecondAndIsGoneAtFourTenths)
{
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("Popups"));
    owner->SetActive(false);
    Ref<PopupMarkers> popups = owner->AddComponent<PopupMarkers>();
    popups->markers = System::Array<PopupMarker>::New(PopupMarkers::kKindCount);
    for (int32_t kind = 0; kind < PopupMarkers::kKindCount; ++kind)
    {
        Ref<PopupMarker> marker = New<PopupMarker>();
        marker->kind = kind;
        marker->graphic = MakeImage("Marker");
        marker->transform = marker->graphic->get_transform();
        (*popups->markers)[kind] = marker;
    }
    owner->SetActive(true);
    Ref<PopupMarker> bonus = (*popups->markers)[PopupMarkers::kBonus];
    EXPECT_FALSE(bonus->transform->get_gameObject()->get_activeSelf());

    popups->Show(PopupMarkers::kBonus, 5.0f, 6.0f, 1.0f, 0.0f);
    EXPECT_TRUE(bonus->transform->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(popups->get_enabled());
    Advance(0.2f);
    popups->Update();
    EXPECT_NEAR(bonus->graphic->GetColor().a, 1.0f, 1e-5f);
    EXPECT_NEAR(bonus->transform->get_localPosition().x, 5.0f + 0.2f * 250.0f, 1e-3f) << "drifts by the unscaled frame time";
    Advance(0.2f);
    popups->Update();
    EXPECT_NEAR(bonus->graphic->GetColor().a, 0.0f, 1e-5f);
    EXPECT_FALSE(bonus->transform->get_gameObject()->get_activeSelf());
    popups->Update();
    EXPECT_FALSE(popups->get_enabled()) << "nothing left to play";
    EXPECT_THROW(popups->Show(PopupMarkers::kKindCount, 0, 0, 1, 0), ThrownException);

    // An edit sizes the markers to the kinds: kept markers stay, missing ones are made.
    popups->markers = System::Array<PopupMarker>::New(3);
    (*popups->markers)[0] = bonus;
    popups->OnValidate();
    ASSERT_EQ(popups->markers->get_Length(), PopupMarkers::kKindCount);
    EXPECT_EQ((*popups->markers)[0].Get(), bonus.Get());
    EXPECT_EQ(bonus->kind, 0);
    ASSERT_NE((*popups->markers)[1].Get(), nullptr);
    EXPECT_EQ((*popups->markers)[1]->kind, 1);
}
TEST_F(MarkerTest, APressMovesTheFollowerToThePointInTheRectangle)
{
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("Area"));
    owner->SetActive(false);
    Ref<RE::RectTransform> area = owner->AddComponent<RE::RectTransform>();
    area->set_position({100.0f, 50.0f, 0.0f});
    Ref<PointerFollower> pointer = owner->AddComponent<PointerFollower>();
    Ref<RE::GameObject> dot = New<RE::GameObject>(Str("Dot"));
    dot->get_transform()->SetParent(area, false);
    pointer->follower = dot->get_transform();
    owner->SetActive(true);
    ASSERT_EQ(pointer->rectTransform.Get(), area.Get());

    Ref<RE::UI::PointerEventRecord> press = New<RE::UI::PointerEventRecord>(nullptr);
    press->position = {130.0f, 70.0f};
    pointer->HandlePointerDown(press);
    EXPECT_NEAR(dot->get_transform()->get_localPosition().x, 30.0f, 1e-4f);
    EXPECT_NEAR(dot->get_transform()->get_localPosition().y, 20.0f, 1e-4f);
    EXPECT_EQ(dot->get_transform()->get_localPosition().z, 0.0f);
}
TEST_F(MarkerTest, TheJoystickReadsThePressAndDragsOfTheEventSystemInItsRectangle)
{
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("Stick"));
    Ref<RE::RectTransform> area = owner->AddComponent<RE::RectTransform>();
    area->set_position({100.0f, 50.0f, 0.0f});
    area->set_sizeDelta({200.0f, 100.0f});
    Ref<UIJoystick> stick = owner->AddComponent<UIJoystick>();
    Ref<RE::UI::PointerEventRecord> pointer = New<RE::UI::PointerEventRecord>(nullptr);
    pointer->position = {150.0f, 50.0f}; // half way to the right edge
    stick->HandleDrag(pointer);
    EXPECT_FALSE(stick->get_IsDragging()) << "a drag without a press does nothing";
    stick->HandlePointerDown(pointer);
    EXPECT_TRUE(stick->get_IsDragging());
    EXPECT_EQ(stick->GetOutput().x, 0.0f) << "the press alone moves nothing";
    stick->HandleDrag(pointer);
    EXPECT_NEAR(stick->GetOutput().x, 0.5f, 1e-5f);
    pointer->position = {100.0f, 100.0f}; // the top edge
    stick->HandleDrag(pointer);
    EXPECT_EQ(stick->get_LastPointer().x, 100.0f);
    EXPECT_EQ(stick->get_LastPointer().y, 100.0f);
    EXPECT_EQ(stick->get_LastPointer().camera.Get(), nullptr) << "a press without a camera";
    EXPECT_NEAR(stick->GetOutput().y, 1.0f, 1e-5f);
    EXPECT_NEAR(stick->GetOutput().x, 0.0f, 1e-5f);
    stick->HandlePointerUp(pointer);
    EXPECT_EQ(stick->GetOutput().y, 0.0f);
    EXPECT_FALSE(stick->get_IsDragging());
    pointer->position = {0.0f, 0.0f};
    stick->HandleDrag(pointer);
    EXPECT_EQ(stick->get_LastPointer().x, 100.0f) << "a drag after the release is not used";
}
} // namespace

int main(int argc, char** argv)
{
    ToolkitTesting::StartToolkitEngine();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    ToolkitTesting::StopToolkitEngine();
    return result;
}
