// Sliders: clamping and rounding of set values and when they notify, range changes, step moves
// in either direction, and where the handle's anchors go.
#include <tuple>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "packages/ui-toolkit/core/Slider.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;

class SliderTest : public ToolkitSceneTest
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
    // A slider with a handle inside a handle area.
    Ref<Slider> MakeSlider(float min, float max, bool whole = false)
    {
        Ref<RE::GameObject> root = Object("Slider");
        Ref<RE::GameObject> area = Object("Handle Area", root);
        Ref<RE::GameObject> handle = Object("Handle", area);
        Ref<Slider> slider = root->AddComponent<Slider>();
        slider->set_handleRect(handle->GetComponent<RE::RectTransform>());
        slider->set_minValue(min);
        slider->set_maxValue(max);
        slider->set_wholeNumbers(whole);
        slider->get_onValueChanged()->AddCallback(RE::Events::RederAction1<float>::FromLambda([](float value) { s_Heard.push_back(value); }));
        return slider;
    }
    void Move(const Ref<Slider>& slider, NavDirection direction)
    {
        Ref<AxisEventRecord> move = New<AxisEventRecord>(m_System);
        move->moveDirection = direction;
        EventDispatch::Send(slider->get_gameObject(), move, EventTriggerKind::Move);
    }
    static inline std::vector<float> s_Heard;
    Ref<EventSystem> m_System;
};

TEST_F(SliderTest, SetValuesAreClampedThenRoundedAndOnlyAChangeNotifies)
{
    Ref<Slider> slider = MakeSlider(0, 1);
    slider->set_value(1.7f);
    slider->set_value(1);
    EXPECT_EQ(1.0f, slider->get_value());
    EXPECT_EQ((std::vector<float>{1}), s_Heard);

    const std::vector<std::tuple<float, float, float, float>> whole = {{0, 10, 2.5f, 2}, {0, 10, 3.5f, 4}, {0.5f, 1.5f, 0.5f, 0}};
    for (const auto& [min, max, set, stored] : whole)
    {
        Ref<Slider> rounded = MakeSlider(min, max, true);
        rounded->set_value(set);
        EXPECT_EQ(stored, rounded->get_value()) << min << ".." << max << " set " << set;
        EXPECT_EQ(1.0f, rounded->StepSize());
    }

    Ref<Slider> ranged = MakeSlider(0, 10);
    ranged->set_value(8);
    s_Heard.clear();
    ranged->set_maxValue(5);
    EXPECT_EQ(5.0f, ranged->get_value());
    EXPECT_EQ((std::vector<float>{5}), s_Heard);
    ranged->set_minValue(5);
    EXPECT_EQ(0.0f, ranged->get_normalizedValue()) << "an empty range reads 0";
}

TEST_F(SliderTest, AMoveAlongTheAxisStepsByATenthOfTheRangeInTheSliderSense)
{
    const std::vector<std::tuple<SliderDirection, NavDirection, float>> cases = {
        {SliderDirection::LeftToRight, NavDirection::Right, 25}, {SliderDirection::RightToLeft, NavDirection::Right, 15},
        {SliderDirection::LeftToRight, NavDirection::Left, 15}, {SliderDirection::BottomToTop, NavDirection::Up, 25},
        {SliderDirection::TopToBottom, NavDirection::Up, 15}};
    for (const auto& [direction, move, expected] : cases)
    {
        Ref<Slider> slider = MakeSlider(0, 50);
        EXPECT_EQ(5.0f, slider->StepSize());
        slider->set_direction(direction);
        slider->set_value(20);
        Move(slider, move);
        EXPECT_EQ(expected, slider->get_value()) << int32_t(direction) << " " << int32_t(move);
    }
}

TEST_F(SliderTest, AReversedVerticalSliderPutsTheHandleFromTheTop)
{
    Ref<Slider> slider = MakeSlider(0, 1);
    slider->set_direction(SliderDirection::TopToBottom);
    slider->set_value(0.25f);
    const RE::Vector2 anchorMin = slider->get_handleRect()->get_anchorMin(), anchorMax = slider->get_handleRect()->get_anchorMax();
    EXPECT_EQ(0.75f, anchorMin.y);
    EXPECT_EQ(0.75f, anchorMax.y);
    EXPECT_EQ(0.0f, anchorMin.x);
    EXPECT_EQ(1.0f, anchorMax.x);
}

TEST_F(SliderTest, APressBesideTheHandleTakesTheValueUnderItAndAPressOnTheHandleKeepsIt)
{
    // A 200 x 20 track about the origin, seen without a camera: screen points are its local points.
    Ref<Slider> slider = MakeSlider(0, 1);
    slider->get_gameObject()->GetComponent<RE::RectTransform>()->set_sizeDelta(RE::Vector2{200, 20});
    Ref<RE::RectTransform> area = slider->get_handleRect()->get_parent()->get_gameObject()->GetComponent<RE::RectTransform>();
    area->set_anchorMin(RE::Vector2{0, 0});
    area->set_anchorMax(RE::Vector2{1, 1});
    area->set_sizeDelta(RE::Vector2{0, 0});
    slider->get_handleRect()->set_sizeDelta(RE::Vector2{20, 0});
    auto press = [&](RE::Vector2 at) {
        Ref<PointerEventRecord> pointer = New<PointerEventRecord>(m_System);
        pointer->position = at;
        pointer->pointerPressRaycast.screenPosition = at;
        EventDispatch::Send(slider->get_gameObject(), pointer, EventTriggerKind::PointerDown);
    };
    press({50, 0});
    EXPECT_FLOAT_EQ(0.75f, slider->get_value()) << "150 of the track's 200";
    press({55, 0});
    EXPECT_FLOAT_EQ(0.75f, slider->get_value()) << "the handle now spans 40 to 60";
}

TEST_F(SliderTest, ADirectionChangeWithLayoutsSwapsOrMirrorsTheChildren)
{
    // From left to right: a new axis transposes the children, a new sense mirrors them.
    const std::vector<std::tuple<SliderDirection, RE::Vector2, RE::Vector2>> cases = {
        {SliderDirection::RightToLeft, {0.8f, 0.3f}, {0.9f, 0.3f}},
        {SliderDirection::BottomToTop, {0.3f, 0.1f}, {0.3f, 0.2f}},
        {SliderDirection::LeftToRight, {0.1f, 0.3f}, {0.2f, 0.3f}}};
    for (const auto& [direction, anchorMin, anchorMax] : cases)
    {
        Ref<Slider> slider = MakeSlider(0, 1);
        Ref<RE::RectTransform> child = Object("Label", slider->get_gameObject())->GetComponent<RE::RectTransform>();
        child->set_anchorMin({0.1f, 0.3f});
        child->set_anchorMax({0.2f, 0.3f});
        slider->SetDirection(direction, true);
        EXPECT_EQ(direction, slider->get_direction());
        EXPECT_NEAR(anchorMin.x, child->get_anchorMin().x, 1e-6f) << int32_t(direction);
        EXPECT_NEAR(anchorMin.y, child->get_anchorMin().y, 1e-6f) << int32_t(direction);
        EXPECT_NEAR(anchorMax.x, child->get_anchorMax().x, 1e-6f) << int32_t(direction);
        EXPECT_NEAR(anchorMax.y, child->get_anchorMax().y, 1e-6f) << int32_t(direction);
    }
}
} // namespace
} // namespace UIToolkitTests
