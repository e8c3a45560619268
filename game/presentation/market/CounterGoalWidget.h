// The market's goal widgets by kind: counters, records, pieces and times.
#pragma once
#include "game/session/values/LevelValue.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/presentation/market/LevelGoalWidget.h"

namespace RederEngine
{
class RectTransform;
namespace UI
{
class Text;
}
} // namespace RederEngine
class LevelRuntime;

// The share of the level's items (kind 6): a marker between the empty and the full position, or
// the complete object once reached.
class CounterGoalWidget final : public LevelGoalWidget
{
    REDER_CLASS(CounterGoalWidget, LevelGoalWidget);
    void Show(GoalDisplay display) override;
    int32_t get_Kind() override { return kCounterKind; }
    float GetValue(Ref<LevelRuntime> level) override;
    // The marker's share of the way: ((11 b - 1) div t) / 10, 0 for a target of 0.
    static float MarkerFraction(int32_t best, int32_t target);

    RederEngine::Vector3 fullPosition;
    RederEngine::Vector3 emptyPosition;
    Ref<RederEngine::Component> completeObject;
    Ref<RederEngine::Component> marker;
    Ref<RederEngine::RectTransform> markerTransform;
    Ref<System::Array<RederEngine::UI::Text>> currentTexts;
    Ref<System::Array<RederEngine::UI::Text>> targetTexts;
};

// The flagged records of the run (kind 3).
class RecordGoalWidget final : public LevelGoalWidget
{
    REDER_CLASS(RecordGoalWidget, LevelGoalWidget);
    void Show(GoalDisplay display) override;
    int32_t get_Kind() override { return LevelValue::FinishedSubMaps; }
    float GetValue(Ref<LevelRuntime> level) override;

    Ref<RederEngine::Behaviour> reachedMark;
};

// The hidden pieces found (kind 2): the collected pickup numbers as a bit mask, of which the five
// lowest bits light their pieces.
class PieceGoalWidget final : public LevelGoalWidget
{
    REDER_CLASS(PieceGoalWidget, LevelGoalWidget);
    static constexpr int32_t kPieceBits = 5;
    struct Statics
    {
        Ref<System::Collections::Generic::List<int32_t>> setBits;
        static void cctor(Statics& statics);
    };
    void Show(GoalDisplay display) override;
    int32_t get_Kind() override { return LevelValue::Secrets; }
    float GetValue(Ref<LevelRuntime> level) override;

    Ref<System::Array<RederEngine::Behaviour>> pieces;
};

// The level's time (kind 4).
class TimeGoalWidget final : public LevelGoalWidget
{
    REDER_CLASS(TimeGoalWidget, LevelGoalWidget);
    void Show(GoalDisplay display) override;
    int32_t get_Kind() override { return LevelValue::Time; }
    float GetValue(Ref<LevelRuntime> level) override;

    Ref<RederEngine::Behaviour> reachedMark;
    Ref<System::Array<RederEngine::UI::Text>> currentTexts;
    Ref<System::Array<RederEngine::UI::Text>> targetTexts;
};
