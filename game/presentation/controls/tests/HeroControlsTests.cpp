// The hero's control area on scripted frames of input: stick aims, the steep-down command,
// action precedence, the aim request window and the allowed-actions mask.
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "api/core/GameObject.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/stores/ReadinessGate.h"
#include "game/session/interfaces/GameInput.h"
#include "game/services/input/TouchGesture.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/framework/stores/OptionStore.h"
#include "game/tests/SceneDouble.h"
#include "game/presentation/hud/UIManager.h"
#include "game/presentation/controls/HeroControls.h"
#include "game/presentation/hud/tests/UiDouble.h"
#include "game/framework/stores/PlatformOptions.h"

namespace
{
namespace RE = RederEngine;

class HeroControlsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::ResetInput();
        StaticsOf<GameInput>() = {};
        StaticsOf<GameDirector>() = {};
        StaticsOf<UIManager>() = {};
        StaticsOf<OptionStore>() = {};
        StaticsOf<ReadinessGate>() = {};
        AssetRegistry::ClearCache();
        for (int32_t slot : {HeroControls::kTouchLayoutSlot, HeroControls::kPadLayoutSlot})
        {
            Ref<RE::GameObject> prefab = New<RE::GameObject>(Str(AssetRegistry::SlotName(slot)));
            prefab->AddComponent<ControlSchemeBase>();
            GameTests::SetResource(AssetRegistry::SlotName(slot), prefab);
        }
        controls = New<RE::GameObject>(Str("controls"))->AddComponent<HeroControls>();
        controls->Start();
        controls->commandHandler = ControlCommandHandler::FromLambda([this](WalkArgs command) {
            sent.push_back(command.kind);
            return answer;
        });
    }
    void TearDown() override
    {
        for (int32_t slot : {HeroControls::kTouchLayoutSlot, HeroControls::kPadLayoutSlot})
            GameTests::SetResource(AssetRegistry::SlotName(slot), nullptr);
        AssetRegistry::ClearCache();
    }
    static HeroControls::FrameInput Pad()
    {
        HeroControls::FrameInput frame{};
        frame.mode = GameInput::kModeController;
        return frame;
    }
    static HeroControls::FrameInput Stick(float x, float y)
    {
        HeroControls::FrameInput frame = Pad();
        frame.hasMoveVector = true;
        frame.moveVector = {x, y};
        return frame;
    }
    std::vector<int32_t> Take()
    {
        std::vector<int32_t> taken;
        taken.swap(sent);
        return taken;
    }
    Ref<HeroControls> controls;
    std::vector<int32_t> sent;
    int32_t answer = HeroControls::kNotTaken;
};

TEST_F(HeroControlsTest, TheLayoutOfThePlayersSettingIsShownAndWiredToTheArea)
{
    ASSERT_TRUE(controls->get_CurrentLayout());
    EXPECT_EQ(controls->get_CurrentLayout().Get(), (*controls->layouts)[0].Get());
    EXPECT_TRUE(controls->get_CurrentLayout()->get_gameObject()->get_activeSelf());
    EXPECT_FALSE((*controls->layouts)[1]->get_gameObject()->get_activeSelf());

    OptionStore::GetPlatformOptions(OptionStore::get_Current())->value = 1;
    controls->set_Enabled(true);
    EXPECT_EQ(controls->get_CurrentLayout().Get(), (*controls->layouts)[1].Get());
    EXPECT_FALSE((*controls->layouts)[0]->get_gameObject()->get_activeSelf());
    controls->get_CurrentLayout()->secondCommand->Invoke();
    EXPECT_EQ(Take(), (std::vector<int32_t>{HeroControls::kAction3}));
}

TEST_F(HeroControlsTest, ATranslucentAreaFadesItsLayoutsCanvasGroup)
{
    GameTests::InstallUiDouble();
    Ref<RE::CanvasGroup> group = controls->get_CurrentLayout()->get_gameObject()->AddComponent<RE::CanvasGroup>();
    controls->set_ControlsOpaque(true);
    EXPECT_EQ(group->get_alpha(), 1.0f);
    controls->set_ControlsOpaque(false);
    EXPECT_EQ(group->get_alpha(), 0.0f);
}

TEST_F(HeroControlsTest, ALayoutsGestureIsMadeOnceWithItsSwipeThreshold)
{
    Ref<ControlSchemeBase> layout = controls->get_CurrentLayout();
    Ref<TouchGesture> gesture = layout->GetGesture();
    EXPECT_EQ(gesture->get_Threshold(), 10.0f);
    EXPECT_EQ(layout->GetGesture().Get(), gesture.Get());
}

