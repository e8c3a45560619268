// The transition overlay's states on unscaled time, with game time stopped while covered.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/tests/SceneDouble.h"

namespace
{
class ScreenTransitionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<TimeScaleControl>() = {};
        StaticsOf<ScreenTransition>() = {};
        StaticsOf<GameDirector>().FirstCoverDone = false;
        transition = New<RederEngine::GameObject>(Str("Transition"))->AddComponent<ScreenTransition>();
        transition->coverTime = 0.5f;
        transition->totalTime = 1.0f;
        transition->Awake();
    }
    // One frame of `seconds` unscaled time.
    void Frame(float seconds = 0.1f)
    {
        GameTests::Scene().unscaledTime += seconds;
        transition->Update();
    }
    Ref<System::Action> Note(const char* text)
    {
        return System::Action::FromLambda([this, text] { log.push_back(std::string(text) + (transition->get_IsBusy() ? " busy" : " idle")); });
    }
    Ref<ScreenTransition> transition;
    std::vector<std::string> log;
};

TEST_F(ScreenTransitionTest, ACoveredScreenStopsGameTimeRunsTheActionOnceAndUncoversOnUnscaledTime)
{
    ASSERT_TRUE(transition->Begin(Note("action")));
    EXPECT_EQ(transition->get_State(), ScreenTransition::kCovering);
    EXPECT_EQ(GameTests::Scene().timeScale, 1.0f);
    Frame(0.4f);
    EXPECT_EQ(transition->get_State(), ScreenTransition::kCovering);
    Frame(0.1f);
    EXPECT_EQ(transition->get_State(), ScreenTransition::kWaiting);
    EXPECT_EQ(GameTests::Scene().timeScale, 0.0f);
    EXPECT_TRUE(StaticsOf<ScreenTransition>().coveredOnce);
    EXPECT_TRUE(GameDirector::get_FirstCoverDone());
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"action busy"}));
    // Game time stays stopped through settling and uncovering: only unscaled time moves it on.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(transition->get_State(), ScreenTransition::kUncovering);
    EXPECT_EQ(GameTests::Scene().timeScale, 1.0f);
    Frame(0.4f);
    EXPECT_EQ(transition->get_State(), ScreenTransition::kUncovering);
    Frame(0.1f);
    EXPECT_EQ(transition->get_State(), ScreenTransition::kIdle);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(ScreenTransitionTest, AReadyRequestStillSettlesFiveFramesAndAWaitingOneCountsItsFrames)
{
    std::vector<int32_t> asked;
    Ref<ScreenTransitionRequest> request = ScreenTransitionRequest::Make(System::FuncOf<int32_t, bool>::FromLambda([&asked](int32_t frames) {
        asked.push_back(frames);
        return frames == 2;
    }));
    ASSERT_TRUE(transition->Begin(Note("action"), request));
    Frame(0.5f);
    for (int i = 0; i < 3; ++i)
        Frame(0.0f);
    EXPECT_EQ(asked, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(transition->get_State(), ScreenTransition::kSettling);
    for (int i = 0; i < 4; ++i)
    {
        Frame(0.0f);
        EXPECT_EQ(transition->get_State(), ScreenTransition::kSettling) << i;
    }
    Frame(0.0f);
    EXPECT_EQ(transition->get_State(), ScreenTransition::kUncovering);
}

TEST_F(ScreenTransitionTest, ASecondBeginIsRefusedAndCallbacksQueuedMeanwhileRunAfterTheUncover)
{
    ASSERT_TRUE(transition->Begin(Note("first")));
    transition->RunWhenIdle(Note("queued"));
    Frame(0.5f);
    EXPECT_FALSE(transition->Begin(Note("second")));
    EXPECT_EQ(transition->get_State(), ScreenTransition::kWaiting);
    for (int i = 0; i < 7; ++i)
        Frame(0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"first busy"}));
    Frame(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"first busy", "queued idle"}));
    transition->RunWhenIdle(Note("now"));
    EXPECT_EQ(log.back(), "now idle");
}
TEST_F(ScreenTransitionTest, ACoverHoldsTheScreenCoveredUntilHideAndLeavesARunningTransitionAlone)
{
    transition->Cover();
    for (int i = 0; i < 20; ++i)
        Frame(0.5f);
    EXPECT_EQ(transition->get_State(), ScreenTransition::kWaiting) << "covered until told";
    transition->Cover();
    transition->Hide();
    for (int i = 0; i < 6; ++i)
        Frame(0.0f);
    EXPECT_EQ(transition->get_State(), ScreenTransition::kUncovering);
    Frame(0.5f);
    EXPECT_FALSE(transition->get_IsBusy());

    ASSERT_TRUE(transition->Begin(Note("own")));
    transition->Cover();
    for (int i = 0; i < 12; ++i)
        Frame(0.5f);
    EXPECT_FALSE(transition->get_IsBusy()) << "a cover during a transition holds nothing";
    EXPECT_EQ(log, (std::vector<std::string>{"own busy"}));

    transition->Cover();
    transition->Cancel();
    for (int i = 0; i < 12; ++i)
        Frame(0.5f);
    EXPECT_FALSE(transition->get_IsBusy()) << "cancelled, the cover lets go";
}

// The director attaches the transition its object's content configured; a bare one only when
// there is none.
TEST_F(ScreenTransitionTest, AttachKeepsTheOwnersConfiguredTransitionAndAddsOneOnlyWithout)
{
    EXPECT_EQ(ScreenTransition::Attach(transition->get_gameObject()).Get(), transition.Get());
    EXPECT_EQ(ScreenTransition::Attach(transition->get_gameObject())->coverTime, 0.5f);
    Ref<RederEngine::GameObject> bare = New<RederEngine::GameObject>(Str("Bare"));
    Ref<ScreenTransition> added = ScreenTransition::Attach(bare);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->get_gameObject(), bare);
}
} // namespace
