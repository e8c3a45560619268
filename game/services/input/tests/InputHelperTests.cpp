#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics3d/Collider.h"
#include "api/physics3d/Rigidbody.h"
#include "game/world/camera/DragProbe.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/input/ColliderClick.h"
#include "game/services/input/ControllerPluginTest.h"
#include "game/presentation/controls/OrientedTouchControl.h"
#include "game/services/input/LayerTriggerFilter.h"
#include "game/services/input/PressScaleButton.h"
#include "game/services/input/StickTracker.h"
#include "game/services/input/TintedTextButton.h"
#include "game/presentation/controls/TouchButton.h"
#include "game/services/input/TouchGesture.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/touch/HeroTouchControl.h"
#include "game/presentation/controls/ControlSchemeBase.h"
#include "game/services/input/TouchInputManager.h"
#include "game/services/input/UIJoystick.h"
#include "game/framework/native/NativeCallbackDispatcher.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "plugins/native/tests/PluginTestSupport.h"
#include "game/session/levels/LevelFlow.h"

using GameTests::Input;
using RederEngine::Vector2;

namespace
{
class InputHelperTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::ResetInput();
        StaticsOf<TouchInputManager>() = {};
        GameTests::MakeMainCamera(true);
        // The doubles start on a phone; these tests start on the desktop unless they say so.
        GameTests::SetPlatform(0);
    }
    void TearDown() override { GameTests::SetPlatform(0); }
};

