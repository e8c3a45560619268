// ResultsWindow: the window the screen root shows after a finished map. It is titled with the
// level and map numbers, and its entries animate one after the other from the previous best to
// this run's result; each starts once everything the one before started (timers, clips) ended.
#pragma once
#include "game/session/values/LevelValue.h"
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/timing/TimerService.h"

class LevelAddress;

namespace RederEngine
{
class Animation;
class AnimationState;
class Canvas;
namespace UI
{
class Selectable;
class Text;
} // namespace UI
} // namespace RederEngine
class GameInput;
class GoalResult;
class MenuNavigator;
class PopupLabel;
class ResultEntry;
class ResultsHost;

class ResultsWindow final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ResultsWindow, RederEngine::MonoBehaviour);
    using Results = System::Collections::Generic::List<GoalResult>;
    static constexpr int32_t kPlaying = 0;
    static constexpr int32_t kDone = 2;
    static constexpr int32_t kNotShown = 3;
    static constexpr int32_t kTimeKind = LevelValue::Time;
    static constexpr const char* kLevelSeparator = " ";
    static constexpr const char* kMapSeparator = "-";

    void ctor();
    void Update();
    void OnDisable();
    void Show();
    void Hide();
    // Drops running timers without calling them, titles the window and pairs entries with results.
    void SetResults(const Ref<Results>& results);
    // One step of the entries: waits for running timers and clips, then starts the next entry.
    void Advance(float deltaTime);
    void OnPrimaryButton();
    void OnSecondaryButton();
    // The level's own leaderboard when the results carry a time, else none (the general one).
    Ref<LevelAddress> LeaderboardAddress();
    void OnLeaderboardButton();
    void ShowBubble(const Ref<ResultEntry>& entry);
    Ref<TimerEntry> AddTimer(const Ref<System::ActionOf<float>>& progress, const Ref<System::Action>& completion, float duration);
    void PlayClipThen(const Ref<RederEngine::Animation>& player, const Ref<System::String>& clip, const Ref<System::Action>& completion);
    void PlayClip(const Ref<System::String>& clip);
    bool get_IsShowing();
    static void PostSound(const Ref<RederEngine::Component>& component, uint32_t eventId);
    static Ref<GoalResult> FindResult(const Ref<Results>& results, int32_t kind);

    Ref<System::String> showClip;
    Ref<RederEngine::Animation> animation;
    Ref<System::String> text1;
    Ref<System::String> text2;
    Ref<System::String> titleKey;
    Ref<System::String> text4;
    uint32_t soundShow;
    uint32_t soundSelect;
    uint32_t soundPrimary;
    uint32_t soundSecondary;
    Ref<RederEngine::Canvas> canvas;
    Ref<RederEngine::UI::Text> titleText;
    Ref<ResultsHost> host;
    Ref<System::Array<ResultEntry>> entries;
    int32_t phase;
    Ref<TimerService> timers;
    Ref<RederEngine::AnimationState> clipState;
    Ref<MenuNavigator> navigator;
    Ref<RederEngine::UI::Text> counterText;
    int32_t nextEntry;
    Ref<RederEngine::UI::Selectable> defaultSelection;
    Ref<GameInput> input;
    Ref<PopupLabel> bubble;
    bool hasTime;
};
