#include "game/presentation/market/CounterGoalWidget.h"

#include <cmath>
#include "api/core/RectTransform.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/levels/LevelRunState.h"
#include "game/world/level/LevelRuntime.h"
#include "game/presentation/worldmap/Hud.h"
#include "game/presentation/hud/UIManager.h"
#include "packages/ui-toolkit/core/Text.h"
#include "game/session/levels/LevelFlow.h"
#include "game/session/levels/MapFrame.h"

using RederEngine::Mathf;
using RederEngine::Object;

namespace
{
void SetShown(const Ref<RederEngine::Component>& component, bool shown)
{
    if (Object::OperatorBool(component))
        component->get_gameObject()->SetActive(shown);
}

void EnableBehaviour(const Ref<RederEngine::Behaviour>& behaviour, bool enabled)
{
    if (Object::OperatorBool(behaviour))
        behaviour->set_enabled(enabled);
}

Ref<LevelRunState> RootRun(const Ref<LevelRuntime>& level)
{
    Ref<LevelRunState> run = Object::OperatorBool(level) ? level->get_RunState() : nullptr;
    return run ? run->GetRoot() : nullptr;
}

Ref<System::String> IntegerText(int32_t value)
{
    return Str(std::to_string(value).c_str());
}
} // namespace
float CounterGoalWidget::GetValue(Ref<LevelRuntime>)
{
    // What the UI manager's counter shows.
    Ref<UIManager> manager = StaticsOf<UIManager>().instance;
    return Object::OperatorBool(manager) ? static_cast<float>(manager->get_ShownCount()) : 0.0f;
}

float CounterGoalWidget::MarkerFraction(int32_t best, int32_t target)
{
    if (target == 0)
        return 0.0f;
    // Written out in 64 bits so that a huge best cannot wrap.
    return static_cast<float>((int64_t(11) * best - 1) / target) * 0.1f;
}

void CounterGoalWidget::Show(GoalDisplay display)
{
    const int32_t target = Mathf::RoundHalfEvenToInteger(display.target);
    const int32_t current = Mathf::RoundHalfEvenToInteger(display.current);
    const bool done = display.reached || display.bestReached;
    SetShown(marker, !done);
    SetShown(completeObject, done);
    if (!done && Object::OperatorBool(markerTransform))
    {
        const float f = MarkerFraction(Mathf::RoundHalfEvenToInteger(display.best), target);
        const RederEngine::Vector3 at = emptyPosition + (fullPosition - emptyPosition) * f;
        markerTransform->set_anchoredPosition({at.x, at.y});
    }
    SetTexts(currentTexts, IntegerText(current));
    SetTexts(targetTexts, IntegerText(target));
}

float RecordGoalWidget::GetValue(Ref<LevelRuntime> level)
{
    Ref<LevelRunState> root = RootRun(level);
    int32_t sum = 0;
    if (root && root->children)
        for (const auto& pair : *root->children)
            if (pair.value->flagged)
                sum += pair.value->ownCount;
    return static_cast<float>(sum);
}

void RecordGoalWidget::Show(GoalDisplay display)
{
    EnableBehaviour(reachedMark, display.reached || display.bestReached);
}

void PieceGoalWidget::Statics::cctor(Statics& statics)
{
    statics.setBits = New<System::Collections::Generic::List<int32_t>>();
}

float PieceGoalWidget::GetValue(Ref<LevelRuntime> level)
{
    Ref<LevelRunState> root = RootRun(level);
    return root ? root->GetCollectedValue() : 0.0f;
}

void PieceGoalWidget::Show(GoalDisplay display)
{
    Ref<System::Collections::Generic::List<int32_t>> bits = StaticsOf<PieceGoalWidget>().setBits;
    bits->Clear();
    const int32_t value = Mathf::RoundHalfEvenToInteger(display.current);
    for (int32_t i = 0; i < kPieceBits; ++i)
        if ((value >> i) & 1)
            bits->Add(i);
    for (int32_t i = 0; pieces && i < pieces->get_Length(); ++i)
        EnableBehaviour((*pieces)[i], false);
    for (int32_t i = 0; pieces && i < bits->get_Count(); ++i)
        if ((*bits)[i] < pieces->get_Length())
            EnableBehaviour((*pieces)[(*bits)[i]], true);
}

float TimeGoalWidget::GetValue(Ref<LevelRuntime> level)
{
    // Inside a sub-map the level's time is the one the flow carried with its newest frame.
    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<LevelFlow> flow = director ? director->get_LevelFlow() : nullptr;
    Ref<MapFrame> newest = flow ? flow->get_MapStack() : nullptr;
    if (newest && newest->parent && newest->carried)
        return newest->carried->elapsed;
    return Object::OperatorBool(level) ? level->get_ElapsedTime() : 0.0f;
}

void TimeGoalWidget::Show(GoalDisplay display)
{
    EnableBehaviour(reachedMark, display.bestReached);
    SetTexts(currentTexts, Hud::FormatTime(display.current));
    SetTexts(targetTexts, Hud::FormatTime(display.target));
}

REDER_CLASS_BEGIN(CounterGoalWidget, "", "CounterGoalWidget")
    REDER_FIELD(fullPosition);
    REDER_FIELD(emptyPosition);
    REDER_FIELD(completeObject);
    REDER_FIELD(marker);
    REDER_FIELD(markerTransform);
    REDER_FIELD(currentTexts);
    REDER_FIELD(targetTexts);
    REDER_METHOD(MarkerFraction);
REDER_CLASS_END()
REDER_CLASS_BEGIN(RecordGoalWidget, "", "RecordGoalWidget")
    REDER_FIELD(reachedMark);
REDER_CLASS_END()
REDER_CLASS_BEGIN(PieceGoalWidget, "", "PieceGoalWidget")
    REDER_STATICS();
    REDER_STATIC_FIELD(setBits);
    REDER_FIELD(pieces);
REDER_CLASS_END()
REDER_CLASS_BEGIN(TimeGoalWidget, "", "TimeGoalWidget")
    REDER_FIELD(reachedMark);
    REDER_FIELD(currentTexts);
    REDER_FIELD(targetTexts);
REDER_CLASS_END()
