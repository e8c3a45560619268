// The level results window over the UI toolkit: entries paired with results by kind, played
// one after the other, and what the count, icon-set and time entries show.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/session/values/GoalTracker.h"
#include "game/presentation/results/CountResultEntry.h"
#include "game/presentation/results/TimeResultEntry.h"
#include "game/presentation/results/ResultsHost.h"
#include "game/presentation/results/ResultsWindow.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/levels/LevelFlow.h"
#include "game/session/levels/LevelRunState.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/decoration/PopupLabel.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Text.h"
#include "game/services/audio/tests/SoundLog.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace
{
namespace RE = RederEngine;
using Results = System::Collections::Generic::List<GoalResult>;

class ResultsWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ToolkitTesting::StartToolkitRuntime(kGameAssembly);
        SoundTests::InstallSoundKitDouble();
        m_World.Open(kGameAssembly.fileName);
        host = New<RE::GameObject>(Str("Host"))->AddComponent<ResultsHost>();
        window = New<RE::GameObject>(Str("Window"))->AddComponent<ResultsWindow>();
        host->Attach(window);
        results = New<Results>();
    }
    void TearDown() override { m_World.Close(); }

    template<class T>
    Ref<T> Child(const char* name)
    {
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str(name));
        owner->AddComponent<RE::RectTransform>();
        return owner->AddComponent<T>();
    }
    Ref<CountResultEntry> MakeCount()
    {
        Ref<CountResultEntry> entry = Child<CountResultEntry>("Count");
        entry->countText = Child<RE::UI::Text>("CountText");
        entry->bestText = Child<RE::UI::Text>("BestText");
        entry->flyText = Child<RE::UI::Text>("FlyText");
        entry->thresholdText = Child<RE::UI::Text>("Threshold");
        entry->marker = Child<RE::UI::Image>("Marker");
        entry->emptyHeight = -2.0f;
        entry->fullHeight = 6.0f;
        return entry;
    }
    Ref<GoalResult> Result(int32_t kind, float previous, float current, float target, bool changed = false)
    {
        Ref<GoalResult> result = New<GoalResult>();
        result->valueId = kind;
        result->previous = previous;
        result->current = current;
        result->target = target;
        result->changed = changed;
        result->goal = New<GoalDefinition>();
        result->goal->target = target;
        results->Add(result);
        return result;
    }
    void SetEntries(std::initializer_list<Ref<ResultEntry>> list)
    {
        window->entries = System::Array<ResultEntry>::New(static_cast<int32_t>(list.size()));
        int32_t i = 0;
        for (const Ref<ResultEntry>& entry : list)
            (*window->entries)[i++] = entry;
    }
    // Steps of 0.1 s.
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f)
            window->Advance(0.1f);
    }

    ToolkitTesting::ToolkitWorld m_World;
    Ref<ResultsHost> host;
    Ref<ResultsWindow> window;
    Ref<Results> results;
};

