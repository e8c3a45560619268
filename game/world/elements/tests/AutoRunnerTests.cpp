// The auto runner on the hero's touch control: who listens, what it vetoes and how it drives.
#include <gtest/gtest.h>
#include <cmath>
#include "api/core/Transform.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/elements/AutoRunnerElement.h"
#include "game/world/touch/tests/TouchWorld.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;

class AutoRunnerTest : public TouchWorldTest
{
protected:
    void SetUp() override
    {
        TouchWorldTest::SetUp();
        control->gestureListener = nullptr;
        MakeGround(0.0f, -1.0f, 40.0f, 1.0f);
        rig = MakeHeroRig(0.0f, 0.0f);
        Ref<GameObject> owner = New<GameObject>(Str("level"));
        owner->SetActive(false);
        runtime = owner->AddComponent<LevelRuntime>();
        runtime->hero = rig.hero;
    }
    Ref<AutoRunnerElement> Runner(const char* name)
    {
        Ref<AutoRunnerElement> runner = New<GameObject>(Str(name))->AddComponent<AutoRunnerElement>();
        runner->StartInLevel(runtime);
        return runner;
    }
    WalkArgs Target() { return rig.hero->get_LastMoveCommand(); }

    HeroRig rig;
    Ref<LevelRuntime> runtime;
};

TEST_F(AutoRunnerTest, TheFirstRunnerToUpdateListensUntilItIsDestroyed)
{
    Ref<AutoRunnerElement> first = Runner("first");
    Ref<AutoRunnerElement> second = Runner("second");
    second->OnInput(1, nullptr);
    first->Update();
    second->Update();
    EXPECT_EQ(control->gestureListener.Get(), static_cast<System::Object*>(first.Get()));
    EXPECT_GT(Target().point.x, 999.0f) << "only the listener drives: right";
    Object::DestroyImmediate(first->get_gameObject(), false);
    second->Update();
    EXPECT_EQ(control->gestureListener.Get(), static_cast<System::Object*>(second.Get()));
    EXPECT_LT(Target().point.x, -999.0f);
}

TEST_F(AutoRunnerTest, StopHoldsTheHeroUntilTheModeRunsAgain)
{
    Ref<AutoRunnerElement> runner = Runner("runner");
    runner->Update();
    EXPECT_EQ(Target().kind, 2);
    EXPECT_TRUE(Target().flag);
    runner->OnInput(2, nullptr);
    runner->Update();
    EXPECT_TRUE(std::isnan(Target().point.x)) << "no target while stopped";
    runner->Update();
    EXPECT_TRUE(std::isnan(Target().point.x));
    runner->OnInput(0, nullptr);
    runner->Update();
    EXPECT_NEAR(Target().point.x, rig.hero->get_FrontPoint().x + 1000.0f, 1e-3f);
}

TEST_F(AutoRunnerTest, RunningLeftAimsFromTheFrontEdgeOnEveryUpdate)
{
    Ref<AutoRunnerElement> runner = Runner("runner");
    runner->OnInput(1, nullptr);
    for (const float x : {0.0f, 4.0f})
    {
        rig.walker.rigidbody->set_position({x, 0.0f});
        rig.walker.character->get_transform()->set_position({x, 0.0f, 0.0f});
        runner->Update();
        EXPECT_NEAR(Target().point.x, rig.hero->get_FrontPoint().x - 1000.0f, 1e-3f) << x;
    }
}

TEST_F(AutoRunnerTest, ADisabledListenerStillVetoesTapsButSwipesAndQuickSwipesPass)
{
    Ref<AutoRunnerElement> runner = Runner("runner");
    runner->Update();
    runner->OnInput(4, nullptr);
    EXPECT_FALSE(runner->get_enabled());
    Ground(0.0f, 3.0f, 6.0f, 2.0f);
    Frame();
    EXPECT_FALSE(control->Tap(Touch(1, {0.0f, 4.5f}, {})));
    EXPECT_TRUE(WalkRequests().empty()) << "the tap walk is vetoed";

    WalkArgs quick{};
    quick.kind = 4;
    EXPECT_TRUE(control->DispatchWalk(quick));
    EXPECT_EQ(WalkRequests().size(), 1u) << "a quick downward swipe reaches the hero";

    ASSERT_TRUE(control->OnTouchBegan(Touch(1, {0.0f, 2.5f}, {0.0f, 0.0f})));
    control->ContinuesTouch(Touch(1, {0.0f, 4.5f}, {0.0f, 1000.0f}));
    Tick(0.5f);
    control->OnTouchEnded(Touch(1, {0.0f, 4.5f}, {0.0f, 1000.0f}));
    EXPECT_EQ(TakeSpawned().size(), 1u) << "growth stays allowed";
    runner->OnInput(3, nullptr);
    EXPECT_TRUE(runner->get_enabled());
}
} // namespace CharacterTests
