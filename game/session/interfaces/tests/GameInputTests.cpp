#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedException.h"
#include "api/ui/Canvas.h"
#include "game/world/camera/CameraService.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameInput.h"
#include "game/presentation/panels/InputBlockingPanel.h"
#include "game/session/interfaces/MessageDialog.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/presentation/hud/tests/UiDouble.h"
#include "game/tests/SceneDouble.h"
#include "platform/linux/incontrol/InControl.h"
#include "game/services/input/ControllerRumble.h"

using GameTests::Input;

namespace
{
// The engine key of "joystick 1 button B".
int32_t PadKey(int32_t button)
{
    return 350 + button;
}

class GameInputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::ResetInput();
        StaticsOf<GameInput>() = {};
        StaticsOf<InControl::InputManager>() = {};
        StaticsOf<InControl::InputManager>().lastFrame = -1;
        StaticsOf<RumbleControllers>() = {};
        StaticsOf<MessageDialog>() = {};
    }
    void TearDown() override { StaticsOf<MessageDialog>() = {}; }
    // One frame: the class-wide step, then the queries the test makes; per-frame edges are cleared.
    void Step()
    {
        ++GameTests::Scene().frameCount;
        GameInput::Update();
    }
    void EndFrame()
    {
        Input().buttonsDown.clear();
        Input().buttonsUp.clear();
        Input().anyKeyDown = false;
        GameTests::Scene().keysDown.clear();
    }
};

TEST_F(GameInputTest, TheHighestListedLayerBlocksTheOnesBelow)
{
    Ref<GameInput> ui = New<GameInput>();
    Ref<GameInput> panel = New<GameInput>();
    Ref<GameInput> unlisted = New<GameInput>();
    ui->set_Level(3);
    panel->set_Level(5);
    EXPECT_TRUE(ui->IsBlocked());
    EXPECT_TRUE(panel->IsActive());
    EXPECT_TRUE(unlisted->IsBlocked()) << "a layer never raised is below every listed one";
    panel->set_Level(0);
    EXPECT_EQ(StaticsOf<GameInput>().ActiveLevel, 3);
    EXPECT_FALSE(ui->IsBlocked());

    ui->set_Level(2);
    ui->set_Level(4);
    ui->set_Level(1);
    EXPECT_EQ(StaticsOf<GameInput>().layers->get_Count(), 1);
    EXPECT_EQ(StaticsOf<GameInput>().ActiveLevel, 1);
    ui->set_Level(0);
    EXPECT_EQ(StaticsOf<GameInput>().layers->get_Count(), 0);
    ui->set_Level(0);
    EXPECT_EQ(StaticsOf<GameInput>().layers->get_Count(), 0);

    ui->set_Level(2);
    EXPECT_THROW(ui->set_Level(-1), ThrownException);
    EXPECT_EQ(ui->get_Level(), 2);
}

TEST_F(GameInputTest, DirectionsFollowTheAxesWithADeadZoneAndTheVerticalOnTies)
{
    struct Case
    {
        float x, y;
        int32_t direction;
    };
    const Case cases[] = {{0.3f, 0.2f, GameInput::kNoDirection}, {0.3f, 0.3f, GameInput::kUp},  {-0.3f, -0.3f, GameInput::kDown},
                          {0.5f, 0.1f, GameInput::kRight},        {-0.5f, 0.4f, GameInput::kLeft}, {0.0f, -1.0f, GameInput::kDown}};
    for (const Case& c : cases)
    {
        Input().axes = {{"Horizontal", c.x}, {"Vertical", c.y}};
        EXPECT_EQ(GameInput::Direction(), c.direction) << c.x << ", " << c.y;
    }

    Input().axes = {{"Horizontal", 1.0f}};
    EXPECT_EQ(GameInput::DirectionChanged(), GameInput::kRight);
    EXPECT_EQ(GameInput::DirectionChanged(), GameInput::kNoDirection);
    Ref<GameInput> blocked = New<GameInput>();
    New<GameInput>()->set_Level(1);
    Input().axes = {{"Horizontal", -1.0f}};
    EXPECT_EQ(blocked->GetDirectionStep(), GameInput::kNoDirection);
    EXPECT_EQ(GameInput::DirectionChanged(), GameInput::kLeft) << "a blocked layer does not move the last direction";
}

