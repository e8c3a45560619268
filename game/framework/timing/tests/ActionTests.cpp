#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/timing/ActionManager.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/framework/timing/ActionSequence.h"

namespace
{
using CallLog = std::vector<std::string>;

class ActionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<ActionManager>().instance = nullptr;
    }
    void TearDown() override { GameTests::ResetScene(); }

    static void Frame(float deltaTime)
    {
        GameTests::Scene().deltaTime = deltaTime;
        ActionManager::get_Instance()->Update();
    }
    // A callback action logging "<name> <progress>" and "<name> done".
    static Ref<CallbackAction> Logged(CallLog& log, const char* name, float duration)
    {
        Ref<CallbackAction> action = New<CallbackAction>(duration);
        action->callback = ProgressCallback::FromLambda([&log, name](float p) { log.push_back(std::string(name) + " " + std::to_string(p).substr(0, 4)); });
        action->add_Completed(ActionEventHandler::FromLambda([&log, name](Ref<System::Object>, Ref<ActionEventArgs>) { log.push_back(std::string(name) + " done"); }));
        return action;
    }
};

TEST_F(ActionTest, EaseCurves)
{
    const struct
    {
        int32_t kind;
        float expected;
    } cases[] = {{4, 0.75f}, {2, 0.5f}, {3, 0.25f}, {7, 0.5f}, {1, 0.5f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(TimedAction::Ease(c.kind, 0.5f), c.expected) << "kind " << c.kind;
}

TEST_F(ActionTest, ZeroDurationAppliesOneAndCompletesAtTheFirstUpdateThenLeaves)
{
    CallLog log;
    Ref<CallbackAction> action = Logged(log, "a", 0.0f);
    EXPECT_TRUE(action->get_IsStopped());
    action->Start();
    EXPECT_FALSE(action->get_IsStopped());
    EXPECT_TRUE(log.empty());
    Frame(0.0f);
    EXPECT_EQ(log, (CallLog{"a 1.00", "a done"}));
    EXPECT_EQ(ActionManager::get_Instance()->get_Count(), 1) << "dropped only at the next pass";
    Frame(0.1f);
    EXPECT_EQ(ActionManager::get_Instance()->get_Count(), 0);
    EXPECT_TRUE(action->get_IsStopped());
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ActionTest, TheLastStepIsExactlyOneWhateverTheCurve)
{
    CallLog log;
    Ref<CallbackAction> action = Logged(log, "a", 1.0f);
    action->EaseKind = 4;
    action->Start();
    Frame(0.5f);
    Frame(0.6f);
    EXPECT_EQ(log, (CallLog{"a 0.75", "a 1.00", "a done"}));
}

TEST_F(ActionTest, RestartingARunningActionKeepsOneRegistrationAndAFullDuration)
{
    CallLog log;
    Ref<CallbackAction> action = Logged(log, "a", 1.0f);
    action->Start();
    Frame(0.75f);
    action->Start();
    EXPECT_EQ(ActionManager::get_Instance()->get_Count(), 1);
    Frame(0.75f);
    EXPECT_EQ(log.back(), "a 0.75");
    Frame(0.25f);
    EXPECT_EQ(log.back(), "a done");
}

TEST_F(ActionTest, AStoppedActionNeverCompletesAndLeavesAtTheNextPass)
{
    CallLog log;
    Ref<CallbackAction> action = Logged(log, "a", 1.0f);
    action->Start();
    Frame(0.5f);
    action->Stop();
    EXPECT_TRUE(action->get_IsDone());
    Frame(5.0f);
    EXPECT_EQ(log, (CallLog{"a 0.50"}));
    EXPECT_EQ(ActionManager::get_Instance()->get_Count(), 0);
}

TEST_F(ActionTest, AnActionStartedByACompletionRunsInTheSamePass)
{
    CallLog log;
    Ref<CallbackAction> second = Logged(log, "b", 2.0f);
    Ref<CallbackAction> first = Logged(log, "a", 0.5f);
    first->add_Completed(ActionEventHandler::FromLambda([second](Ref<System::Object>, Ref<ActionEventArgs>) { second->Start(); }));
    first->Start();
    Frame(1.0f);
    EXPECT_EQ(log, (CallLog{"a 1.00", "a done", "b 0.50"}));
}

TEST_F(ActionTest, CompletionCarriesTheSenderAndUserData)
{
    Ref<CallbackAction> action = ActionManager::CreateTimedAction(ProgressCallback::FromLambda([](float) {}), 0.5f);
    Ref<System::String> data = Str("payload");
    action->set_UserData(data);
    Ref<System::Object> sender;
    Ref<System::Object> seen;
    action->add_Completed(ActionEventHandler::FromLambda([&sender, &seen](Ref<System::Object> s, Ref<ActionEventArgs> args) { sender = s, seen = args->UserData; }));
    Frame(1.0f);
    EXPECT_EQ(sender.Get(), static_cast<System::Object*>(action.Get()));
    EXPECT_EQ(seen.Get(), static_cast<System::Object*>(data.Get()));
}

TEST_F(ActionTest, WaitUntilAsksItsConditionAndWithoutOneEndsSilently)
{
    int fired = 0;
    Ref<ActionEventHandler> count = ActionEventHandler::FromLambda([&fired](Ref<System::Object>, Ref<ActionEventArgs>) { ++fired; });
    Ref<WaitUntilAction> bare = New<WaitUntilAction>();
    bare->add_Completed(count);
    bare->Start();
    Frame(0.1f);
    EXPECT_TRUE(bare->get_IsDone());
    EXPECT_EQ(fired, 0);

    int asked = 0;
    Ref<WaitUntilAction> wait = New<WaitUntilAction>();
    wait->condition = ActionCondition::FromLambda([&asked](Ref<System::Object>, float) { return ++asked == 2; });
    wait->add_Completed(count);
    wait->Start();
    Frame(0.1f);
    EXPECT_EQ(fired, 0);
    Frame(0.1f);
    EXPECT_EQ(fired, 1);
    Frame(0.1f);
    EXPECT_EQ(asked, 2) << "dropped without asking again";
    EXPECT_EQ(ActionManager::get_Instance()->get_Count(), 0);
}

TEST_F(ActionTest, ImmediateActionsAndSequences)
{
    CallLog log;
    Ref<ActionSequence> empty = New<ActionSequence>();
    empty->add_Completed(SequenceEventHandler::FromLambda([&log](Ref<System::Object>, Ref<System::Object>) { log.push_back("empty done"); }));
    empty->Start();
    EXPECT_EQ(log, (CallLog{"empty done"}));
    EXPECT_FALSE(empty->get_IsRunning());

    log.clear();
    Ref<ActionSequence> sequence = New<ActionSequence>();
    Ref<ImmediateAction> now = New<ImmediateAction>();
    now->add_Completed(ActionEventHandler::FromLambda([&log](Ref<System::Object>, Ref<ActionEventArgs>) { log.push_back("now"); }));
    sequence->actions->Add(now);
    sequence->actions->Add(Logged(log, "a", 1.0f));
    sequence->actions->Add(Logged(log, "b", 1.0f));
    sequence->add_Completed(SequenceEventHandler::FromLambda([&log](Ref<System::Object>, Ref<System::Object>) { log.push_back("sequence done"); }));
    sequence->Start();
    EXPECT_EQ(log, (CallLog{"now"}));
    EXPECT_TRUE(sequence->get_IsRunning());
    Frame(1.0f);
    Frame(1.0f);
    EXPECT_EQ(log, (CallLog{"now", "a 1.00", "a done", "b 1.00", "b done", "sequence done"}));
    EXPECT_FALSE(sequence->get_IsRunning());
}

TEST_F(ActionTest, ADestroyedManagerIsReplacedAndItsActionsCanStartAgain)
{
    CallLog log;
    Ref<CallbackAction> action = Logged(log, "a", 1.0f);
    action->Start();
    Ref<ActionManager> old = ActionManager::get_Instance();
    RederEngine::Object::Destroy(old->get_gameObject());
    EXPECT_TRUE(action->get_IsStopped()) << "no longer registered anywhere";

    Ref<ActionManager> fresh = ActionManager::get_Instance();
    EXPECT_NE(fresh.Get(), old.Get());
    EXPECT_EQ(fresh->get_Count(), 0);
    action->Start();
    EXPECT_EQ(fresh->get_Count(), 1);
    Frame(1.0f);
    EXPECT_EQ(log, (CallLog{"a 1.00", "a done"}));
}

TEST_F(ActionTest, AManagerPlacedInASceneDestroysItselfAtStart)
{
    Ref<ActionManager> live = ActionManager::get_Instance();
    GameTests::TakeLogEntries();
    Ref<RederEngine::GameObject> placed = New<RederEngine::GameObject>(Str("placed"));
    Ref<ActionManager> copy = placed->AddComponent<ActionManager>();
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_EQ(log.size(), 1u) << "waking beside a live manager is logged";
    EXPECT_NE(log[0].find("ActionManager"), std::string::npos);
    copy->Start();
    EXPECT_FALSE(static_cast<bool>(placed));
    EXPECT_EQ(ActionManager::get_Instance().Get(), live.Get());
}
} // namespace
