// The route auto-runner's default flow: the director's screen root, its session, map and
// results screens, on the scene double.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/world/level/ModeComponent.h"
#include "game/presentation/menus/MapMenu.h"
#include "game/presentation/menus/SessionScreen.h"
#include "game/dev/RoutePoint.h"
#include "game/dev/RouteAutoRunner.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/presentation/results/ResultsHost.h"

namespace
{
using RederEngine::GameObject;

class DirectorRouteFlowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<GameDirector>() = {};
        Ref<GameObject> owner = New<GameObject>(Str("director"));
        owner->SetActive(false);
        Ref<GameDirector> director = owner->AddComponent<GameDirector>();
        director->modeComponent = owner->AddComponent<ModeComponent>();
        root = MapMenu::Attach(New<GameObject>(Str("screens")));
        director->screenRoot = root;
        StaticsOf<GameDirector>().Instance = director;
        // A session screen whose continue button and results whose choices only note themselves.
        Ref<SessionScreen> session = SessionScreen::Create();
        session->continueRequested = System::Action::FromLambda([this] { notes.push_back("start"); });
        root->sessionScreen = session;
        root->resultsHost->primaryChosen = ResultsChoiceHandler::FromLambda([this](Ref<ResultsHost>) { notes.push_back("primary"); });
        root->resultsHost->secondaryChosen = ResultsChoiceHandler::FromLambda([this](Ref<ResultsHost>) { notes.push_back("secondary"); });
        runner = New<GameObject>(Str("autoplay"))->AddComponent<RouteAutoRunner>();
        GameTests::TakeEngineCalls();
    }
    void TearDown() override
    {
        StaticsOf<GameDirector>() = {};
        GameTests::ResetScene();
    }
    void After(float seconds)
    {
        GameTests::Scene().unscaledTime += seconds;
        runner->Update();
    }
    Ref<MapMenu> root;
    Ref<RouteAutoRunner> runner;
    std::vector<std::string> notes;
};

TEST_F(DirectorRouteFlowTest, TheStartMapAndResultScreensAreTheScreenRootsOwn)
{
    After(1.0f);
    EXPECT_FALSE(runner->waiting) << "no screen shows yet";
    root->ShowSession();
    Ref<ModeComponent> mode = GameDirector::get_Instance()->get_ModeComponent();
    mode->set_enabled(false);
    After(0.0f);
    EXPECT_TRUE(runner->waiting);
    EXPECT_TRUE(mode->get_enabled()) << "the mode component continues";
    After(0.01f);
    EXPECT_EQ(notes, (std::vector<std::string>{"start"}));
    EXPECT_EQ(runner->state, RouteAutoRunner::kEnter);

    // A route whose level is no address starts nothing and says so.
    Ref<RecordedRoute> route = New<RecordedRoute>();
    route->level = Str("level 1-1");
    runner->get_Routes();
    runner->routes->items = System::Array<RecordedRoute>::New(1);
    (*runner->routes->items)[0] = route;
    After(1.0f);
    EXPECT_FALSE(runner->waiting) << "the session screen is not the map";
    root->ShowScreen(root->mapScreen);
    After(0.0f);
    GameTests::TakeLogEntries();
    After(0.01f);
    EXPECT_EQ(runner->state, RouteAutoRunner::kPlay);
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 1u);

    // The results are left with the choice made there.
    for (int32_t choice : {0, 1})
    {
        runner->state = RouteAutoRunner::kResult;
        runner->waiting = false;
        root->ShowScreen(root->resultsHost);
        root->resultsHost->set_Choice(choice);
        After(0.0f);
        After(0.01f);
        EXPECT_EQ(runner->state, RouteAutoRunner::kLeave);
    }
    EXPECT_EQ(notes, (std::vector<std::string>{"start", "primary", "secondary"}));
}
} // namespace