void ExpectNear(Vector2 actual, Vector2 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

TEST_F(InputHelperTest, TheStickWakesPastOneRadiusSaturatesAtTwoAndDragsItsAnchorPastTwoAndAHalf)
{
    struct Case
    {
        const char* what;
        int32_t axisMask;
        float x, y; // the finger after a first move past the radius to (15, 0)
        Vector2 stick;
    };
    const Case cases[] = {
        {"half way", 3, 10, 0, {0.5f, 0}},
        {"two radii", 3, 20, 0, {1, 0}},
        {"both axes", 3, 6, 8, {0.3f, 0.4f}},
        {"horizontal only", 1, 6, 8, {0.3f, 0}},
        {"vertical kept without bit 0", 0, 6, 8, {0, 0.4f}},
    };
    for (const Case& c : cases)
    {
        Ref<StickTracker> tracker = New<StickTracker>();
        tracker->Reset(0, 0);
        tracker->Update(c.axisMask, false, 9, 0, 10);
        ExpectNear(tracker->get_Stick(), {0, 0}, "inside one radius");
        tracker->Update(c.axisMask, false, 15, 0, 10);
        ExpectNear(tracker->get_Stick(), {0, 0}, "the move that wakes it");
        tracker->Update(c.axisMask, false, c.x, c.y, 10);
        ExpectNear(tracker->get_Stick(), c.stick, c.what);
    }

    Ref<StickTracker> tracker = New<StickTracker>();
    tracker->Reset(0, 0);
    tracker->Update(3, false, 15, 0, 10);
    tracker->Update(3, false, 40, 0, 10);
    ExpectNear(tracker->anchor, {15, 0}, "the anchor trails 2.5 radii behind");
    ExpectNear(tracker->get_Stick(), {1, 0}, "saturated");
    ExpectNear(tracker->get_Direction(), {1, 0}, "from the touch-down point");

    tracker->Reset(0, 0);
    tracker->Update(3, true, 30, 0, 10);
    tracker->Update(3, false, 30, 0, 10);
    ExpectNear(tracker->get_Stick(), {0, 0}, "a blocked touch never drives the stick");
}

TEST_F(InputHelperTest, AnUpwardFlickCountsInItsOwnFrameOnly)
{
    GameTests::Scene().unscaledTime = 1.0f;
    Ref<StickTracker> tracker = New<StickTracker>();
    tracker->flickTime = -10.0f;
    tracker->Reset(100, 100);
    tracker->Update(1, false, 100, 60, 10);
    EXPECT_FALSE(tracker->FlickedThisFrame());
    // Steeply below the anchor and rising at more than two screen heights a second.
    tracker->Update(1, false, 101, 90, 10);
    EXPECT_TRUE(tracker->FlickedThisFrame());
    ExpectNear(tracker->anchor, {101, 90}, "a flick moves the anchor to the finger");
    GameTests::Scene().unscaledTime += 1.0f / 60.0f + 0.002f;
    EXPECT_FALSE(tracker->FlickedThisFrame());
}

TEST_F(InputHelperTest, TheJoystickMovesFromTheFirstDragNormalisedByHalfItsRectangleWithADeadZone)
{
    struct Case
    {
        const char* what;
        int32_t axes;
        bool dominantOnly;
        Vector2 local;
        Vector2 size;
        Vector2 output;
    };
    const Case cases[] = {
        {"right edge", 3, false, {100, 0}, {200, 100}, {1, 0}},
        {"beyond the edge", 3, false, {300, 0}, {200, 100}, {1, 0}},
        {"3 % of the half-width", 3, false, {3, 0}, {200, 100}, {0, 0}},
        {"dominant keeps y on a tie", 3, true, {50, 25}, {200, 100}, {0, 0.5f}},
        {"horizontal only", 1, false, {50, 25}, {200, 100}, {0.5f, 0}},
        {"zero-width rectangle", 3, false, {50, 0}, {0, 100}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        Ref<UIJoystick> stick = New<RederEngine::GameObject>(Str("Stick"))->AddComponent<UIJoystick>();
        stick->axes = c.axes;
        stick->dominantOnly = c.dominantOnly;
        stick->OnPointerDown(c.local, c.size);
        ExpectNear(stick->GetOutput(), {0, 0}, "the press alone");
        stick->Drag(c.local, c.size);
        ExpectNear(stick->GetOutput(), c.output, c.what);
        stick->OnPointerUp();
        ExpectNear(stick->GetOutput(), {0, 0}, "pointer up");
        EXPECT_FALSE(stick->get_IsDragging());
    }
}

TEST_F(InputHelperTest, APressScaleButtonTweensOnUnscaledTimeAndCutsTweensShort)
{
    Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str("Button"));
    owner->get_transform()->set_localScale({2, 2, 1});
    Ref<RederEngine::BoxCollider2D> collider = owner->AddComponent<RederEngine::BoxCollider2D>();
    GameTests::SetColliderRect(collider, -50, -50, 50, 50);
    Ref<PressScaleButton> button = owner->AddComponent<PressScaleButton>();
    button->pressedFactor->value = 0.9f;
    button->normalFactor->value = 1.5f;
    button->Start();
    EXPECT_FLOAT_EQ(owner->get_transform()->get_localScale().x, 3.0f) << "starts at the normal factor";
    button->normalFactor->value = 1.0f;

    GameTests::Scene().timeScale = 0.0f;
    Input().touches = {{1, 0, 0, 0, 0}};
    TouchInputManager::get_Instance()->Update();
    Input().unscaledDeltaTime = 0.05f;
    button->Update();
    const RederEngine::Vector3 pressed = owner->get_transform()->get_localScale();
    EXPECT_FLOAT_EQ(pressed.x, 1.8f);
    EXPECT_FLOAT_EQ(pressed.z, 0.9f);

    // Released half way back, pressed again: the new tween starts from where the old one stopped.
    Input().touches = {{1, 3, 0, 0, 0}};
    TouchInputManager::get_Instance()->Update();
    Input().unscaledDeltaTime = 0.025f;
    button->Update();
    EXPECT_NEAR(owner->get_transform()->get_localScale().x, 1.9f, 1e-5f);
    Input().touches = {{2, 0, 0, 0, 0}};
    TouchInputManager::get_Instance()->Update();
    button->Update();
    EXPECT_NEAR(owner->get_transform()->get_localScale().x, 1.85f, 1e-5f);
}

void ExpectColour(RederEngine::Color actual, RederEngine::Color expected, const char* what)
{
    EXPECT_TRUE(actual.r == expected.r && actual.g == expected.g && actual.b == expected.b && actual.a == expected.a) << what;
}

TEST_F(InputHelperTest, ATintedButtonsLabelShowsPressedThenFocusedAndLosesTheFocusColourAtOnce)
{
    const RederEngine::Color authored{0.5f, 0.5f, 0.5f, 1}, normal{1, 1, 1, 1}, pressed{1, 0, 0, 1}, focused{0, 1, 0, 1};
    Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str("Button"));
    Ref<RederEngine::BoxCollider2D> collider = owner->AddComponent<RederEngine::BoxCollider2D>();
    GameTests::SetColliderRect(collider, -50, -50, 50, 50);
    Ref<TintedTextButton> button = owner->AddComponent<TintedTextButton>();
    Ref<RederEngine::TextMesh> label = New<RederEngine::GameObject>(Str("Label"))->AddComponent<RederEngine::TextMesh>();
    label->set_color(authored);
    button->label = label;
    button->normalColour = normal;
    button->pressedColour = pressed;
    button->focusedColour = focused;
    button->Unregister();
    button->state = TouchTarget::kUnregistered; // as before it first awoke
    button->Refresh();
    ExpectColour(label->get_color(), authored, "an unregistered button keeps the authored colour");

    button->Register();
    button->Start();
    ExpectColour(label->get_color(), normal, "registered");
    button->Focus();
    ExpectColour(label->get_color(), focused, "focused");
    Input().touches = {{1, 0, 0, 0, 0}};
    TouchInputManager::get_Instance()->Update();
    ExpectColour(label->get_color(), pressed, "pressed");
    Input().touches = {{1, 3, 0, 0, 0}};
    TouchInputManager::get_Instance()->Update();
    ExpectColour(label->get_color(), focused, "released while focused");

    New<RederEngine::GameObject>(Str("Other"))->AddComponent<TouchTarget>()->Focus();
    ExpectColour(label->get_color(), normal, "the focus moved away");
}

