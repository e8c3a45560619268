// Level goal widgets: one per goal kind, each asks the running level for its current value,
// compares it with the goal's target and with the best stored for this level, and shows the
// result its own way. The counter goal (kind 6) needs a share of the level's items; the other
// kinds are goals of the level's own goal list, with their stored results.
#pragma once
#include "game/session/values/LevelValue.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace RederEngine
{
class RectTransform;
namespace UI
{
class Text;
}
} // namespace RederEngine
class LevelAddress;
class LevelRuntime;
class MapRecord;

struct GoalDisplay
{
    float target;
    float current;
    bool reached;
    float best;
    bool bestReached;
};
REDER_VALUE_TYPE(GoalDisplay);

class LevelGoalWidget : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LevelGoalWidget, RederEngine::MonoBehaviour);
    static constexpr int32_t kCounterKind = LevelValue::Gems;

    virtual void Show(GoalDisplay display) = 0;
    virtual int32_t get_Kind() = 0;
    virtual float GetValue(Ref<LevelRuntime> level) = 0;
    // The level data gives the counter goal its item count; the level its goal list.
    void Refresh(Ref<LevelRuntime> level, Ref<LevelAddress> address, Ref<MapRecord> data);
    // The same text on every text of the group.
    static void SetTexts(const Ref<System::Array<RederEngine::UI::Text>>& texts, const Ref<System::String>& text);

private:
    void RefreshCounter(Ref<LevelRuntime> level, Ref<LevelAddress> address, Ref<MapRecord> data);
};
