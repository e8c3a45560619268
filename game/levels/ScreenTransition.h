// The screen transitions, loading indicator, notices and the flow's settings store, standing in
// until the level elements arrive. Calls are noted in StandInCalls; answers are fields.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/flow/MapFrame.h"
#include "game/framework/stores/DataStore.h"

class GoalResult;
class LevelRunState;

class ScreenTransition final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ScreenTransition, RederEngine::MonoBehaviour);

    static Ref<ScreenTransition> Attach(const Ref<RederEngine::GameObject>& owner);
    void Cover();
    // Releases time-scale slot 0 and uncovers the screen.
    void Hide();
    void Cancel();
    void GoTo(Ref<LevelAddress> address, bool prompt, int32_t kind, int32_t checkpoint, Ref<System::Action> handler, bool flag);
    void Restart(int32_t kind, int32_t index);
    void Continue(int32_t value, Ref<System::Action> action);
    void ShowResults(Ref<LevelAddress> address, Ref<System::Collections::Generic::List<GoalResult>> results, int32_t value);
    void Focus(float x, float y, float z);
    // Opened: back to the current level's main map with kind 2.
    void OnFirstLevelOpened(bool opened);
    void ResumeSwitch(bool on);

    bool resumeSwitch;
    Ref<System::Action> pendingHandler; // the last GoTo's handler
};

class LoadingIndicator final : public System::Object
{
    REDER_CLASS(LoadingIndicator, System::Object);
    static void SetProgress(float) {}
    static bool ShowScreen(Ref<System::Action> handler, Ref<System::Object> continuation);
};

class Notice final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Notice, RederEngine::MonoBehaviour);
    struct Statics
    {
        Ref<Notice> instance;
    };
    // Queues a notice on the shared copy; the test answers through lastHandler.
    static void Show(Ref<System::String> title, Ref<System::Array<System::String>> buttons, Ref<System::ActionOf<int32_t>> handler, bool flag);
    Ref<System::ActionOf<int32_t>> lastHandler;
    int32_t shownCount;
};

class ElementSingleton final : public System::Object
{
    REDER_CLASS(ElementSingleton, System::Object);
    static void Ensure();
};

// The flow's settings: the resume point under the device identifier.
class ResumeStore final : public DataStore<ResumePoint>
{
    REDER_CLASS(ResumeStore, DataStore<ResumePoint>);
    Ref<ResumePoint> GetResumePoint() { return Get(recordKey, nullptr); }
    void SetResumePoint(const Ref<MapFrame>& frame, const Ref<LevelAddress>& address);
    void SetResumePoint(const Ref<LevelAddress>& address) { SetResumePoint(nullptr, address); }
    static constexpr double kKeepSeconds = 1728000.0; // 20 days
    // Drops the records set more than kKeepSeconds before now; runs after every open.
    void PurgeOld(System::DateTime now);
    // The carried state's free-form value is not stored; everything else of the frame chain is.
    Ref<ResumePoint> ReadValue(const Ref<System::IO::Stream>& stream) override;
    void WriteValue(const Ref<ResumePoint>& value, const Ref<System::IO::Stream>& stream) override;
    Ref<System::String> recordKey;
};