TEST_F(InputHelperTest, ADragProbeFollowsTheMouseWhileItsHandleIsHeldAndIsFlickedOnceOnRelease)
{
    GameTests::TakeRecordedForces();
    Ref<RederEngine::GameObject> body = New<RederEngine::GameObject>(Str("Body"));
    body->AddComponent<RederEngine::Rigidbody>();
    Ref<DragProbe> probe = body->AddComponent<DragProbe>();
    probe->Start();
    Ref<RederEngine::GameObject> grip = New<RederEngine::GameObject>(Str("Grip"));
    GameTests::SetColliderRect(grip->AddComponent<RederEngine::BoxCollider2D>(), -50, -50, 50, 50);
    probe->handle = grip->AddComponent<TouchTarget>();
    probe->handle->Start();

    auto frame = [&](bool down, bool held, bool up, float x) {
        Input().mouseDown[0] = down;
        Input().mouseHeld[0] = held;
        Input().mouseUp[0] = up;
        Input().mouseX = x;
        Input().mouseY = 2.0f;
        TouchInputManager::get_Instance()->Update();
        probe->Update();
    };
    frame(true, true, false, 1.0f);
    EXPECT_EQ(body->get_transform()->get_localPosition().x, 1.0f);
    EXPECT_EQ(body->get_transform()->get_localPosition().z, 0.0f);
    frame(false, true, false, 4.0f);
    EXPECT_EQ(body->get_transform()->get_localPosition().x, 4.0f);
    EXPECT_TRUE(GameTests::TakeRecordedForces().empty()) << "no flick while held";
    frame(false, false, true, 6.0f);
    frame(false, false, false, 6.0f);
    const std::vector<GameTests::RecordedForce> forces = GameTests::TakeRecordedForces();
    ASSERT_EQ(forces.size(), 1u) << "one flick, on release";
    EXPECT_EQ(forces[0].force.x, 9.0f);
    EXPECT_EQ(forces[0].force.y, 0.0f);
    EXPECT_EQ(forces[0].mode, int32_t(RederEngine::ForceMode::Impulse));
    EXPECT_EQ(body->get_transform()->get_localPosition().x, 4.0f) << "the released body stays where it was let go";
}

TEST_F(InputHelperTest, AGestureTapsWithinItsWindowSwipesPastItsThresholdAndTapsWhenHeld)
{
    struct Case
    {
        const char* what;
        float moveTo;      // x after Begin at 0
        float endAfter;    // seconds; negative: no end, a hold check at -endAfter
        const char* heard;
    };
    const Case cases[] = {
        {"quick release", 0, 0.1f, "tap"},
        {"late release", 0, 0.2f, ""},
        {"swipe", 30, 0.1f, "swipe"},
        {"held", 0, -0.1201f, "tap"},
        {"hold checked early, then released in the window", 0, -0.1f, "tap"},
    };
    for (const Case& c : cases)
    {
        GameTests::Scene().time = 5.0f;
        static std::string heard;
        heard.clear();
        Ref<TouchGesture> gesture = New<TouchGesture>(20.0f);
        gesture->swiped = SwipeHandler::FromLambda([](Vector2) { heard += "swipe"; });
        gesture->tapped = System::Action::FromLambda([] { heard += "tap"; });
        gesture->End(0.1201f);
        gesture->Begin(0, 0);
        gesture->Move(c.moveTo, 0, gesture->get_Threshold());
        GameTests::Scene().time = 5.0f + std::abs(c.endAfter);
        if (c.endAfter > 0)
            gesture->End(0.1201f);
        else
            gesture->CheckHold(0.1201f);
        gesture->End(0.1201f);
        EXPECT_EQ(heard, c.heard) << c.what;
    }
}