TEST_F(HeroControlsTest, AStickHeldAimsOnceAndAgainOnlyAfterReturningToRest)
{
    // The frame's own command goes out after the aim, on the same event.
    std::vector<int32_t> aimsPerFrame;
    for (const HeroControls::FrameInput& frame : {Stick(1.0f, 0.2f), Pad(), Stick(1.0f, 0.2f), Stick(1.0f, 0.2f), Pad(), Pad(), Stick(-1.0f, 0.5f)})
    {
        controls->Step(frame);
        const std::vector<int32_t> frameSent = Take();
        aimsPerFrame.push_back(static_cast<int32_t>(std::count(frameSent.begin(), frameSent.end(), HeroControls::kAim)) > 0 ? 1 : 0);
    }
    EXPECT_EQ(aimsPerFrame, (std::vector<int32_t>{0, 0, 1, 0, 0, 0, 1})) << "a stick held from the start waits for a rest first";
}

// Content without the layouts: the jump button's push (the single-button scheme's move vector)
// still aims and a steep one still pounds; the keys move the hero, but while the player touches
// the screen the moves are the touch control's and the area sends none.
TEST_F(HeroControlsTest, WithoutLayoutsTheKeysStillAimAndMoveAndTouchesLeaveTheMoveAlone)
{
    for (int32_t slot : {HeroControls::kTouchLayoutSlot, HeroControls::kPadLayoutSlot})
        GameTests::SetResource(AssetRegistry::SlotName(slot), nullptr);
    AssetRegistry::ClearCache();
    Ref<HeroControls> bare = New<RE::GameObject>(Str("bare"))->AddComponent<HeroControls>();
    bare->Start();
    bare->commandHandler = controls->commandHandler;
    ASSERT_FALSE(bare->get_CurrentLayout());
    EXPECT_FALSE(bare->get_gameObject()->GetComponent<ControlSchemeBase>()) << "nothing stands in for a layout";

    HeroControls::FrameInput keys{};
    keys.mode = GameInput::kModeKeyboard;
    bare->Step(keys);
    Take();
    keys.hasMoveVector = true;
    keys.moveVector = {0.0f, 1.0f};
    bare->Step(keys);
    // The frame's own command goes out after the aim, on the same event.
    EXPECT_EQ(Take(), (std::vector<int32_t>{HeroControls::kAim, HeroControls::kAim}));
    keys.hasMoveVector = false;
    bare->Step(keys);
    Take();
    keys.hasMoveVector = true;
    keys.moveVector = {0.2f, -1.0f};
    bare->Step(keys);
    EXPECT_EQ(Take(), (std::vector<int32_t>{HeroControls::kAction2, HeroControls::kAction2}));

    for (int32_t mode : {GameInput::kModeTouch, GameInput::kModeMouse})
    {
        HeroControls::FrameInput touch{};
        touch.mode = mode;
        bare->Step(touch);
        EXPECT_TRUE(Take().empty()) << mode;
        touch.action3 = true;
        bare->Step(touch);
        EXPECT_EQ(Take(), (std::vector<int32_t>{HeroControls::kAction3})) << "an action is still the area's";
    }
    keys = {};
    keys.mode = GameInput::kModeKeyboard;
    keys.horizontal = 1.0f;
    bare->Step(keys);
    EXPECT_EQ(Take(), (std::vector<int32_t>{HeroControls::kMove}));
    keys.horizontal = 0.0f;
    bare->Step(keys);
    EXPECT_EQ(Take(), (std::vector<int32_t>{HeroControls::kMove})) << "the stop goes out once";
    bare->Step(keys);
    EXPECT_TRUE(Take().empty()) << "a still key sends nothing that would stop a tap's walk";
}

TEST_F(HeroControlsTest, ASteepDownStickSendsTheFirstCommandInsteadOfAnAim)
{
    // -y / |x| = 1 / 1.2 is steeper than 0.8; exactly 0.8 (0.4 / 0.5) is an aim.
    controls->Step(Pad());
    Take();
    controls->Step(Stick(1.2f, -1.0f));
    std::vector<int32_t> steep = Take();
    ASSERT_FALSE(steep.empty());
    EXPECT_EQ(steep.front(), HeroControls::kAction2);
    EXPECT_EQ(std::count(steep.begin(), steep.end(), HeroControls::kAim), 0);
    controls->Step(Pad());
    Take();
    controls->Step(Stick(0.5f, -0.4f));
    EXPECT_EQ(Take().front(), HeroControls::kAim);
}

TEST_F(HeroControlsTest, ActionsTwoAndThreeInOneFrameSendActionTwo)
{
    HeroControls::FrameInput frame = Pad();
    frame.action2 = true;
    frame.action3 = true;
    controls->Step(frame);
    frame.action2 = false;
    controls->Step(frame);
    EXPECT_EQ(Take(), (std::vector<int32_t>{HeroControls::kAction2, HeroControls::kAction3}));
}

