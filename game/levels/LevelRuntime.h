// The level runtime and what the flow carries between its runs, standing in until the level
// runtime arrives: a run's start, end and events, its checkpoints and positions, the carried
// snapshot, and the mode components. Calls are noted in StandInCalls; answers are fields.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/flow/LevelRunState.h"
#include "game/levels/LevelAddress.h"
#include "game/levels/LevelElement.h"
#include "game/levels/mechanics/WalkArgs.h"
#include "game/characters/Hero.h"

class CommandIndicator;
class DamageSource;
class GoalResult;
class LevelRuntime;
class LevelSnapshot;

// What a run carries into the next run of its map (the resume record of a run).
class RunSnapshot final : public System::Object
{
    REDER_CLASS(RunSnapshot, System::Object);
    Ref<System::Object> carriedValue;
    RederEngine::Vector2 startPosition;
    RederEngine::Vector2 returnPosition;
    RederEngine::Vector2 thirdPosition;
    float elapsed;
    bool runFlag;
    Ref<LevelRunState> runState;
    bool returned;
};

class LevelResult final : public System::Object
{
    REDER_CLASS(LevelResult, System::Object);
    Ref<LevelRuntime> runtime;
    Ref<LevelRunState> runState;
    Ref<System::Collections::Generic::List<GoalResult>> results;
    bool nextStep;
    bool noCamera;
};

class CheckpointMarker final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CheckpointMarker, RederEngine::MonoBehaviour);
    void Activate(bool announce);
    bool activated;
};

class SubMapHandler final : public DelegateOf<SubMapHandler, bool(int32_t, bool)>
{
    REDER_CLASS(SubMapHandler, System::MulticastDelegate);
};
class CheckpointHandler final : public DelegateOf<CheckpointHandler, void(Ref<CheckpointMarker>)>
{
    REDER_CLASS(CheckpointHandler, System::MulticastDelegate);
};
class PermissionHandler final : public DelegateOf<PermissionHandler, bool(Ref<System::PredicateOf<RunSnapshot>>)>
{
    REDER_CLASS(PermissionHandler, System::MulticastDelegate);
};
class ItemNoticeHandler final : public DelegateOf<ItemNoticeHandler, void(int32_t, int32_t)>
{
    REDER_CLASS(ItemNoticeHandler, System::MulticastDelegate);
};

// How a level ended: the runtime, the saved statistics (none yet), whether the end is immediate
// (type 3 only) and the type.
class LevelEndInfo final : public System::Object
{
    REDER_CLASS(LevelEndInfo, System::Object);
    Ref<LevelRuntime> runtime;
    Ref<System::Object> results;
    bool immediate;
    uint8_t endType;
};

class LevelEndHandler final : public DelegateOf<LevelEndHandler, void(Ref<LevelEndInfo>)>
{
    REDER_CLASS(LevelEndHandler, System::MulticastDelegate);
};

// The failure kind.
class LevelOutcomeHandler final : public DelegateOf<LevelOutcomeHandler, void(int32_t)>
{
    REDER_CLASS(LevelOutcomeHandler, System::MulticastDelegate);
};

class LevelRuntime final : public LevelElement
{
    REDER_CLASS(LevelRuntime, LevelElement);

    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kRunning = 1;
    static constexpr int32_t kEnded = 2;
    static constexpr int32_t kFailed = 3;
    // Input 0 finishes the level.
    static constexpr int32_t kFinishInput = 0;

    static constexpr int32_t kExitAsk = 0;
    static constexpr int32_t kExitRefuse = 1;
    static constexpr int32_t kExitAccept = 2;

    // Makes the run state, places the hero from its template at the start point and runs.
    void StartLevel(const Ref<LevelAddress>& address, int32_t kind, int32_t section);
    // Ends a running level with the type (0 finished: the hero gives way and plays its finish;
    // 3 immediate); raises ended once.
    void EndLevel(int32_t type);
    void Finish() { EndLevel(0); }
    // Fails a running level with the kind; raises failed once.
    void Fail(int32_t kind);
    void OnHeroHit(HeroHitReport report);
    // Hands a command to the hero; true when it took it.
    bool RouteInput(WalkArgs command);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    bool get_IsRunning() { return state == kRunning; }
    Ref<Hero> get_Hero() { return hero; }
    // Calls the end handler, then destroys the runtime's object.
    void End();
    void ReceiveObject(const Ref<System::Object>& item, const Ref<System::Object>& record);
    void ReceiveRequest(const Ref<System::Object>& item, const Ref<System::Object>& record);

