// The touch controls on the scene double: an orthographic main camera maps screen points one to
// one onto the area's plane, and the area is a rect transform at the origin.
#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedException.h"
#include <vector>
#include "api/core/AnimationCurve.h"
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "game/input/tests/InputDouble.h"
#include "game/presentation/screens/tests/ScreenDouble.h"
#include "game/presentation/controls/TouchJoystick.h"
#include "game/presentation/controls/TouchStick.h"
#include "game/tests/SceneDouble.h"
#include "game/ui/tests/UiDouble.h"
#include "packages/ui-toolkit/core/Image.h"

namespace
{
namespace RE = RederEngine;

// The response curve answers its input, except below the dead zone set here.
float s_CurveDeadZone = 0.0f;

class TouchControlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::InstallUiDouble();
        GameTests::InstallScreenDouble();
        static const bool installed = [] {
            EnterInternalCallOf<icall::AnimationCurve_Evaluate>([](System::Object*, float time) { return time < s_CurveDeadZone ? 0.0f : time; });
            static int s_Curve = 0;
            EnterInternalCallOf<icall::AnimationCurve_Internal_Create>([](System::Object*) -> void* { return &s_Curve; });
            EnterInternalCallOf<icall::AnimationCurve_Internal_Destroy>([](void*) {});
            return true;
        }();
        (void)installed;
        s_CurveDeadZone = 0.0f;
        GameTests::MakeMainCamera(true);
    }
    template<class T>
    Ref<T> MakeArea(float width, float height)
    {
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str("area"));
        GameTests::SetRect(owner->AddComponent<RE::RectTransform>(), -width / 2, -height / 2, width, height);
        return owner->AddComponent<T>();
    }
    static Ref<TouchEventArgs> TouchAt(float x, float y, int32_t id = 1) { return New<TouchEventArgs>(RE::Ray{}, id, 0, x, y); }
    std::vector<RE::Vector2> heard;
    Ref<RE::Events::RederAction1<RE::Vector2>> Listener()
    {
        return RE::Events::RederAction1<RE::Vector2>::FromLambda([this](RE::Vector2 v) { heard.push_back(v); });
    }
};

void ExpectVector(RE::Vector2 actual, float x, float y)
{
    EXPECT_NEAR(actual.x, x, 1e-5f);
    EXPECT_NEAR(actual.y, y, 1e-5f);
}

TEST_F(TouchControlTest, AJoystickRefusesItsMaximumEdgesAndClampsToLengthOne)
{
    Ref<TouchJoystick> stick = MakeArea<TouchJoystick>(200.0f, 200.0f);
    stick->Start();
    EXPECT_FALSE(stick->OnTouchBegan(TouchAt(100.0f, 0.0f))) << "right edge";
    EXPECT_FALSE(stick->OnTouchBegan(TouchAt(0.0f, 100.0f))) << "top edge";
    EXPECT_TRUE(stick->OnTouchBegan(TouchAt(-100.0f, -100.0f))) << "the minimum edges are inside";
    EXPECT_TRUE(stick->get_IsPressed());
    stick->ContinuesTouch(TouchAt(150.0f, 0.0f)); // three radii right
    ExpectVector(stick->get_Value(), 1.0f, 0.0f);
    stick->OnTouchEnded(TouchAt(150.0f, 0.0f));
    ExpectVector(stick->get_Value(), 0.0f, 0.0f);
    EXPECT_FALSE(stick->get_IsPressed());
}

TEST_F(TouchControlTest, TheArrowsFadeToTheirAxesVisibility)
{
    Ref<TouchJoystick> stick = MakeArea<TouchJoystick>(200.0f, 200.0f);
    stick->arrows = System::Array<RE::UI::Graphic>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        Ref<RE::GameObject> arrow = New<RE::GameObject>(Str("arrow"));
        arrow->AddComponent<RE::RectTransform>();
        (*stick->arrows)[i] = arrow->AddComponent<RE::UI::Image>();
    }
    stick->Start();
    stick->set_AxisMask(2); // horizontal arrows out, vertical ones to the shown alpha
    GameTests::Scene().deltaTime = 0.1f;
    stick->Update();
    EXPECT_NEAR((*stick->arrows)[0]->GetColor().a, 0.5f, 1e-5f);
    EXPECT_NEAR((*stick->arrows)[3]->GetColor().a, 0.75f, 1e-5f);
    stick->set_Shown(false); // restarts from where the fade got to
    stick->Update();
    stick->Update();
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NEAR((*stick->arrows)[i]->GetColor().a, 0.0f, 1e-5f);
}

TEST_F(TouchControlTest, TheAxisMaskDecidesWhichComponentsPass)
{
    struct Case
    {
        int32_t mask;
        float x, y;
    };
    for (const Case& c : {Case{3, 0.4f, 0.2f}, Case{2, 0.0f, 0.2f}, Case{1, 0.4f, 0.0f}, Case{0, 0.0f, 0.2f}})
    {
        Ref<TouchJoystick> stick = MakeArea<TouchJoystick>(200.0f, 200.0f);
        stick->Start();
        stick->set_AxisMask(c.mask);
        ASSERT_TRUE(stick->OnTouchBegan(TouchAt(20.0f, 10.0f)));
        ExpectVector(stick->get_Value(), c.x, c.y);
    }
}