TEST_F(ResultsWindowTest, ResultsWithoutATimeShowTheGeneralLeaderboardAndUnpairedEntriesHide)
{
    Ref<CountResultEntry> count = MakeCount();
    Ref<TimeResultEntry> time = Child<TimeResultEntry>("Time");
    SetEntries({count, time});
    Result(6, 2.0f, 3.0f, 10.0f);
    host->SetResults(results);
    EXPECT_FALSE(window->hasTime);
    EXPECT_TRUE(count->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(time->get_gameObject()->get_activeSelf()) << "no kind-4 result";
    EXPECT_EQ(window->LeaderboardAddress().Get(), nullptr) << "the general leaderboard";

    Result(4, 50.0f, 40.0f, 60.0f);
    host->SetResults(results);
    EXPECT_TRUE(window->hasTime);
    EXPECT_TRUE(time->get_gameObject()->get_activeSelf());
}

TEST_F(ResultsWindowTest, TheCounterShowsTheRunningLevelsFirstRunCounter)
{
    Ref<RE::GameObject> directorObject = New<RE::GameObject>(Str("director"));
    directorObject->SetActive(false);
    Ref<GameDirector> director = directorObject->AddComponent<GameDirector>();
    director->levelFlow = New<LevelFlow>(Str("results"), false, false);
    Ref<RE::GameObject> levelObject = New<RE::GameObject>(Str("level"));
    levelObject->SetActive(false);
    Ref<LevelRuntime> level = levelObject->AddComponent<LevelRuntime>();
    level->runState = New<LevelRunState>();
    level->runState->runValue = 3;
    director->set_CurrentLevel(level);
    StaticsOf<GameDirector>().Instance = director;
    window->counterText = Child<RE::UI::Text>("Counter");
    host->SetResults(results);
    EXPECT_EQ(window->counterText->GetText()->ToUtf8(), "3") << "the attempts counter as it stands";
    StaticsOf<GameDirector>().Instance = nullptr;
}

TEST_F(ResultsWindowTest, ACountOfTotalZeroKeepsTheMarkerEmptyAndTheCompletionOff)
{
    Ref<CountResultEntry> count = MakeCount();
    count->completeEffect = Child<RE::UI::Image>("Effect");
    SetEntries({count});
    Result(6, 0.0f, 0.0f, 0.0f, true);
    host->SetResults(results);
    EXPECT_FLOAT_EQ(count->fractionTarget, 0.0f);
    host->SetShown(true);
    Run(3.5f);
    EXPECT_FLOAT_EQ(count->marker->get_transform()->get_localPosition().y, -2.0f);
    EXPECT_FALSE(count->completeEffect->get_enabled());
    EXPECT_EQ(window->phase, ResultsWindow::kDone);
}

TEST_F(ResultsWindowTest, ACountEntryCountsUpMovesTheMarkerAndKeepsTheBestWithoutAnImprovement)
{
    Ref<CountResultEntry> count = MakeCount();
    SetEntries({count});
    Result(6, 4.0f, 5.0f, 10.0f, false);
    host->SetResults(results);
    EXPECT_EQ(count->thresholdText->GetText()->ToUtf8(), "10");
    EXPECT_EQ(count->bestText->GetText()->ToUtf8(), "4");
    host->SetShown(true);
    Run(3.2f);
    EXPECT_EQ(count->countText->GetText()->ToUtf8(), "5");
    EXPECT_EQ(count->bestText->GetText()->ToUtf8(), "4") << "no fly without an improvement";
    // The fraction of the previous best, 4 of 10: (44 - 1) div 10 tenths.
    EXPECT_FLOAT_EQ(count->marker->get_transform()->get_localPosition().y, -2.0f + 8.0f * 0.4f);
}

TEST_F(ResultsWindowTest, AnIconSetRevealsOnlyTheRunsNewBits)
{
    Ref<IconSetResultEntry> set = Child<IconSetResultEntry>("Set");
    set->icons = System::Array<RE::UI::Graphic>::New(5);
    for (int32_t i = 0; i < 5; ++i)
        (*set->icons)[i] = Child<RE::UI::Image>("Icon");
    set->Awake();
    SetEntries({set});
    Result(2, 1.0f, 9.0f, 0.0f);
    host->SetResults(results);
    EXPECT_TRUE((*set->icons)[0]->get_enabled()) << "bit 0 of the previous best";
    EXPECT_FALSE((*set->icons)[3]->get_enabled());
    host->SetShown(true);
    Run(0.5f);
    const bool expected[] = {true, false, false, true, false};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ((*set->icons)[i]->get_enabled(), expected[i]) << i;
}

TEST_F(ResultsWindowTest, EachEntryStartsAfterTheLongestTimerOfTheOneBefore)
{
    Ref<CountResultEntry> count = MakeCount();
    Ref<BadgeResultEntry> badge = Child<BadgeResultEntry>("Badge");
    Ref<TimeResultEntry> time = Child<TimeResultEntry>("Time");
    time->countText = Child<RE::UI::Text>("TimeText");
    SetEntries({count, badge, time});
    Result(6, 0.0f, 3.0f, 10.0f);
    Result(3, 0.0f, 1.0f, 1.0f);
    Result(4, 0.0f, 42.0f, 60.0f);
    host->SetResults(results);
    host->SetShown(true);
    EXPECT_TRUE(host->get_IsShowing());
    window->Advance(0.0f);
    EXPECT_EQ(window->nextEntry, 1) << "the count entry plays";
    Run(2.9f);
    EXPECT_EQ(window->nextEntry, 1) << "its marker runs 3 s";
    Run(0.2f);
    EXPECT_EQ(window->nextEntry, 2);
    Run(0.2f);
    EXPECT_EQ(window->nextEntry, 3) << "the badge started nothing that lasts";
    EXPECT_NE(time->countText->GetText()->ToUtf8(), "0:42") << "the time counts up over a second";
    Run(1.1f);
    EXPECT_EQ(time->countText->GetText()->ToUtf8(), "0:42");
    Run(0.2f);
    EXPECT_EQ(window->phase, ResultsWindow::kDone);
}

TEST_F(ResultsWindowTest, TheButtonsReportThroughTheHost)
{
    int32_t primary = 0, secondary = 0;
    host->primaryChosen = ResultsChoiceHandler::FromLambda([&](Ref<ResultsHost> from) { primary += from.Get() == host.Get(); });
    window->OnPrimaryButton();
    window->OnSecondaryButton();
    EXPECT_EQ(primary, 1);
    host->secondaryChosen = ResultsChoiceHandler::FromLambda([&](Ref<ResultsHost>) { ++secondary; });
    window->OnSecondaryButton();
    EXPECT_EQ(secondary, 1);
    host->SetShown(false);
    EXPECT_FALSE(host->get_IsShowing());
}

TEST_F(ResultsWindowTest, TappingAnEntryTogglesTheDescriptionBubbleWhichHidesWithTheWindow)
{
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("Bubble"));
    owner->AddComponent<RE::RectTransform>();
    owner->SetActive(false);
    window->bubble = owner->AddComponent<PopupLabel>();
    window->bubble->label = Child<RE::UI::Text>("BubbleText");
    Ref<CountResultEntry> entry = MakeCount();
    entry->anchorOffset = {1.5f, -2.0f};
    Result(6, 0.0f, 3.0f, 5.0f);
    SetEntries({entry});
    window->SetResults(results);
    window->Show();

    entry->OnTapped(window);
    ASSERT_TRUE(window->bubble->get_IsShown());
    EXPECT_EQ(window->bubble->get_transform()->get_position().x, 1.5f);
    EXPECT_EQ(window->bubble->get_transform()->get_position().y, -2.0f);
    EXPECT_FALSE(window->bubble->label->GetText()->ToUtf8().empty());
    entry->OnTapped(window);
    EXPECT_FALSE(window->bubble->get_IsShown()) << "a second tap on the shown entry hides it";
    entry->OnTapped(window);
    window->Hide();
    EXPECT_FALSE(window->bubble->get_IsShown()) << "the window's disabling hides the bubble";
}
} // namespace