TEST_F(GameInputTest, TheModeFollowsTheDeviceUsedLastAndAPadComesAndGoes)
{
    Input().anyKeyDown = true;
    Step();
    EndFrame();
    EXPECT_EQ(GameInput::get_Mode(), GameInput::kModeKeyboard);

    Input().joystickNames = {"Pad"};
    Step();
    EXPECT_EQ(GameInput::get_Mode(), GameInput::kModeController);
    Step();
    Step();
    EXPECT_EQ(GameInput::get_Mode(), GameInput::kModeController);

    // Mouse first, then a finger.
    Input().mouseHeld[0] = true;
    GameTests::Scene().keysHeld = {PadKey(4)};
    Step();
    EXPECT_EQ(GameInput::get_Mode(), GameInput::kModeMouse);
    Input().mouseHeld[0] = false;
    GameTests::Scene().keysHeld.clear();
    Input().touches = {{1, 0, 10, 10, 0}};
    Step();
    EXPECT_EQ(GameInput::get_Mode(), GameInput::kModeTouch);
    Input().touches.clear();

    // The pad's d-pad makes it recent again; unplugging it goes back to the mode before.
    GameTests::Scene().keysHeld = {PadKey(5)};
    Step();
    EXPECT_EQ(GameInput::get_Mode(), GameInput::kModeController);
    EXPECT_EQ(GameInput::Direction(), GameInput::kRight);
    GameTests::Scene().keysHeld.clear();
    Step();
    Step();
    EXPECT_FALSE(MessageDialog::Current()) << "no notice while the pad is there";
    Input().joystickNames = {""};
    Step();
    EXPECT_EQ(GameInput::get_Mode(), GameInput::kModeTouch);
    EXPECT_EQ(GameInput::get_ActiveDevice()->get_Name()->ToUtf8(), "None");
    EXPECT_TRUE(MessageDialog::Current()) << "unplugging the last pad queues the controller notice";
}

TEST_F(GameInputTest, ABlockedLayerReportsTheReleaseOfAPressItSawOnce)
{
    Ref<GameInput> menu = New<GameInput>();
    menu->set_Level(1);
    Input().buttonsDown = {"LeftTrigger"};
    EXPECT_TRUE(menu->LayerLeftTriggerPressed());
    EndFrame();
    New<GameInput>()->set_Level(2);
    EXPECT_FALSE(menu->LayerLeftTriggerPressed());
    EXPECT_TRUE(menu->LayerLeftTriggerReleased());
    EXPECT_FALSE(menu->LayerLeftTriggerReleased());
}

TEST_F(GameInputTest, PauseCanBeSwitchedOffButBackCannot)
{
    Input().buttonsDown = {"Pause"};
    EXPECT_TRUE(GameInput::PausePressed());
    StaticsOf<GameInput>().PauseDisabled = true;
    EXPECT_FALSE(GameInput::PausePressed());
    EXPECT_TRUE(GameInput::BackPressed());
    EXPECT_TRUE(GameInput::PauseButtonDown());
}

// The keyboard's Escape pauses as the engine's pause button does, once a press, and is switched
// off with it; it stays a back press.
TEST_F(GameInputTest, EscapeIsThePauseKeyForOneFrame)
{
    Ref<GameInput> ui = New<GameInput>();
    GameTests::Scene().keysDown = {GameInput::kEscape};
    EXPECT_TRUE(ui->LayerPausePressed());
    EXPECT_TRUE(ui->LayerBackPressed());
    StaticsOf<GameInput>().PauseDisabled = true;
    EXPECT_FALSE(GameInput::PausePressed());
    StaticsOf<GameInput>().PauseDisabled = false;
    EndFrame();
    EXPECT_FALSE(GameInput::PausePressed()) << "a press, not a hold";
}

// The talk to a keeper is the third action: the pad's button or the keyboard's E.
TEST_F(GameInputTest, TheEKeyIsTheThirdActionAndABlockedLayerMissesIt)
{
    Ref<GameInput> controls = New<GameInput>();
    controls->set_Level(1);
    Ref<GameInput> menu = New<GameInput>();
    GameTests::Scene().keysDown = {GameInput::kActionThreeKey};
    EXPECT_TRUE(GameInput::Action3Pressed());
    EXPECT_TRUE(controls->LayerAction3Pressed());
    EXPECT_FALSE(menu->LayerAction3Pressed()) << "a layer below the controls' level misses it";
    EndFrame();
    EXPECT_FALSE(GameInput::Action3Pressed()) << "a press, not a hold";
}