TEST_F(HeroControlsTest, AnUnusedAimIsOfferedAgainEachFixedStepUntilAQuarterSecondHasPassed)
{
    controls->OnAim({0.0f, 1.0f}, ControlSchemeBase::kFireFlag + ControlSchemeBase::kControllerFlag);
    EXPECT_EQ(Take(), (std::vector<int32_t>{HeroControls::kAim}));
    std::vector<int32_t> offered;
    for (float time : {0.1f, 0.2f, 0.249f, 0.25f, 0.3f})
    {
        GameTests::Scene().time = time;
        controls->FixedUpdate();
        offered.push_back(static_cast<int32_t>(Take().size()));
    }
    EXPECT_EQ(offered, (std::vector<int32_t>{1, 1, 1, 0, 0}));
}

TEST_F(HeroControlsTest, AnAimTheHandlerTakesEndsTheRequest)
{
    answer = HeroControls::kTaken;
    controls->OnAim({0.0f, 1.0f}, ControlSchemeBase::kFireFlag);
    Take();
    controls->FixedUpdate();
    EXPECT_TRUE(Take().empty());
}

TEST_F(HeroControlsTest, WithoutTheAimBitTouchAimsAreIgnoredAndControllerAimsTaken)
{
    controls->set_AllowedActions(~1);
    controls->OnAim({1.0f, 0.0f}, ControlSchemeBase::kFireFlag);
    controls->FixedUpdate();
    EXPECT_TRUE(Take().empty());
    controls->OnAim({1.0f, 0.0f}, ControlSchemeBase::kFireFlag + ControlSchemeBase::kControllerFlag);
    EXPECT_EQ(Take(), (std::vector<int32_t>{HeroControls::kAim}));
}

TEST_F(HeroControlsTest, TheMaskFiltersTouchActionsButNotTheController)
{
    struct Case
    {
        int32_t mask;
        bool fromController;
        int32_t type;
        std::vector<int32_t> delivered;
    };
    for (const Case& c : {Case{~4, false, HeroControls::kAction2, {HeroControls::kAction2Refused}}, Case{~2, false, HeroControls::kAction3, {}},
                          Case{~6, true, HeroControls::kAction2, {HeroControls::kAction2}}, Case{~6, true, HeroControls::kAction3, {HeroControls::kAction3}}})
    {
        controls->allowedActions = c.mask;
        controls->commandEvent.kind = c.type;
        controls->Dispatch(c.fromController);
        EXPECT_EQ(Take(), c.delivered) << c.mask << " " << c.type;
    }
}

// A key released while a screen is open is sent as a stop once the screen has closed, so the hero
// does not walk on with the key up.
TEST_F(HeroControlsTest, AKeyReleasedWhileAScreenIsOpenSendsItsStopAfterTheScreenCloses)
{
    for (int32_t slot : {HeroControls::kTouchLayoutSlot, HeroControls::kPadLayoutSlot})
        GameTests::SetResource(AssetRegistry::SlotName(slot), nullptr);
    AssetRegistry::ClearCache();
    Ref<HeroControls> bare = New<RE::GameObject>(Str("bare"))->AddComponent<HeroControls>();
    bare->Start();
    bare->commandHandler = controls->commandHandler;
    Ref<RE::GameObject> uiObject = New<RE::GameObject>(Str("ui"));
    uiObject->SetActive(false);
    Ref<UIManager> ui = uiObject->AddComponent<UIManager>();
    StaticsOf<UIManager>().instance = ui;

    HeroControls::FrameInput keys{};
    keys.mode = GameInput::kModeKeyboard;
    keys.horizontal = 1.0f;
    bare->Step(keys);
    EXPECT_EQ(Take(), (std::vector<int32_t>{HeroControls::kMove}));
    ui->state = UIManager::kPauseMenu;
    keys.horizontal = 0.0f;
    bare->Step(keys);
    bare->Step(keys);
    EXPECT_TRUE(Take().empty()) << "the open screen takes the stop";
    ui->state = UIManager::kClosed;
    bare->Step(keys);
    EXPECT_EQ(Take(), (std::vector<int32_t>{HeroControls::kMove})) << "the stop goes out after the close";
    bare->Step(keys);
    EXPECT_TRUE(Take().empty());
}

TEST_F(HeroControlsTest, AHiddenAreaSendsNoActionsAndAnOpenScreenTakesEveryCommand)
{
    controls->set_ControlsVisible(false);
    EXPECT_FALSE(controls->Attack());
    EXPECT_EQ(controls->get_CurrentLayout()->allowedActions, 0);
    EXPECT_TRUE(Take().empty());

    Ref<RE::GameObject> uiObject = New<RE::GameObject>(Str("ui"));
    uiObject->SetActive(false);
    Ref<UIManager> ui = uiObject->AddComponent<UIManager>();
    ui->state = UIManager::kPauseMenu;
    StaticsOf<UIManager>().instance = ui;
    controls->commandEvent.kind = HeroControls::kMove;
    EXPECT_EQ(controls->Dispatch(false), HeroControls::kTaken);
    EXPECT_TRUE(Take().empty());
}
} // namespace
