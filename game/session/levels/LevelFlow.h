// LevelFlow: where the player is: the running level's address and runtime, the sub-map stack
// and the per-device resume point. Entering and leaving sub-maps, checkpoints and restarts go
// through it. The game's screens read it through the director, so its header sits with the
// session's records; game/director/LevelFlow.cpp defines it.
#pragma once
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/session/levels/MapFrame.h"
#include "game/session/progress/ResumeStore.h"

class CheckpointElement;
class LevelRunState;
class LevelRuntime;
class SnapshotUpdater;

class LevelFlow final : public System::Object
{
    REDER_CLASS(LevelFlow, System::Object);

    static constexpr float kCheckpointSpacingSeconds = 5.0f;
    static constexpr float kTokenFlyInDelay = 1.5f;
    // How a retry goes on: ask the player, restart the map, or return to the checkpoint.
    static constexpr int32_t kRetryAsk = 0;
    static constexpr int32_t kRetryRestart = 1;
    static constexpr int32_t kRetryToCheckpoint = 2;
    static constexpr const char* kRetryTitleKey = "retry.title";
    static constexpr const char* kRetryCheckpointKey = "retry.yes";
    static constexpr const char* kRetryRestartKey = "retry.no";

    struct Statics
    {
        // Holds the carried state while no address is set.
        Ref<MapFrame> unaddressed;
    };

    void ctor(const Ref<System::String>& storeName, bool persistLocally, bool syncToCloud);

    void Begin(const Ref<LevelAddress>& runAddress, const Ref<LevelRuntime>& runRuntime, int32_t kind);
    bool EnterSubMap(int32_t index, bool keepState);
    void ExitSubMap(bool returnToParent, bool confirmed);
    bool IsInSubMap() { return address && address->subMap >= 0; }
    bool IsLeafSubMap();
    // The flow's runtime is there and alive.
    bool HasRuntime();
    void SetCheckpoint(int32_t index);
    bool TryCheckpoint(const Ref<CheckpointElement>& marker);
    void Restart(int32_t kind);
    void NextCheckpoint(int32_t kind);
    void PreviousCheckpoint(int32_t kind);
    void RestartAhead(int32_t kind);
    void RestartFromStart(int32_t kind);
    bool GetResumePoint(Ref<LevelAddress>& resumeAddress, Ref<MapFrame>& frame);
    void SaveResumePoint(const Ref<LevelAddress>& fallback);
    void SaveStartPosition(const Ref<MapFrame>& frame, const Ref<LevelAddress>& resumeAddress);
    bool IsAllowed(const Ref<SnapshotUpdater>& query);
    Ref<MapFrame> get_MapStack() { return mapStack; }
    // The frame that holds the carried state of maps without an address; none before the first.
    static Ref<MapFrame> get_QuickNode();
    // A retry: back to the frame behind the newest one at its checkpoint, or the map from its start.
    void OnRetryChosen(bool returnToCheckpoint);
    void OnRetryAnswer(bool returnToCheckpoint) { OnRetryChosen(returnToCheckpoint); }
    // A retry by retryMode; asking, the player chooses in the choice dialog unless skipQuestion,
    // which counts as a return. Other modes do nothing.
    void Retry(bool skipQuestion);
    // There is a frame behind the newest one to return to.
    bool CanReturnToCheckpoint();
    // A checkpoint object reached: its record joins the run state's table under the key and keeps
    // that run state, the runtime's checkpoint is saved, and a record carrying a token (when
    // tokens show) asks the HUD for a fly-in from the object after kTokenFlyInDelay. Nothing
    // happens once that runtime is gone or another one runs.
    void OnCheckpointStored(const Ref<LevelRuntime>& level, int32_t key, const Ref<LevelRunState>& record, bool showToken, RederEngine::Vector3 position);
    Ref<ResumeStore> get_Settings() { return settings; }

    Ref<LevelRuntime> runtime;
    Ref<LevelAddress> address;
    Ref<MapFrame> mapStack;
    float lastMarkTime;
    Ref<ResumeStore> settings;
    // The key of the stored resume point last ignored, so that a caller asking every frame logs
    // it once.
    Ref<System::String> ignoredResumeKey;
    Ref<LevelRuntime> pendingRuntime;
    // Gets the answer (true = leave) when the player leaves the level from a sub-map.
    Ref<System::ActionOf<bool>> leaveHandler;
    int32_t retryMode;

private:
    // Moves the start to checkpoint index (0 = the level's default start) and restarts there.
    void RestartFromCheckpoint(int32_t index, int32_t kind);
    void AnswerLeave(bool leave);
};