TEST_F(InputHelperTest, AColliderClickNeedsAPressOnTheColliderButNotAReleaseOverIt)
{
    static int clicks;
    clicks = 0;
    Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str("Clickable"));
    Ref<RederEngine::BoxCollider> box = owner->AddComponent<RederEngine::BoxCollider>();
    Ref<ColliderClick> click = owner->AddComponent<ColliderClick>();
    static bool argumentsGiven;
    argumentsGiven = true;
    click->add_Clicked(ClickHandler::FromLambda([](Ref<System::Object>, Ref<System::EventArgs> args) {
        ++clicks;
        argumentsGiven = argumentsGiven && args.Get() != nullptr;
    }));
    click->Start();
    auto mouse = [&](bool down, bool up, float x) {
        Input().mouseDown[0] = down;
        Input().mouseUp[0] = up;
        Input().mouseX = x;
        click->Update();
    };

    GameTests::SetColliderBox(box, {-1, -1, -1}, {1, 1, 1});
    mouse(true, false, 0);
    mouse(false, true, 500);
    EXPECT_EQ(clicks, 1) << "released far away";

    GameTests::SetColliderBox(box, {-1, -1, 1000}, {1, 1, 1002});
    mouse(true, false, 0);
    mouse(false, true, 0);
    EXPECT_EQ(clicks, 1) << "beyond 1000 units";

    // On a phone: a finger is looked at only when the count rose, and a finger that vanished
    // keeps the press until its id ends.
    GameTests::SetPlatform(8);
    GameTests::SetColliderBox(box, {-1, -1, -1}, {1, 1, 1});
    Input().touches = {{4, 0, 400, 0, 0}, {5, 0, 0, 0, 0}};
    click->Update();
    Input().touches = {};
    click->Update();
    EXPECT_EQ(clicks, 1);
    Input().touches = {{5, 3, 300, 0, 0}};
    click->Update();
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(argumentsGiven) << "each click carries fresh event arguments";
}