// Under the configuration's single-button scheme the jump button is the push up that aims; before
// a configuration has loaded, and under any other scheme, the right stick is.
TEST_F(GameInputTest, AHeldTriggerStopsWalkingWhileTheConfigurationSaysSo)
{
    Input().axes = {{"Horizontal", 1.0f}, {"Vertical", -1.0f}};
    GameTests::Scene().keysHeld = {304}; // left Shift, the keyboard's left trigger
    EXPECT_EQ(GameInput::Horizontal(), 1.0f) << "no configuration yet";
    Ref<GameConfig> config = GameConfig::Create();
    StaticsOf<GameConfig>().instance = config;
    EXPECT_EQ(GameInput::Horizontal(), 0.0f) << "on by default";
    EXPECT_EQ(GameInput::Vertical(), 0.0f);
    EXPECT_EQ(GameInput::Direction(), GameInput::kNoDirection);
    GameTests::Scene().keysHeld.clear();
    EXPECT_EQ(GameInput::Horizontal(), 1.0f) << "released";
    config->triggerStopsMovement = false;
    GameTests::Scene().keysHeld = {303}; // right Shift
    EXPECT_EQ(GameInput::Vertical(), -1.0f) << "switched off";
    GameTests::Scene().keysHeld.clear();
    StaticsOf<GameConfig>() = {};
}

TEST_F(GameInputTest, TheJumpButtonPushesUpOnlyUnderTheSingleButtonScheme)
{
    Input().buttonsDown = {"Jump"};
    EXPECT_FALSE(GameInput::HasMoveVector()) << "no configuration yet";
    Ref<GameConfig> config = GameConfig::Create();
    StaticsOf<GameConfig>().instance = config;
    EXPECT_FALSE(GameInput::HasMoveVector()) << "snapping off";
    config->directionSnapping = true;
    (*config->directionSets)[0]->angles = System::Array<float>::New(1);
    EXPECT_TRUE(GameInput::HasMoveVector());
    EXPECT_EQ(GameInput::MoveVector().y, 1.0f);
    Input().buttonsDown.clear();
    EXPECT_FALSE(GameInput::HasMoveVector()) << "only the frame it went down";
    (*config->directionSets)[0]->angles = System::Array<float>::New(2);
    Input().buttonsDown = {"Jump"};
    EXPECT_FALSE(GameInput::HasMoveVector()) << "two directions: not a single button";
    StaticsOf<GameConfig>() = {};
}

TEST_F(GameInputTest, TheUpdaterSurvivesAndIsMadeAgainWhenDestroyed)
{
    Step();
    Ref<RederEngine::GameObject> first = StaticsOf<GameInput>().updaterObject;
    ASSERT_TRUE(RederEngine::Object::OperatorBool(first));
    RederEngine::Object::DestroyImmediate(first);
    Step();
    EXPECT_TRUE(RederEngine::Object::OperatorBool(StaticsOf<GameInput>().updaterObject));
}
TEST_F(GameInputTest, ABlockingPanelTakesTheInputWhileShown)
{
    Ref<GameInput> menu = New<GameInput>();
    menu->set_Level(3);
    Ref<InputBlockingPanel> panel = New<RederEngine::GameObject>(Str("Panel"))->AddComponent<InputBlockingPanel>();
    EXPECT_FALSE(panel->IsShown());
    panel->Show(true);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_TRUE(menu->IsBlocked());
    EXPECT_FALSE(panel->get_Layer()->IsBlocked());
    panel->Show(false);
    EXPECT_FALSE(menu->IsBlocked());
}
TEST_F(GameInputTest, ABlockingPanelsCanvasLooksThroughTheGameCamera)
{
    GameTests::InstallUiDouble();
    Ref<RederEngine::GameObject> cameraObject = New<RederEngine::GameObject>(Str("Camera"));
    Ref<RederEngine::Camera> camera = cameraObject->AddComponent<RederEngine::Camera>();
    StaticsOf<CameraService>().instance = cameraObject->AddComponent<CameraService>();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(camera));
    Ref<RederEngine::GameObject> panelObject = New<RederEngine::GameObject>(Str("Panel"));
    Ref<RederEngine::Canvas> canvas = panelObject->AddComponent<RederEngine::Canvas>();
    Ref<InputBlockingPanel> panel = panelObject->AddComponent<InputBlockingPanel>();
    panel->canvas = canvas;
    panel->Awake();
    EXPECT_EQ(canvas->get_worldCamera().Get(), camera.Get());
    EXPECT_FALSE(panel->IsShown());
    StaticsOf<CameraService>().instance = nullptr;
}

