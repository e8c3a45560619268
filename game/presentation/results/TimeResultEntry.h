// Results entries of a time and of a set of icons.
#pragma once
#include "game/session/values/LevelValue.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/presentation/results/CountResultEntry.h"

namespace RederEngine
{
class Animation;
class Behaviour;
namespace UI
{
class Graphic;
class Text;
} // namespace UI
} // namespace RederEngine
class GoalResult;
class ResultsWindow;

// Up to five icons, one per bit of the value.
class IconSetResultEntry final : public ResultEntry
{
    REDER_CLASS(IconSetResultEntry, ResultEntry);
    static constexpr int32_t kKind = LevelValue::Secrets;
    struct Statics
    {
        Ref<System::Collections::Generic::List<int32_t>> scratch;
    };
    int32_t get_Kind() override { return kKind; }
    void Awake();
    void SetData(Ref<GoalResult> result) override;
    void Play(Ref<ResultsWindow> window) override;
    void StopEffects();

    Ref<System::Array<RederEngine::UI::Graphic>> icons;
    Ref<System::Array<RederEngine::Animation>> iconAnimations;
    Ref<System::String> revealClip;
    uint32_t soundReveal;
    Ref<System::Array<RederEngine::Behaviour>> effects;
    float effectDelay;
    RederEngine::Vector3 iconScale;
    float runValue;

private:
    void Reveal(const Ref<ResultsWindow>& window, const Ref<System::Collections::Generic::List<int32_t>>& order, int32_t at);
};

// A time that counts up, the best and target times and a badge icon.
class TimeResultEntry final : public ResultEntry
{
    REDER_CLASS(TimeResultEntry, ResultEntry);
    static constexpr int32_t kKind = LevelValue::Time;
    static constexpr float kCountSeconds = 1.0f;
    void ctor() { effectDelay = 0.25f; }
    int32_t get_Kind() override { return kKind; }
    void SetData(Ref<GoalResult> result) override;
    void Play(Ref<ResultsWindow> window) override;

    Ref<RederEngine::UI::Graphic> icon;
    Ref<RederEngine::UI::Text> flyText;
    Ref<RederEngine::UI::Text> bestText;
    Ref<RederEngine::UI::Text> countText;
    float effectDelay;
    Ref<RederEngine::UI::Text> targetText;
    uint32_t soundAchieved;
    uint32_t soundStart;
    uint32_t soundEnd;
    Ref<RederEngine::Animation> clipPlayer;
    Ref<System::String> newClip;
    Ref<System::String> againClip;
    Ref<RederEngine::Behaviour> effect;
    bool improved;
    float runValue;
    bool achievedNow;
};
