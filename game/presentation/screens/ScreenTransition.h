// The screen transition overlay: Begin covers the screen, stops game time, runs the action once
// the screen is covered and the request is ready, then uncovers and runs the callbacks queued
// meanwhile. The director's level changes go through it (GoTo, Restart, Continue, the results).
// The loading indicator shows a screen for a while; the flow's resume store keeps the place to
// resume per device.
#pragma once
#include "game/framework/timing/TimeScaleControl.h"
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "api/core/GameObject.h"
#include "game/session/levels/LevelRunState.h"
#include "game/session/values/GoalTracker.h"
#include "game/session/levels/LevelAddress.h"

class GoalResult;
class LevelRunState;
class TransitionCover;
namespace RederEngine
{
class Animator;
}

// One cover style: an animator state and its two sounds.
class TransitionStyle final : public System::Object
{
    REDER_CLASS(TransitionStyle, System::Object);
    Ref<System::String> stateName;
    int32_t stateHash;
    int32_t coverSound;
    int32_t uncoverSound;
};

// What a transition waits for once covered: the test is handed the frames waited so far.
class ScreenTransitionRequest final : public System::Object
{
    REDER_CLASS(ScreenTransitionRequest, System::Object);
    static Ref<ScreenTransitionRequest> Make(const Ref<System::FuncOf<int32_t, bool>>& test);
    Ref<System::FuncOf<int32_t, bool>> isReady;
};

class ScreenTransition final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ScreenTransition, RederEngine::MonoBehaviour);
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kCovering = 1;
    static constexpr int32_t kSettling = 2;
    static constexpr int32_t kUncovering = 3;
    static constexpr int32_t kWaiting = 4;
    static constexpr int32_t kTimeScaleSlot = TimeScaleSlots::kTransition;
    // Frames the settling state lasts once the action ran, so the new scene draws before uncovering.
    static constexpr int32_t kSettleFrames = 3;
    struct Statics
    {
        Ref<ScreenTransition> instance;
        // Set the first time any transition covered the screen.
        bool coveredOnce;
    };
    static Ref<ScreenTransition> get_Instance() { return StaticsOf<ScreenTransition>().instance; }
    static void set_Instance(const Ref<ScreenTransition>& value) { StaticsOf<ScreenTransition>().instance = value; }
    int32_t get_State() { return state; }
    bool get_IsBusy() { return state != kIdle; }
    bool Begin(const Ref<System::Action>& action) { return Begin(action, nullptr, 0); }
    bool Begin(const Ref<System::Action>& action, const Ref<ScreenTransitionRequest>& request) { return Begin(action, request, 0); }
    bool Begin(const Ref<System::Action>& action, const Ref<ScreenTransitionRequest>& request, int32_t styleIndex);
    void RunWhenIdle(const Ref<System::Action>& callback);
    void Awake();
    void Update();
    // The readiness test of a request given none.
    static bool AlwaysReady(int32_t) { return true; }
    static float GameTimeNow();
    static float SameTime(float seconds) { return seconds; }
    // Logs the message behind the local time of day in seconds, for tracing a transition's steps.
    static void LogTimed(const Ref<System::String>& message);

    Ref<RederEngine::Animator> animator;
    // The cover graphic, built at wake-up; it shows and hides with the overlay.
    Ref<TransitionCover> cover;
    float coverTime;
    float totalTime;
    Ref<System::Array<TransitionStyle>> styles;

    // The owner's transition, added when it has none.
    static Ref<ScreenTransition> Attach(const Ref<RederEngine::GameObject>& owner);
    // Covers the screen until Hide (or Cancel); nothing while a transition runs, which covers it.
    void Cover();
    // Releases time-scale slot 0 and uncovers the screen.
    void Hide();
    // Drops the action not yet run and lets a held cover go.
    void Cancel();
    // The director changes to the address with the kind, starting a carried-on run at the
    // checkpoint (below 0: the top frame's own); the handler runs once the level has started.
    // The director covers the screen for the change and uncovers it when the level starts.
    void GoTo(Ref<LevelAddress> address, bool prompt, int32_t kind, int32_t checkpoint, Ref<System::Action> handler, bool flag);
    // The current address again, with the kind, at checkpoint index.
    void Restart(int32_t kind, int32_t index);
    // After a level's end that shows no results: the action runs, then the screen root continues
    // (the next level or the map). The value (2 a first completion, 1 another) does not change it.
    void Continue(int32_t value, Ref<System::Action> action);
    void ShowResults(Ref<LevelAddress> address, Ref<System::Collections::Generic::List<GoalResult>> results, int32_t value);
    // The camera looks at the world point (x, y), keeping its own distance.
    void Focus(float x, float y, float z);
    // Opened: back to the current level's main map with kind 2.
    void OnFirstLevelOpened(bool opened);
    void ResumeSwitch(bool on);

    bool resumeSwitch;

private:
    void PlayStyle(const Ref<TransitionStyle>& style);
    void ShowOverlay(bool shown);
    void PostSound(int32_t sound);
    void StepCovering();
    void StepWaiting();
    void StepSettling();
    void StepUncovering();

    // Deadlines run on unscaled time: the overlay must finish while game time is stopped.
    float deadline;
    int32_t frames;
    int32_t state;
    Ref<System::Action> pendingAction;
    int32_t styleIndex;
    Ref<System::Collections::Generic::List<System::Action>> queued;
    Ref<ScreenTransitionRequest> request;
    // Set by Cover: the cover waits until Hide or Cancel clears it.
    bool coverHeld;
};
