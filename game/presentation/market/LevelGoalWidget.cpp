#include "game/presentation/market/LevelGoalWidget.h"

#include <cmath>
#include "api/core/RectTransform.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/values/ValueStore.h"
#include "game/session/levels/MapRecord.h"
#include "game/world/level/LevelRuntime.h"
#include "packages/ui-toolkit/core/Text.h"
#include "game/session/progress/ProgressStore.h"
#include "api/core/Object.h"

using RederEngine::Mathf;
using RederEngine::Object;

void LevelGoalWidget::SetTexts(const Ref<System::Array<RederEngine::UI::Text>>& texts, const Ref<System::String>& text)
{
    for (int32_t i = 0; texts && i < texts->get_Length(); ++i)
        if (Object::OperatorBool((*texts)[i]))
            (*texts)[i]->SetText(text);
}

void LevelGoalWidget::Refresh(Ref<LevelRuntime> level, Ref<LevelAddress> address, Ref<MapRecord> data)
{
    if (get_Kind() == kCounterKind)
    {
        RefreshCounter(level, address, data);
        return;
    }
    Ref<System::Array<GoalDefinition>> goals = Object::OperatorBool(level) && level->statsTracker ? level->statsTracker->goals : nullptr;
    int32_t index = -1;
    for (int32_t i = 0; goals && i < goals->get_Length() && index < 0; ++i)
        if ((*goals)[i]->valueId == get_Kind())
            index = i;
    if (index < 0)
    {
        get_gameObject()->SetActive(false);
        return;
    }
    Ref<GoalDefinition> goal = (*goals)[index];
    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<ValueStore> store = director ? director->valueStore : nullptr;
    float best = NAN;
    const bool achieved = store && address && store->TryGetStored(address->ToKey(), index, best);
    if (!store || !address)
        best = NAN;
    const float current = GetValue(level);
    Ref<ValueDefinitions> definitions = GameDirector::get_ValueDefinitions();
    const bool reached = definitions && definitions->Get(get_Kind())->CompareByCompare(current, goal->target);
    Show({goal->target, current, reached, best, achieved});
    get_gameObject()->SetActive(true);
}

void LevelGoalWidget::RefreshCounter(Ref<LevelRuntime> level, Ref<LevelAddress> address, Ref<MapRecord> data)
{
    const float target = static_cast<float>(ProgressRecord::CollectThreshold(data ? data->itemCount : 0));
    const float current = std::floor(GetValue(level));
    float best = 0.0f;
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (address && director && director->levelRecords)
        best = static_cast<float>(director->levelRecords->GetOrAddRecord(address)->collected);
    best = std::fmax(best, current);
    Show({target, current, current >= target, best, best >= target});
}

REDER_VALUE_TYPE_BEGIN(GoalDisplay, "", "GoalDisplay")
    REDER_FIELD(target);
    REDER_FIELD(current);
    REDER_FIELD(reached);
    REDER_FIELD(best);
    REDER_FIELD(bestReached);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(LevelGoalWidget, "", "LevelGoalWidget")
    d.Flags(kTypeAttributeAbstract);
    REDER_METHOD(Show);
    REDER_METHOD(get_Kind);
    REDER_METHOD(GetValue);
    REDER_METHOD(Refresh);
    REDER_METHOD(SetTexts);
REDER_CLASS_END()
