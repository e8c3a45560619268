// The route auto-runner's walk through the level flow on the scene double: waiting for each
// screen, pressing start, and quitting once the routes are used up.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/dev/RoutePoint.h"
#include "game/dev/RouteAutoRunner.h"
#include "game/world/effects/tests/EffectProbes.h"
#include "game/tests/SceneDouble.h"

namespace
{
using RederEngine::GameObject;

class RouteFlowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        runner = New<GameObject>(Str("autoplay"))->AddComponent<RouteAutoRunner>();
        flow = New<GameTests::NotingRouteFlow>();
        flow->showing = -1;
        runner->flow = flow;
        runner->startDelay = 1.0f;
        runner->enterDelay = 0.5f;
    }
    void TearDown() override { GameTests::ResetScene(); }
    void After(float seconds)
    {
        GameTests::Scene().unscaledTime += seconds;
        runner->Update();
    }
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        for (int32_t i = 0; flow->calls && i < flow->calls->get_Count(); ++i)
            calls.push_back(flow->calls->get_Item(i)->ToUtf8());
        return calls;
    }
    Ref<RouteAutoRunner> runner;
    Ref<GameTests::NotingRouteFlow> flow;
};

TEST_F(RouteFlowTest, AnEmptyRouteListQuitsOnceTheFirstEnterWaitIsOver)
{
    After(5.0f);
    EXPECT_TRUE(Calls().empty()) << "nothing until the start screen shows";
    flow->showing = 0;
    After(0.0f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"continue"}));
    After(1.0f);
    EXPECT_EQ(runner->state, RouteAutoRunner::kStart) << "the wait must be exceeded";
    After(0.01f);
    EXPECT_EQ(runner->state, RouteAutoRunner::kEnter);
    EXPECT_EQ(Calls().back(), "start");

    flow->showing = 1;
    After(0.0f);
    After(0.6f);
    EXPECT_EQ(GameTests::Scene().quitCount, 1);
    EXPECT_EQ(GameTests::DestroyedNames().back(), "autoplay");
    EXPECT_EQ(runner->get_Routes()->get_Length(), 0);
}

TEST_F(RouteFlowTest, ARouteStartsItsLevelFromTheMap)
{
    Ref<RecordedRoute> route = New<RecordedRoute>();
    route->level = Str("level 1-1");
    runner->routes = New<RecordedRouteList>();
    runner->routes->items = System::Array<RecordedRoute>::New(1);
    (*runner->routes->items)[0] = route;
    runner->state = RouteAutoRunner::kEnter;
    flow->showing = 1;
    After(0.0f);
    After(0.6f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"level set"}));
    EXPECT_EQ(runner->state, RouteAutoRunner::kPlay);
    After(1.0f);
    EXPECT_FALSE(runner->waiting) << "no level runs yet";
    EXPECT_EQ(GameTests::Scene().quitCount, 0);
}
} // namespace
