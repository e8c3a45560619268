// The level goal widgets: which goal they find, what they compare and how the counter and piece
// widgets show it.
#include <gtest/gtest.h>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/levels/LevelFlow.h"
#include "game/session/levels/LevelRunState.h"
#include "game/session/values/ValueStore.h"
#include "game/session/levels/MapRecord.h"
#include "game/session/levels/RunSnapshot.h"
#include "game/world/level/LevelRuntime.h"
#include "game/presentation/market/CounterGoalWidget.h"
#include "game/presentation/hud/UIManager.h"
#include "game/presentation/hud/tests/UiDouble.h"
#include "game/tests/SceneDouble.h"

namespace
{
namespace RE = RederEngine;

class LevelGoalWidgetTest : public testing::Test
{
protected:
    // The counter's marker moves by its anchored position.
    static void SetUpTestSuite() { GameTests::InstallUiDouble(); }
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::ResetUiDouble();
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str("level"));
        owner->SetActive(false);
        level = owner->AddComponent<LevelRuntime>();
        level->runState = New<LevelRunState>();
        level->statsTracker = New<GoalTracker>();
        address = New<LevelAddress>(1, 2, 3);
    }
    void TearDown() override
    {
        StaticsOf<GameDirector>().Instance = nullptr;
        StaticsOf<UIManager>() = {};
        GameTests::ResetScene();
    }
    void SetGoals(std::initializer_list<std::pair<int32_t, float>> goals)
    {
        level->statsTracker->goals = System::Array<GoalDefinition>::New(int32_t(goals.size()));
        int32_t i = 0;
        for (const auto& [kind, target] : goals)
        {
            Ref<GoalDefinition> goal = New<GoalDefinition>();
            goal->valueId = kind;
            goal->target = target;
            (*level->statsTracker->goals)[i++] = goal;
        }
    }
    // A director whose value store holds (passed, value) for the address's goal positions.
    void StoreResults(std::initializer_list<std::pair<int32_t, float>> results)
    {
        Ref<RE::GameObject> directorObject = New<RE::GameObject>(Str("director"));
        directorObject->SetActive(false);
        Ref<GameDirector> director = directorObject->AddComponent<GameDirector>();
        director->valueStore = ValueStore::Open(Str("goal-widgets"), nullptr, Str("owner"), nullptr, false, true);
        Ref<ValueRecord> record = director->valueStore->GetRecord();
        Ref<ValueEntryList> list = New<ValueEntryList>();
        list->items = System::Array<ValueEntry>::New(int32_t(results.size()));
        int32_t i = 0;
        for (const auto& [passed, value] : results)
            (*list->items)[i++] = {passed, value, 3};
        record->entries->set_Item(address->ToKey(), list);
        director->valueStore->Set(Str(ValueStore::kRecordKey), record);
        StaticsOf<GameDirector>().Instance = director;
    }
    template<class T>
    Ref<T> Widget()
    {
        return New<RE::GameObject>(Str("widget"))->AddComponent<T>();
    }

    Ref<LevelRuntime> level;
    Ref<LevelAddress> address;
};

TEST_F(LevelGoalWidgetTest, AWidgetWhoseKindTheLevelLacksIsHidden)
{
    Ref<PieceGoalWidget> widget = Widget<PieceGoalWidget>();
    SetGoals({{6, 1.0f}, {3, 2.0f}});
    widget->Refresh(level, address, nullptr);
    EXPECT_FALSE(widget->get_gameObject()->get_activeSelf());
    SetGoals({{6, 1.0f}, {3, 2.0f}, {2, 31.0f}});
    widget->Refresh(level, address, nullptr);
    EXPECT_TRUE(widget->get_gameObject()->get_activeSelf());

    Ref<CounterGoalWidget> counter = Widget<CounterGoalWidget>();
    counter->get_gameObject()->SetActive(false);
    counter->Refresh(level, address, nullptr);
    EXPECT_FALSE(counter->get_gameObject()->get_activeSelf()) << "the counter widget leaves its object as it is";
}

TEST_F(LevelGoalWidgetTest, ThePieceWidgetLightsTheFiveLowestBitsOfTheCount)
{
    Ref<PieceGoalWidget> widget = Widget<PieceGoalWidget>();
    widget->pieces = System::Array<RE::Behaviour>::New(6);
    for (int32_t i = 0; i < 6; ++i)
        (*widget->pieces)[i] = New<RE::GameObject>(Str("piece"))->AddComponent<RE::CanvasGroup>();
    auto lit = [&widget](float current) {
        widget->Show({31.0f, current, false, NAN, false});
        std::vector<int32_t> on;
        for (int32_t i = 0; i < 6; ++i)
            if ((*widget->pieces)[i]->get_enabled())
                on.push_back(i);
        return on;
    };
    EXPECT_EQ(lit(19.0f), (std::vector<int32_t>{0, 1, 4}));
    EXPECT_EQ(lit(37.0f), (std::vector<int32_t>{0, 2})) << "bit 5 is not a piece";
    EXPECT_EQ(lit(0.0f), (std::vector<int32_t>{}));
}