TEST_F(GameInputTest, APadsButtonsAreTheEngineJoystickKeysAndADisabledPadAnswersNothing)
{
    Input().joystickNames = {"Pad"};
    GameTests::Scene().keysHeld = {PadKey(10), PadKey(5)}; // left trigger, d-pad right
    Step();
    EXPECT_TRUE(GameInput::LeftTriggerHeld());
    EXPECT_EQ(GameInput::Direction(), GameInput::kRight);
    EXPECT_TRUE(GameInput::LeftTriggerPressed());
    GameInput::get_ActiveDevice()->set_Enabled(false);
    EXPECT_FALSE(GameInput::LeftTriggerHeld());
    EXPECT_EQ(GameInput::Direction(), GameInput::kNoDirection);
}

// The host's bridge writes the sticks to joystick axes 0-3 with y pointing down.
TEST_F(GameInputTest, ThePadsSticksAreItsJoystickAxesPastADeadZone)
{
    Input().joystickNames = {"Pad"};
    Step();
    struct Case
    {
        float position;
        float value;
    };
    for (const Case c : {Case{0.1f, 0.0f}, Case{-0.19f, 0.0f}, Case{0.595f, 0.5f}, Case{-0.595f, -0.5f}, Case{1.5f, 1.0f}})
    {
        Input().joystickAxes = {{{1, 2}, c.position}, {{1, 3}, -c.position}};
        Step();
        EXPECT_NEAR(GameInput::MoveVector().x, c.value, 1e-5f) << c.position;
        EXPECT_NEAR(GameInput::MoveVector().y, c.value, 1e-5f) << c.position;
    }
    EXPECT_TRUE(GameInput::HasMoveVector());

    // The direction is the left stick or the d-pad, whichever moved last.
    Input().joystickAxes = {{{1, 0}, -1.0f}};
    Step();
    EXPECT_EQ(GameInput::Direction(), GameInput::kLeft);
    GameTests::Scene().keysHeld = {PadKey(5)}; // d-pad right
    Step();
    EXPECT_EQ(GameInput::Direction(), GameInput::kRight);
    Input().joystickAxes = {{{1, 1}, -1.0f}};
    Step();
    EXPECT_EQ(GameInput::Direction(), GameInput::kUp) << "the stick moved last";
    EXPECT_EQ(GameInput::get_Mode(), GameInput::kModeController);

    Input().joystickAxes = {{{2, 2}, 1.0f}};
    Step();
    EXPECT_EQ(GameInput::MoveVector().x, 0.0f) << "another joystick's axes are not this pad's";
}

TEST_F(GameInputTest, ShakesRumbleThePadInUseAndStopThePadTheyStarted)
{
    Input().joystickNames = {"Pad", "Pad"};
    GameTests::Scene().keysHeld = {PadKey(0)};
    Step();
    Ref<InControl::InputDevice> first = GameInput::get_ActiveDevice();
    Ref<ControllerRumble> rumble = RumbleControllers::get_Active();
    ASSERT_TRUE(rumble);
    rumble->Rumble(0.5f, 1.5f);
    EXPECT_FLOAT_EQ(first->get_LeftMotor(), 0.5f);
    EXPECT_FLOAT_EQ(first->get_RightMotor(), 1.0f);

    GameTests::Scene().keysHeld = {PadKey(0), PadKey(20)}; // the second pad's first button
    Step();
    Ref<InControl::InputDevice> second = GameInput::get_ActiveDevice();
    ASSERT_NE(second.Get(), first.Get());
    rumble->Rumble(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(first->get_LeftMotor(), 0.0f);
    EXPECT_FLOAT_EQ(second->get_RightMotor(), 0.25f);
    GameTests::Scene().keysHeld = {PadKey(1), PadKey(20)}; // the first pad becomes the active one again
    Step();
    ASSERT_EQ(GameInput::get_ActiveDevice().Get(), first.Get());
    rumble->StopRumble();
    EXPECT_FLOAT_EQ(second->get_LeftMotor(), 0.0f);
    EXPECT_FLOAT_EQ(second->get_RightMotor(), 0.0f);

    InControl::InputDevice::get_Null()->Vibrate(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(InControl::InputDevice::get_Null()->get_LeftMotor(), 0.0f);
}
} // namespace