TEST_F(TouchControlTest, TheStickTrailsTheFingerWithinItsRange)
{
    Ref<TouchStick> stick = MakeArea<TouchStick>(400.0f, 400.0f);
    stick->knob = New<RE::GameObject>(Str("knob"))->get_transform();
    stick->responseCurve = New<RE::AnimationCurve>();
    stick->valueChanged->AddCallback(Listener());
    ASSERT_TRUE(stick->OnTouchBegan(TouchAt(10.0f, 20.0f)));
    ExpectVector(stick->get_Output(), 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(stick->knob->get_localPosition().y, 110.0f) << "under the finger plus the rest offset";
    stick->ContinuesTouch(TouchAt(40.0f, 20.0f));
    ExpectVector(stick->get_Output(), 0.5f, 0.0f);
    stick->ContinuesTouch(TouchAt(100.0f, 20.0f));
    ExpectVector(stick->get_Output(), 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(stick->knob->get_localPosition().x, 40.0f) << "dragged 30 units";
    heard.clear();
    stick->OnTouchEnded(TouchAt(100.0f, 20.0f));
    ASSERT_EQ(heard.size(), 1u);
    ExpectVector(heard[0], 0.0f, 0.0f);
    EXPECT_FALSE(stick->IsHeld());
}

TEST_F(TouchControlTest, TheStickHasADeadZoneAndFollowsExactlyOnAFreeAxis)
{
    Ref<TouchStick> stick = MakeArea<TouchStick>(400.0f, 400.0f);
    stick->knob = New<RE::GameObject>(Str("knob"))->get_transform();
    stick->responseCurve = New<RE::AnimationCurve>();
    s_CurveDeadZone = 0.2f;
    ASSERT_TRUE(stick->OnTouchBegan(TouchAt(0.0f, 0.0f)));
    stick->ContinuesTouch(TouchAt(6.0f, 0.0f));
    ExpectVector(stick->get_Output(), 0.0f, 0.0f);
    stick->set_AxisMask(1);
    stick->ContinuesTouch(TouchAt(6.0f, 30.0f));
    EXPECT_FLOAT_EQ(stick->knob->get_localPosition().y, 120.0f) << "the knob keeps the finger's y";
    EXPECT_FLOAT_EQ(stick->get_Output().y, 0.0f);
}

TEST_F(TouchControlTest, TheStickFadesOutAndBackInOnRealTimeWhenShownChanges)
{
    Ref<TouchStick> stick = MakeArea<TouchStick>(400.0f, 400.0f);
    Ref<RE::CanvasGroup> group = stick->get_gameObject()->AddComponent<RE::CanvasGroup>();
    stick->visibility->group = group;
    GameTests::Input().unscaledDeltaTime = 0.1f;
    stick->set_Shown(true);
    stick->Update();
    EXPECT_EQ(group->get_alpha(), 1.0f) << "already shown: nothing starts";
    stick->set_Shown(false);
    EXPECT_FALSE(stick->get_Shown());
    stick->Update();
    EXPECT_NEAR(group->get_alpha(), 0.6f, 1e-5f);
    stick->Update();
    stick->Update();
    EXPECT_NEAR(group->get_alpha(), 0.0f, 1e-5f) << "a quarter second of real time, clamped at 0";
    EXPECT_FALSE(stick->visibility->IsAnimating());
    stick->set_Shown(true);
    stick->Update();
    EXPECT_NEAR(group->get_alpha(), 0.4f, 1e-5f);
}

TEST_F(TouchControlTest, ThreeTapsInOnePlaceRaiseTheEventAsTheThirdBegins)
{
    GameTests::SetScreenDpi(0.0f);
    Ref<TripleTapTarget> target = MakeArea<TripleTapTarget>(400.0f, 400.0f);
    target->window = 1.0f;
    target->maxDistance = 1.0f;
    target->Start();
    EXPECT_NEAR(target->get_MaxDistancePixels(), 96.0f / 2.54f, 1e-4f) << "0 dpi falls back to 96";
    int raised = 0;
    target->tripleTapped->AddCallback(RE::Events::RederAction::FromLambda([&raised] { ++raised; }));
    auto tapAt = [&](float time, float x, int32_t id, bool lift) {
        GameTests::Scene().unscaledTime = time;
        target->OnTouchBegan(TouchAt(x, 0.0f, id));
        if (lift)
        {
            GameTests::Scene().unscaledTime = time + 0.05f;
            target->OnTouchEnded(TouchAt(x, 0.0f, id));
        }
    };
    tapAt(0.0f, 0.0f, 1, true);
    tapAt(0.2f, 5.0f, 2, true);
    EXPECT_EQ(raised, 0);
    tapAt(0.4f, 10.0f, 3, false);
    EXPECT_EQ(raised, 1) << "while the third finger is down";

    // A far tap and a tap begun before the previous one ended do not count.
    Ref<TripleTapTarget> other = MakeArea<TripleTapTarget>(400.0f, 400.0f);
    other->window = 1.0f;
    other->maxDistance = 1.0f;
    other->Start();
    other->tripleTapped->AddCallback(RE::Events::RederAction::FromLambda([&raised] { ++raised; }));
    target = other;
    tapAt(5.0f, 0.0f, 1, true);
    tapAt(5.2f, 200.0f, 2, true);
    GameTests::Scene().unscaledTime = 5.3f;
    other->OnTouchBegan(TouchAt(0.0f, 0.0f, 3));
    other->OnTouchBegan(TouchAt(0.0f, 0.0f, 4));
    EXPECT_EQ(raised, 1);
}
} // namespace