TEST_F(LevelGoalWidgetTest, TheCounterMarkerStandsAtTheBestsShareOfTheTarget)
{
    EXPECT_EQ(CounterGoalWidget::MarkerFraction(5, 10), 0.5f);
    EXPECT_EQ(CounterGoalWidget::MarkerFraction(0, 10), 0.0f);
    EXPECT_EQ(CounterGoalWidget::MarkerFraction(3, 0), 0.0f);

    Ref<CounterGoalWidget> widget = Widget<CounterGoalWidget>();
    widget->emptyPosition = {0.0f, -10.0f, 0.0f};
    widget->fullPosition = {0.0f, 30.0f, 0.0f};
    widget->marker = New<RE::GameObject>(Str("marker"))->AddComponent<RE::RectTransform>();
    widget->markerTransform = As<RE::RectTransform>(widget->marker);
    widget->completeObject = New<RE::GameObject>(Str("complete"))->AddComponent<RE::RectTransform>();

    Ref<MapRecord> data = New<MapRecord>();
    data->itemCount = 10; // target ceil(101 / 11) = 10
    // The count comes from the UI manager's counter, not from the run.
    Ref<UIManager> manager = New<RE::GameObject>(Str("UI"))->AddComponent<UIManager>();
    StaticsOf<UIManager>().instance = manager;
    manager->counterBase = 5;
    manager->UpdateCounter();
    level->runState->ownCount = 9;
    widget->Refresh(level, nullptr, data);
    EXPECT_TRUE(widget->marker->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(widget->completeObject->get_gameObject()->get_activeSelf());
    EXPECT_EQ(widget->markerTransform->get_anchoredPosition().y, 10.0f);

    manager->counterBase = 10;
    manager->UpdateCounter();
    widget->Refresh(level, nullptr, data);
    EXPECT_FALSE(widget->marker->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(widget->completeObject->get_gameObject()->get_activeSelf());
}

TEST_F(LevelGoalWidgetTest, AStoredBestOfNaNCountsAsReachedOnlyThroughItsAchievedFlag)
{
    SetGoals({{6, 1.0f}, {3, 2.0f}});
    Ref<RecordGoalWidget> widget = Widget<RecordGoalWidget>();
    widget->reachedMark = New<RE::GameObject>(Str("mark"))->AddComponent<RE::CanvasGroup>();

    StoreResults({{1, 0.0f}, {0, NAN}});
    widget->Refresh(level, address, nullptr);
    EXPECT_FALSE(widget->reachedMark->get_enabled());

    StoreResults({{0, 0.0f}, {1, NAN}});
    widget->Refresh(level, address, nullptr);
    EXPECT_TRUE(widget->reachedMark->get_enabled());

    widget->Refresh(level, New<LevelAddress>(9, 9, 9), nullptr);
    EXPECT_FALSE(widget->reachedMark->get_enabled()) << "nothing stored for another level";
}
} // namespace

namespace
{
TEST_F(LevelGoalWidgetTest, InsideASubMapTheTimeIsTheOneTheFlowCarriedWithItsNewestFrame)
{
    Ref<RE::GameObject> directorObject = New<RE::GameObject>(Str("director"));
    directorObject->SetActive(false);
    Ref<GameDirector> director = directorObject->AddComponent<GameDirector>();
    director->levelFlow = New<LevelFlow>(Str("time-widget"), false, false);
    StaticsOf<GameDirector>().Instance = director;
    Ref<TimeGoalWidget> widget = Widget<TimeGoalWidget>();
    const float elapsed = level->get_ElapsedTime();

    Ref<MapFrame> outer = New<MapFrame>();
    outer->carried = New<RunSnapshot>();
    outer->carried->elapsed = 12.0f;
    director->levelFlow->mapStack = outer;
    EXPECT_EQ(widget->GetValue(level), elapsed) << "one frame: the level's own time";

    Ref<MapFrame> inner = New<MapFrame>();
    inner->parent = outer;
    inner->carried = New<RunSnapshot>();
    inner->carried->elapsed = 42.0f;
    director->levelFlow->mapStack = inner;
    EXPECT_EQ(widget->GetValue(level), 42.0f);
}
} // namespace
