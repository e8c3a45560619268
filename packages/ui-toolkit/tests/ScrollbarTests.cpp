// Scrollbars: stepped values and their rounding, which sets notify, key steps, the handle's
// anchors and reversed bars.
#include <tuple>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/TimeManager.h"
#include "packages/ui-toolkit/core/Scrollbar.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;

class ScrollbarTest : public ToolkitSceneTest
{
protected:
    void SetUp() override
    {
        ToolkitSceneTest::SetUp();
        s_Heard.clear();
        m_System = Object("Events")->AddComponent<EventSystem>();
    }
    Ref<RE::GameObject> Object(const char* name, const Ref<RE::GameObject>& parent = nullptr)
    {
        Ref<RE::GameObject> object = static_cast<RE::GameObject*>(GetOrCreateManagedObject(CreateGameObject(name, {"RectTransform"})));
        if (parent.Get() != nullptr)
            object->get_transform()->SetParent(parent->get_transform(), false);
        return object;
    }
    Ref<Scrollbar> MakeBar()
    {
        Ref<RE::GameObject> root = Object("Bar");
        Ref<RE::GameObject> area = Object("Sliding Area", root);
        Ref<Scrollbar> bar = root->AddComponent<Scrollbar>();
        bar->set_handleRect(Object("Handle", area)->GetComponent<RE::RectTransform>());
        bar->get_onValueChanged()->AddCallback(RE::Events::RederAction1<float>::FromLambda([](float value) { s_Heard.push_back(value); }));
        return bar;
    }
    void Move(const Ref<Scrollbar>& bar, NavDirection direction)
    {
        Ref<AxisEventRecord> move = New<AxisEventRecord>(m_System);
        move->moveDirection = direction;
        EventDispatch::Send(bar->get_gameObject(), move, EventTriggerKind::Move);
    }
    static inline std::vector<float> s_Heard;
    Ref<EventSystem> m_System;
};

TEST_F(ScrollbarTest, SteppedValuesRoundHalfToEvenAndASetWithinAStepStillNotifies)
{
    const std::vector<std::tuple<int32_t, float, float>> readings = {{3, 0.3f, 0.5f}, {5, 0.125f, 0}, {5, 0.375f, 0.5f}, {1, 0.37f, 0.37f}, {0, 0.37f, 0.37f}};
    for (const auto& [steps, raw, reads] : readings)
    {
        Ref<Scrollbar> bar = MakeBar();
        bar->Set(raw, false);
        bar->set_numberOfSteps(steps);
        EXPECT_FLOAT_EQ(reads, bar->get_value()) << steps << " steps, raw " << raw;
        EXPECT_FLOAT_EQ(steps > 1 ? 1.0f / float(steps - 1) : 0.1f, bar->StepSize());
    }

    Ref<Scrollbar> bar = MakeBar();
    bar->Set(0.3f, false);
    bar->set_numberOfSteps(3);
    s_Heard.clear();
    bar->set_value(0.26f);
    EXPECT_EQ((std::vector<float>{0.5f}), s_Heard) << "the old raw 0.3 differs from the stepped 0.5";
    bar->set_enabled(false);
    bar->set_enabled(true);
    EXPECT_EQ(1u, s_Heard.size()) << "enabling never notifies";
}

TEST_F(ScrollbarTest, TheHandleCoversItsShareAtTheValueAndAReversedBarMovesTheOtherWay)
{
    Ref<Scrollbar> bar = MakeBar();
    bar->set_value(0.5f);
    EXPECT_FLOAT_EQ(0.4f, bar->get_handleRect()->get_anchorMin().x);
    EXPECT_FLOAT_EQ(0.6f, bar->get_handleRect()->get_anchorMax().x);
    EXPECT_EQ(0.0f, bar->get_handleRect()->get_anchorMin().y);

    bar->set_direction(BarDirection::RightToLeft);
    bar->set_value(0.25f);
    EXPECT_FLOAT_EQ(0.6f, bar->get_handleRect()->get_anchorMin().x);
    EXPECT_FLOAT_EQ(0.8f, bar->get_handleRect()->get_anchorMax().x);
    Move(bar, NavDirection::Left);
    EXPECT_FLOAT_EQ(0.35f, bar->get_value());
    Move(bar, NavDirection::Up);
    EXPECT_FLOAT_EQ(0.35f, bar->get_value()) << "a move across the bar navigates";
}

TEST_F(ScrollbarTest, AHeldTrackPressPagesAtOnceThenOnceAFrameUntilTheHandleCoversIt)
{
    TimeManager* time = NewObject<TimeManager>();
    time->ResetToDefaults();
    SetGameManagerByIndex(kManagerTimeManager, time);
    DelayedCallManager* delayed = NewObject<DelayedCallManager>();
    SetGameManagerByIndex(kManagerDelayedCallManager, delayed);
    // A 200 x 20 track about the origin, seen without a camera; the handle is a fifth of it.
    Ref<Scrollbar> bar = MakeBar();
    bar->get_gameObject()->GetComponent<RE::RectTransform>()->set_sizeDelta(RE::Vector2{200, 20});
    Ref<RE::RectTransform> area = bar->get_handleRect()->get_parent()->get_gameObject()->GetComponent<RE::RectTransform>();
    area->set_anchorMin(RE::Vector2{0, 0});
    area->set_anchorMax(RE::Vector2{1, 1});
    area->set_sizeDelta(RE::Vector2{0, 0});
    bar->get_handleRect()->set_sizeDelta(RE::Vector2{0, 0});
    Ref<PointerEventRecord> pointer = New<PointerEventRecord>(m_System);
    pointer->position = pointer->pointerPressRaycast.screenPosition = RE::Vector2{60, 0};
    EventDispatch::Send(bar->get_gameObject(), pointer, EventTriggerKind::PointerDown);
    EXPECT_FLOAT_EQ(0.2f, bar->get_value()) << "one page at once";
    std::vector<float> values;
    for (int32_t frame = 0; frame < 6; ++frame)
    {
        time->Update();
        delayed->RunDueCalls(kEndOfFrame);
        values.push_back(bar->get_value());
    }
    // The handle spans 160 x value - 100 to that + 40: at 0.8 (28 to 68) it covers the press at 60.
    EXPECT_NEAR(0.8f, values.back(), 1e-5f);
    EXPECT_NEAR(0.4f, values[0], 1e-5f);
    EventDispatch::Send(bar->get_gameObject(), pointer, EventTriggerKind::PointerUp);
    time->Update();
    delayed->RunDueCalls(kEndOfFrame);
    EXPECT_NEAR(0.8f, bar->get_value(), 1e-5f);
}
} // namespace
} // namespace UIToolkitTests