    int32_t CurrentCheckpoint() { return checkpoint; }
    void SetCarriedCheckpoint(int32_t index) { checkpoint = index; }
    int32_t CheckpointCount() { return checkpointPositions ? checkpointPositions->get_Count() : 0; }
    RederEngine::Vector2 CheckpointPosition(int32_t index) { return (*checkpointPositions)[index]; }
    RederEngine::Vector2 DefaultStart() { return defaultStart; }
    void SetStartPosition(float x, float y) { startPosition = {x, y}; }
    RederEngine::Vector2 FocusPoint() { return focusPoint; }
    Ref<RunSnapshot> GetCarriedSnapshot();
    void ApplyCarried(const Ref<RunSnapshot>& snapshot);
    int32_t ExitPolicy() { return exitPolicy; }
    // The map's own collection and the checkpoint chain's stored snapshots (null when none).
    Ref<LevelSnapshot> OwnCollection();
    Ref<LevelSnapshot> CheckpointSnapshot(int32_t index);
    int32_t CollectableCount() { return collectableCount; }
    Ref<LevelRunState> get_RunState() { return runState; }
    Ref<RederEngine::Behaviour> get_CameraFollower() { return cameraFollower; }
    // The running level's shared damage source for hazards; null without a running level.
    static Ref<DamageSource> GetHazardSource();

    // Joints without a connected element attach here.
    Ref<RederEngine::Rigidbody2D> worldBody;
    Ref<System::ActionOf<LevelRuntime>> endHandler;
    Ref<System::ActionOf<LevelResult>> finished;
    Ref<System::ActionOf<int32_t>> failed;
    Ref<SubMapHandler> subMapRequested;
    Ref<CheckpointHandler> checkpointReached;
    Ref<PermissionHandler> permissionQuery;
    Ref<ItemNoticeHandler> itemNotice;

    Ref<LevelRunState> runState;
    int32_t checkpoint;
    Ref<System::Collections::Generic::List<RederEngine::Vector2>> checkpointPositions;
    RederEngine::Vector2 defaultStart;
    RederEngine::Vector2 startPosition;
    RederEngine::Vector2 focusPoint;
    int32_t exitPolicy;
    int32_t collectableCount;
    Ref<LevelSnapshot> ownCollection;
    Ref<System::Collections::Generic::List<LevelSnapshot>> checkpointSnapshots;
    Ref<System::Collections::Generic::List<RederEngine::Rigidbody2D>> ObjectList;
    Ref<RederEngine::Behaviour> cameraFollower;
    Ref<RederEngine::Rigidbody2D> heroBody; // the hero's body
    Ref<System::Object> gestureTargets;
    Ref<RunSnapshot> applied; // the last snapshot ApplyCarried received
    Ref<DamageSource> hazardSource;
    Ref<RederEngine::GameObject> heroPrefab;
    Ref<RederEngine::Transform> startPoint;
    Ref<Hero> hero;
    int32_t state;
    Ref<HeroHitHandler> heroHit;
    Ref<LevelEndHandler> ended;
    Ref<LevelOutcomeHandler> levelFailed;
    Ref<CommandIndicator> indicator;
};

// The director's mode component; the two control schemes add one of two classes.
class ModeComponent : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ModeComponent, RederEngine::MonoBehaviour);
    virtual void SetActive(bool active);
    virtual void SetInputEnabled(bool enabled);
    virtual void SetSection(int32_t index, Ref<System::Object> value);
    virtual Ref<System::Object> GetCarriedValue() { return carried; }
    virtual void TakeCarriedValue(Ref<System::Object> value) { carried = value; }
    // Re-issues a recorded gesture from the start point by the offset.
    virtual void ReplayGesture(Ref<System::Object> target, int32_t id, RederEngine::Vector2 start, RederEngine::Vector2 offset);

    Ref<System::ActionOf<LevelAddress>> levelChanged;
    Ref<System::Object> secondHandler;
    Ref<System::Object> carried;
};

class TouchModeComponent final : public ModeComponent
{
    REDER_CLASS(TouchModeComponent, ModeComponent);
};

class PadModeComponent final : public ModeComponent
{
    REDER_CLASS(PadModeComponent, ModeComponent);
};