TEST_F(InputHelperTest, TheTouchSurfaceTakesOnlyIndirectTouchesAndAHeldGameplayTouchTapsOnce)
{
    static int taps;
    taps = 0;
    Ref<GameConfig> config = GameConfig::Create();
    StaticsOf<GameConfig>().instance = config;
    Ref<TouchButton> surface = New<RederEngine::GameObject>(Str("Surface"))->AddComponent<TouchButton>();
    auto frame = [&](std::vector<GameTests::InputFrame::TouchPoint> touches) {
        Input().touches = std::move(touches);
        TouchInputManager::get_Instance()->Update();
        surface->Update();
    };

    frame({{1, 0, 100, 100, 0}});
    EXPECT_EQ(TouchInputManager::get_Instance()->activeTouches->get_Item(1)->Targets->get_Count(), 0) << "a finger on the screen";

    // Outside play the touch drives the stick.
    frame({{2, 0, 100, 100, 1}});
    frame({{2, 1, 100 + 0.2f * 720, 100, 1}});
    frame({{2, 1, 100 + 0.2f * 720, 100, 1}});
    EXPECT_GT(surface->get_Stick().x, 0.0f);
    frame({{2, 3, 100, 100, 1}});

    // In play the touch drives the gesture of the oriented control's layout.
    Ref<GameDirector> director = New<GameDirector>();
    GameTests::BindToScene(director);
    director->levelFlow = New<LevelFlow>(Str("flow"), false, false);
    Ref<LevelRuntime> level = New<LevelRuntime>();
    GameTests::BindToScene(level);
    director->set_CurrentLevel(level);
    Ref<OrientedTouchControl> mode = New<RederEngine::GameObject>(Str("Mode"))->AddComponent<OrientedTouchControl>();
    director->modeComponent = mode;
    StaticsOf<GameDirector>().Instance = director;
    frame({{4, 0, 100, 100, 1}});
    frame({{4, 1, 100 + 0.2f * 720, 100, 1}});
    frame({{4, 1, 100 + 0.2f * 720, 100, 1}});
    EXPECT_GT(surface->get_Stick().x, 0.0f) << "the configuration keeps touches off play by default";
    frame({{4, 3, 100, 100, 1}});
    config->disableTouchGameplay = false;
    EXPECT_EQ(TouchButton::AxisMask(), 3) << "no layout yet";
    mode->controlScheme = New<RederEngine::GameObject>(Str("Layout"))->AddComponent<ControlSchemeBase>();
    mode->controlScheme->SetAxisMode(1);
    EXPECT_EQ(TouchButton::AxisMask(), 1);
    mode->controlScheme->GetGesture()->tapped = System::Action::FromLambda([] { ++taps; });

    GameTests::Scene().time = 1.0f;
    frame({{3, 0, 100, 100, 1}});
    GameTests::Scene().time = 1.12f;
    frame({{3, 2, 100, 100, 1}});
    EXPECT_EQ(taps, 0);
    GameTests::Scene().time = 1.1201f;
    frame({{3, 2, 100, 100, 1}});
    EXPECT_EQ(taps, 1) << "held for the window";
    frame({{3, 3, 100, 100, 1}});
    EXPECT_EQ(taps, 1) << "its release calls nothing";

    // The touch surface belongs to the oriented control: the hero's touch control is another class.
    director->modeComponent = New<RederEngine::GameObject>(Str("Hero mode"))->AddComponent<HeroTouchControl>();
    EXPECT_THROW(TouchButton::AxisMask(), ThrownException);
    StaticsOf<GameDirector>().Instance = nullptr;
    StaticsOf<GameConfig>() = {};
}
TEST_F(InputHelperTest, TheLayerFilterPassesSolidCollidersOfLayersZeroAndSevenOnly)
{
    static int passed;
    passed = 0;
    Ref<LayerTriggerFilter> filter = New<RederEngine::GameObject>(Str("Filter"))->AddComponent<LayerTriggerFilter>();
    filter->add_Triggered(LayerTriggerHandler::FromLambda([](Ref<LayerTriggerFilter>) { ++passed; }));
    struct Case
    {
        int32_t layer;
        bool trigger;
        int expected;
    };
    const Case cases[] = {{0, false, 1}, {7, false, 1}, {7, true, 0}, {8, false, 0}, {31, false, 0}};
    for (const Case& c : cases)
    {
        passed = 0;
        Ref<RederEngine::GameObject> other = New<RederEngine::GameObject>(Str("Other"));
        other->set_layer(c.layer);
        Ref<RederEngine::BoxCollider2D> collider = other->AddComponent<RederEngine::BoxCollider2D>();
        GameTests::SetColliderTrigger(collider, c.trigger);
        filter->OnTriggerEnter2D(collider);
        EXPECT_EQ(passed, c.expected) << "layer " << c.layer << (c.trigger ? " trigger" : "");
    }
}

TEST_F(InputHelperTest, TheBumperTestsComeBackThroughTheAnswerPathAndRunTheirCallbackOnce)
{
    InstallRecordingAnswerSink();
    Ref<ControllerPluginTest> bridge = New<RederEngine::GameObject>(Str("Bridge"))->AddComponent<ControllerPluginTest>();
    GameTests::TakeLogEntries();
    auto logged = [] {
        std::vector<std::string> texts;
        for (const std::string& entry : GameTests::TakeLogEntries())
            texts.push_back(entry.substr(entry.find('|') + 1));
        return texts;
    };
    bridge->TestRightBumper();
    bridge->TestLeftBumper();
    bridge->TestRightTrigger();
    bridge->TestLeftTrigger();
    EXPECT_EQ(logged(), std::vector<std::string>{"reder prints this"}) << "the right bumper's answer; the callbacks wait for the engine's delivery";
    const std::vector<std::string> answers = TakeCallbackAnswers();
    ASSERT_EQ(answers.size(), 2u);
    for (const std::string& name : answers)
    {
        NativeCallbackDispatcher::get_Instance()->iosCallback(Str(name.c_str()));
        NativeCallbackDispatcher::get_Instance()->iosCallback(Str(name.c_str())); // a repeat runs nothing
    }
    EXPECT_EQ(logged(), (std::vector<std::string>{ControllerPluginTest::kRightBumperLine, ControllerPluginTest::kLeftBumperLine}));
    SetPluginAnswerSink(nullptr);
}
} // namespace
