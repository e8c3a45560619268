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
#include "game/services/input/tests/InputDouble.h"
#include "game/presentation/screens/tests/ScreenDouble.h"
#include "game/presentation/controls/DirectionIndicators.h"
#include "game/presentation/controls/ControlLayout.h"
#include "game/presentation/controls/JoystickTouchPad.h"
#include "game/presentation/controls/TouchJoystick.h"
#include "game/presentation/controls/TouchStick.h"
#include "game/presentation/screens/GraphicAlphaGroup.h"
#include "game/tests/SceneDouble.h"
#include "game/framework/timing/TimeScaleWatcher.h"
#include "game/presentation/hud/tests/UiDouble.h"
#include "packages/ui-toolkit/core/Image.h"
#include "platform/linux/view/HostView.h"
#include "platform/linux/view/MainView.h"

namespace
{
namespace RE = RederEngine;

// The response curve answers its input plus the lift set here, except below the dead zone.
float s_CurveDeadZone = 0.0f;
float s_CurveLift = 0.0f;

class TouchControlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::InstallUiDouble();
        GameTests::InstallScreenDouble();
        static const bool installed = [] {
            EnterInternalCallOf<icall::AnimationCurve_Evaluate>([](System::Object*, float time) { return time < s_CurveDeadZone ? 0.0f : time + s_CurveLift; });
            static int s_Curve = 0;
            EnterInternalCallOf<icall::AnimationCurve_Internal_Create>([](System::Object*) -> void* { return &s_Curve; });
            EnterInternalCallOf<icall::AnimationCurve_Internal_Destroy>([](void*) {});
            return true;
        }();
        (void)installed;
        s_CurveDeadZone = 0.0f;
        s_CurveLift = 0.0f;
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
    // A curve that answers more than the dead zone at 0: a finger on the knob still gives no output.
    s_CurveDeadZone = 0.0f;
    s_CurveLift = 0.3f;
    stick->set_AxisMask(3);
    const RE::Vector3 knob = stick->knob->get_localPosition();
    stick->ContinuesTouch(TouchAt(knob.x, knob.y - 90.0f));
    ExpectVector(stick->get_Output(), 0.0f, 0.0f);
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

// The pad with a joystick, three one-image indicators and a pause gate.
class JoystickTouchPadTest : public TouchControlTest
{
protected:
    void SetUp() override
    {
        TouchControlTest::SetUp();
        // No rect: the double keeps no pivots, so the fitting is tested through CornerOffsets.
        pad = New<RE::GameObject>(Str("pad"))->AddComponent<JoystickTouchPad>();
        pad->joystick = MakeArea<TouchJoystick>(100.0f, 100.0f);
        pad->joystick->Start();
        pad->pauseGate = New<RE::GameObject>(Str("gate"))->AddComponent<TimeScaleWatcher>();
        for (Ref<GraphicAlphaGroup>* slot : {&pad->indicatorA, &pad->indicatorB, &pad->indicatorC})
        {
            Ref<RE::GameObject> indicator = New<RE::GameObject>(Str("indicator"));
            indicator->AddComponent<RE::RectTransform>();
            *slot = indicator->AddComponent<GraphicAlphaGroup>();
            (*slot)->items = New<System::Collections::Generic::List<RE::UI::Graphic>>();
            (*slot)->items->Add(indicator->AddComponent<RE::UI::Image>());
            (*slot)->set_Alpha(1.0f);
        }
        GameTests::Input().unscaledDeltaTime = 0.0f;
    }
    void Frames(int count, float unscaled)
    {
        GameTests::Input().unscaledDeltaTime = unscaled;
        for (int i = 0; i < count; ++i)
            pad->Update();
    }
    Ref<JoystickTouchPad> pad;
};

TEST_F(JoystickTouchPadTest, IndicatorsFadeToTheJoysticksAlphaOnRealTimeAndNoneShowsWhileThePadIsOff)
{
    pad->set_Enabled(true);
    pad->Start();
    EXPECT_EQ(pad->indicatorA->get_Alpha(), 0.0f) << "start hides every indicator";
    pad->SetIndicators(1 | 4); // C and B
    GameTests::Scene().timeScale = 0.0f;
    Frames(1, 0.175f);
    EXPECT_NEAR(pad->indicatorC->get_Alpha(), 0.25f, 1e-5f) << "half of 0.35 s, also while paused";
    EXPECT_NEAR(pad->indicatorB->get_Alpha(), 0.25f, 1e-5f);
    EXPECT_EQ(pad->indicatorA->get_Alpha(), 0.0f);
    Frames(1, 0.175f);
    EXPECT_NEAR(pad->indicatorC->get_Alpha(), 0.5f, 1e-5f);

    pad->set_Enabled(false);
    pad->SetIndicators(7);
    Frames(2, 0.175f);
    for (const Ref<GraphicAlphaGroup>& indicator : {pad->indicatorA, pad->indicatorB, pad->indicatorC})
    {
        EXPECT_FALSE(indicator->get_Flag());
        EXPECT_NEAR(indicator->get_Alpha(), 0.0f, 1e-5f);
    }
}

TEST_F(JoystickTouchPadTest, TheJoystickShowsOnlyWhileThePadIsOnTheGameRunsAndItIsEnabled)
{
    pad->set_Enabled(true);
    pad->set_JoystickAxes(1);
    EXPECT_EQ(pad->joystick->get_AxisMask(), 1);
    pad->Start();
    Frames(1, 0.01f);
    EXPECT_TRUE(pad->joystick->get_Shown());
    GameTests::Scene().timeScale = 0.9f; // not above the gate's threshold
    Frames(1, 0.01f);
    EXPECT_FALSE(pad->joystick->get_Shown());
    GameTests::Scene().timeScale = 1.0f;
    pad->set_JoystickEnabled(false);
    EXPECT_EQ(pad->joystick->get_AxisMask(), 0);
    Frames(1, 0.01f);
    EXPECT_FALSE(pad->joystick->get_Shown());
    pad->set_JoystickEnabled(true);
    EXPECT_EQ(pad->joystick->get_AxisMask(), 1);
    pad->set_Enabled(false);
    Frames(1, 0.01f);
    EXPECT_FALSE(pad->joystick->get_Shown());
}

TEST_F(JoystickTouchPadTest, PressDownAndUpReachThePanelsCommands)
{
    EXPECT_FALSE(pad->Press()) << "no press command";
    EXPECT_FALSE(pad->Down());
    int presses = 0;
    pad->primaryCommand = CommandCallback::FromLambda([&presses] { return ++presses > 0; });
    pad->downCommand = CommandCallback::FromLambda([] { return false; });
    std::vector<RE::Vector2> directions;
    std::vector<int32_t> codes;
    pad->directionHandler = AimCallback::FromLambda([&](RE::Vector2 direction, int32_t code) {
        directions.push_back(direction);
        codes.push_back(code);
    });
    EXPECT_TRUE(pad->Press());
    EXPECT_FALSE(pad->Down());
    pad->Up();
    ASSERT_EQ(directions.size(), 1u);
    ExpectVector(directions[0], 0.0f, 1.0f);
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(presses, 1);
}

TEST_F(JoystickTouchPadTest, TheRectSitsInsideTheSafeAreaWithThePhoneOrTabletOffset)
{
    // A phone in portrait: 44 points cut at the top, 34 at the bottom of 812.
    DeviceProfile profile{"phone", "test", 375, 812, 3, {{44, 0, 34, 0}, {}, {}, {}}, "iOS", "13.0", 60};
    HostView view(profile);
    SetHostMainView(&view);
    pad->phoneOffset = RE::Vector2{10.0f, 5.0f};
    pad->tabletOffset = RE::Vector2{30.0f, 20.0f};
    const RE::Rect parent{0.0f, 0.0f, 400.0f, 200.0f};
    RE::Vector2 lowerLeft{}, upperRight{};
    GameTests::SetScreenDpi(400.0f); // a small screen
    pad->CornerOffsets(parent, lowerLeft, upperRight);
    const float top = 200.0f * 44.0f / 812.0f, bottom = 200.0f * 34.0f / 812.0f;
    ExpectVector(lowerLeft, 10.0f, bottom + 5.0f);
    ExpectVector(upperRight, 0.0f, -top);
    GameTests::SetScreenDpi(100.0f);
    pad->CornerOffsets(parent, lowerLeft, upperRight);
    ExpectVector(lowerLeft, 30.0f, bottom + 20.0f);
    SetHostMainView(nullptr);
}
TEST_F(JoystickTouchPadTest, AChangedLayoutModeRebuildsTheArrowTargetsAndTheJoystickAxesAtOnce)
{
    Ref<ControlLayout> layout = New<RE::GameObject>(Str("layout"))->AddComponent<ControlLayout>();
    layout->arrows = layout->get_gameObject()->AddComponent<DirectionArrows>();
    layout->arrows->layout = layout;
    layout->arrows->set_Shown(true);
    layout->pad = pad;
    pad->set_Enabled(true);
    auto targets = [&layout] {
        std::vector<float> out;
        for (int32_t i = 0; i < 4; ++i)
            out.push_back((*layout->arrows->arrows)[i]->targetAlpha);
        return out;
    };
    EXPECT_EQ(targets(), (std::vector<float>{0.2f, 0.2f, 0.2f, 0.2f}));
    layout->set_Mode(1);
    EXPECT_EQ(targets(), (std::vector<float>{0.2f, 0.2f, 0.0f, 0.0f})) << "before any frame";
    EXPECT_EQ(pad->joystick->get_AxisMask(), 1);
    pad->set_JoystickAxes(3);
    layout->set_Mode(1);
    EXPECT_EQ(pad->joystick->get_AxisMask(), 3) << "an unchanged mode rebuilds nothing";

    EXPECT_TRUE(layout->IsVisible());
    layout->arrows->set_Shown(false);
    EXPECT_FALSE(layout->IsVisible()) << "no pointer while the arrows are hidden";
    layout->arrows->set_Shown(true);
    layout->set_enabled(false);
    EXPECT_FALSE(layout->get_IsActive());
    EXPECT_FALSE(layout->IsVisible());
}
} // namespace
