// The level runtime and what the flow carries between its runs: a run's start, end and events,
// its checkpoints and positions, the carried snapshot, and the mode components.
#pragma once
#include "game/session/values/LevelValue.h"
#include "game/world/camera/OffscreenTracker.h"
#include <cmath>
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedHashSet.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "api/core/math/Color.h"
#include "api/core/math/Rect.h"
#include "game/session/levels/LevelRunState.h"
#include "game/session/values/ValueStore.h"
#include "game/framework/timing/TimerService.h"
#include "game/session/values/GoalTracker.h"
#include "game/world/level/CheckpointElement.h"
#include "game/world/level/ExitElement.h"
#include "game/session/levels/LevelAddress.h"
#include "game/session/wiring/LevelSpace.h"
#include "game/session/wiring/LevelElement.h"
#include "game/session/wiring/ObjectOperationsElement.h"
#include "game/world/level/LevelInterface.h"
#include "game/characters/states/WalkArgs.h"
#include "game/characters/hero/HeroHitReport.h"
#include "game/characters/hero/Hero.h"
#include "game/session/levels/RunSnapshot.h"
#include "game/world/level/SubMapHandler.h"
#include "game/world/level/LevelEndInfo.h"

class AudioClipTable;
class BackgroundSource;
class CommandIndicator;
class DamageSource;
class GoalResult;
class LevelRuntime;
class LevelSnapshot;
class LevelStateRegistry;
class RewardBurstPool;
class ModeComponent;
class PickupSpotElement;
class SpecialPickup;
class PrefabSetAsset;

class SnapshotUpdateHandler final : public DelegateOf<SnapshotUpdateHandler, void(Ref<SnapshotUpdater>)>
{
    REDER_CLASS(SnapshotUpdateHandler, System::MulticastDelegate);
};
// The runtime, the exit's number and its flag.
class LevelExitHandler final : public DelegateOf<LevelExitHandler, void(Ref<LevelRuntime>, int32_t, uint8_t)>
{
    REDER_CLASS(LevelExitHandler, System::MulticastDelegate);
};
class InputStepHandler final : public DelegateOf<InputStepHandler, void(WalkArgs)>
{
    REDER_CLASS(InputStepHandler, System::MulticastDelegate);
};

class LevelRuntime final : public LevelElement, public LevelSpace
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

    static constexpr int32_t kExited = 4;
    static constexpr int32_t kAlternateStartEntry = 7;
    static constexpr float kDefaultFarLayerDepth = 100.0f;
    // The registry slot of the hero prefab every level starts with.
    static constexpr int32_t kHeroSlot = 18;
    // The registry slots of the level interfaces of main maps and of sub-maps.
    static constexpr int32_t kMainInterfaceSlot = 29;
    static constexpr int32_t kSubMapInterfaceSlot = 44;
    static constexpr int32_t kHeroProxyLayer = 20;
    static constexpr float kHeroProxyRadius = 0.8f;
    static constexpr int32_t kPrewarmedPieces = 20;
    static constexpr int32_t kRewardBurstRecords = 4;
    static constexpr float kBrakeSeconds = 0.7f;
    static constexpr float kGearEquipExtra = 0.2f;
    // The statistic kinds a run reports into the level's goal counters at its end.
    static constexpr int32_t kFinishedStatistic = LevelValue::Finished;
    static constexpr int32_t kTallyCStatistic = LevelValue::Tally;
    static constexpr int32_t kSecretsStatistic = LevelValue::Secrets;
    static constexpr int32_t kFinishedSubMapsStatistic = LevelValue::FinishedSubMaps;
    static constexpr int32_t kTimeStatistic = LevelValue::Time;
    static constexpr int32_t kAttemptsStatistic = LevelValue::Attempts;
    static constexpr int32_t kChoiceSettingsMode = 1;

    void ctor();
    // The timers and the fixed body that joints without a connected element attach to.
    void Awake();
    // Makes the run state, places the hero from its template at the start point (the alternate
    // one for entry kind 7 when set), frames the camera, sets up the far layer, starts the start-up
    // receivers and runs; the hero proxy follows at the end of the frame.
    // A non-zero third argument pays the run's rewards.
    void StartLevel(const Ref<LevelAddress>& address, int32_t kind, int32_t rewards);
    void Update();
    void LateUpdate();
    void FixedUpdate();
    // Spawns the background again from its source, in place of the earlier copy and its far
    // layer, and regroups it as a level start does (after its template changed, say).
    void SetUpFarLayer();
    void RespawnLevelObject() { SetUpFarLayer(); }
    // The level's root: the authored one, else the runtime's own transform.
    Ref<RederEngine::Transform> get_Root();
    Ref<RederEngine::Transform> get_SpaceRoot() override { return get_Root(); }
    // What the level's pieces ride on: the level's own body element's target while it is alive,
    // else the root.
    Ref<RederEngine::Transform> get_ActiveRoot();
    Ref<RederEngine::Transform> get_WorldAnchor() { return worldAnchorBody->get_transform(); }
    bool get_HasFarLayer() { return !std::isnan(farLayerDepth); }
    void set_HasFarLayer(bool on);
    Ref<TimerEntry> AddFixedTimer(Ref<System::ActionOf<float>> progress, Ref<System::Action> done, float duration);
    Ref<TimerEntry> AddFrameTimer(Ref<System::ActionOf<float>> progress, Ref<System::Action> done, float duration);
    float get_ElapsedTime();
    // The entry kinds that start a map afresh.
    static bool IsFreshEntry(int32_t kind) { return kind == 0 || kind == 2 || kind == 4; }
    // Ends a running level with the type (0 finished: the hero gives way and plays its finish;
    // 3 immediate); raises ended once, then finished (the director's level end) with the same
    // results.
    void EndLevel(int32_t type);
    void Finish() { EndLevel(0); }
    // Fails a running level with the kind; raises failed once.
    void Fail(int32_t kind);
    void OnHeroHit(HeroHitReport report);
    void FailWithCode1() { Fail(1); }
    void OnHeroOutOfView(OffscreenEntry) { FailWithCode1(); }
    void FailWithCode10() { Fail(10); }
    // Leaves a running level by the exit: the hero waits beside it, a resumed run starts there.
    void Exit(Ref<ExitElement> exit);
    // While running: the checkpoint (or, without one, the hero's place) becomes the respawn point.
    void ReachCheckpoint(Ref<CheckpointElement> checkpoint);
    // Number n puts the hero at checkpoint n - 1; 0 or less does nothing.
    void MoveHeroToCheckpoint(int32_t number);
    int32_t get_CheckpointNumber() { return checkpointNumber; }
    void set_CheckpointNumber(int32_t value) { checkpointNumber = value; }
    Ref<RunSnapshot> CaptureSnapshot();
    // Puts the hero 0.1 above the resume point and keeps the snapshot's elapsed time.
    void RestoreSnapshot(Ref<RunSnapshot> snapshot);
    // Slot 0 equips a throw gear, slot 1 a pound gear; other slots nothing.
    void SetGear(int32_t slot, int32_t index);
    // The hero's character (a destroyed one counts as missing).
    bool IsHeroObject(Ref<RederEngine::Object> object);
    // While running: the display takes the spot's pickup over, its number joins the run state's
    // collected pickups and pickupCollected is raised; false in any other state.
    bool CollectPickup(Ref<PickupSpotElement> spot);
    // While running: the UI manager's first overlay flies the pickup to its slot, and the slot
    // joins the run state's collected pickups; false in any other state.
    bool CollectSpecialPickup(Ref<SpecialPickup> pickup);
    // A landed ground pound shakes the camera follower.
    void ShakeOnPound(Ref<GroundPoundState> pound);
    // The camera keeps its place and follows nothing.
    void StopCameraFollow();
    void CreateCameraFollower();
    bool QueryDirectorFlag() { return false; }
    // The counters count in every state: collected items raise collectedAdded, tallyA tallyAdvanced.
    void AddCollected(int32_t amount);
    void AddOneCollected() { AddCollected(1); }
    void AdvanceTallyA();
    void AdvanceTallyB();
    // While running: the tally effect at the position, and the value added to the tally (raising
    // tallyAdvanced); otherwise nothing.
    void AddToTally(Ref<System::Object> sender, int32_t value, RederEngine::Vector3 position);
    // Reports the run into the statistics: attempts (kind 5), the finish (0), one per tallyC (1),
    // the secret mask (2), one per started unit of the finished weight (3), the elapsed time (4).
    Ref<ValueStore> CollectResults();
    static int32_t FinishedWeightReports(float weight) { return weight > 0.0f ? static_cast<int32_t>(std::ceil(weight)) : 0; }
    // A failed run's snapshot counts one more attempt; false without a run state.
    bool UpdateSnapshotOnFailure(Ref<RunSnapshot> snapshot);
    // Hands a command to the hero; true when it took it.
    bool RouteInput(WalkArgs command);
    // While running: the secret joins the run state's found secrets and the carried snapshot's.
    bool RecordSecret(Ref<SecretItem> item);
    void ShowMarker(float x, float y, float z);
    // The run's hero takes a gear the director's validator allows, while idle or walking.
    bool OfferGear(Ref<Hero> offeredTo, int32_t slot, int32_t index, Ref<System::Object> offer);
    // True the first time an object is seen, when the runtime keeps the prepared objects.
    bool PrepareOnce(Ref<System::Object> object);
    // Asks the player once whether to go on (true) or hold back (false); callers arriving while
    // the question shows get the same answer.
    void AskPlayerChoice(Ref<System::ActionOf<bool>> answer);
    void ResetModeValue();
    bool get_RewardsActive() { return rewardsEnabled && !rewardsSuppressed; }
    // While rewards are on: a burst of pieces at the point, and the amount counted at once.
    void SpawnRewardBurst(Ref<System::Object> sender, int32_t amount, float x, float y, float z);
    Ref<System::Array<System::Object>> get_LevelObjects() { return levelObjects; }
    // The collected marks of all the level's collectible sets.
    Ref<LevelSnapshot> CollectedMarks();
    int32_t CountCollectibles();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    bool get_IsRunning() { return state == kRunning; }
    // The level runs without the pause menu and the health display.
    bool get_NoMenu() { return noMenu; }
    // Set at the start: the level has collectibles to count.
    bool get_CountsCollectibles() { return countsCollectibles; }
    // The value the director's mode component holds for the level (set from modeLimit at the
    // start, reset when the player holds back); modeLimit without a mode component.
    int32_t get_ModeValue();
    // The objective tracker recounts the run's progress.
    void RefreshObjectives() { CollectResults(); }
    Ref<Hero> get_Hero() { return hero; }
    // Calls the end handler, then destroys the runtime's object.
    void End();
    // What the director or the level's interface hands the runtime: a boxed input id runs that
    // input with the record as its value; anything else is logged and dropped.
    void ReceiveObject(const Ref<System::Object>& item, const Ref<System::Object>& record);
    void ReceiveRequest(const Ref<System::Object>& item, const Ref<System::Object>& record);

    int32_t CheckpointCount() { return checkpoints ? checkpoints->get_Length() : 0; }
    RederEngine::Vector2 CheckpointPosition(int32_t index);
    RederEngine::Vector2 DefaultStart() { return defaultStart; }
    // Where the run starts, and where a snapshot captured next resumes it.
    void SetStartPosition(float x, float y)
    {
        startPosition = {x, y};
        respawnPosition = {x, y};
    }
    // The level's content transform, its second root: `contentRoot` while alive, else the root.
    Ref<RederEngine::Transform> get_ContentRoot();
    // A level's content transform; a compound space has only its root.
    static Ref<RederEngine::Transform> ContentRootOf(const Ref<LevelSpace>& space);
    // The goal's space: the goal reference's target transform while that element lives, else the root.
    Ref<RederEngine::Transform> get_GoalReference();
    // The goal point in world space; setting keeps the x and y of the point in the goal's space.
    RederEngine::Vector3 get_GoalPosition();
    void set_GoalPosition(RederEngine::Vector3 worldPosition);
    int32_t ExitPolicy() { return exitPolicy; }
    // The map's own collection as it stands (unless one was handed over).
    Ref<LevelSnapshot> OwnCollection();
    int32_t CollectableCount() { return collectableCount; }
    Ref<LevelRunState> get_RunState() { return runState; }
    Ref<RederEngine::Behaviour> get_CameraFollower() { return cameraFollower; }
    // The running level's shared damage source for hazards; null without a running level.
    static Ref<DamageSource> GetHazardSource();
    // Makes the runtime the answer to what the areas below ask of the running level (RunningLevel).
    static void AnswerRunningLevel();

    // Joints without a connected element attach here.
    Ref<RederEngine::Rigidbody2D> worldAnchorBody;
    Ref<System::ActionOf<LevelRuntime>> endHandler;
    Ref<System::ActionOf<LevelResult>> finished;
    Ref<System::ActionOf<int32_t>> failed;
    Ref<SubMapHandler> subMapRequested;
    Ref<CheckpointHandler> checkpointReached;
    Ref<ItemNoticeHandler> itemNotice;

    Ref<LevelRunState> runState;
    int32_t checkpointNumber;
    Ref<System::Array<CheckpointElement>> checkpoints;
    RederEngine::Vector2 defaultStart;
    RederEngine::Vector2 startPosition;
    RederEngine::Vector2 goalPoint;
    Ref<RederEngine::Transform> contentRoot;
    Ref<ObjectOperationsElement> goalReference;
    int32_t exitPolicy;
    int32_t collectableCount;
    Ref<LevelSnapshot> ownCollection;
    Ref<System::Collections::Generic::List<RederEngine::Rigidbody2D>> ObjectList;
    Ref<RederEngine::Behaviour> cameraFollower;
    // Objects leaving the camera limits, the hero among them (10 units of room above the top).
    static constexpr float kBoundsWatcherMargin = 10.0f;
    Ref<OffscreenTracker> boundsWatcher;
    Ref<RederEngine::Rigidbody2D> heroBody; // the hero's body
    Ref<System::Object> gestureTargets;
    Ref<DamageSource> hazardSource;
    Ref<Hero> hero;
    int32_t state;
    Ref<HeroHitHandler> heroHit;
    Ref<LevelEndHandler> ended;
    Ref<LevelOutcomeHandler> levelFailed;
    Ref<CommandIndicator> inputGate;

    Ref<RederEngine::Transform> root;
    Ref<System::Array<LevelElement>> startupReceivers;
    RederEngine::Vector2 alternateStartPosition;
    // Camera limits relative to the root's position.
    RederEngine::Rect cameraBounds;
    // The depth the camera follows at by default (its negation), given to the camera director.
    float cameraFollowerDistance;
    // The background copied under the root at start; its children beyond farLayerDepth (NaN: none)
    // form the far layer, lowered by farLayerDrop and tilted as the camera moves.
    Ref<BackgroundSource> backgroundSource;
    Ref<RederEngine::GameObject> backgroundHandle;
    float farLayerDepth;
    float farLayerDrop;
    Ref<RederEngine::Transform> backgroundRoot;
    Ref<RederEngine::Transform> farLayer;
    Ref<LevelAddress> address;
    int32_t entryKind;
    float startTime;
    RederEngine::Vector2 respawnPosition;
    RederEngine::Vector2 exitPoint;
    RederEngine::Vector2 exitLanding;
    bool choiceAnswered;
    Ref<TimerService> fixedTimers;
    // The level's audio clip table: its sound elements build their sources from it at level start.
    Ref<AudioClipTable> soundClips;
    Ref<TimerService> frameTimers;
    bool proxyPending;
    Ref<RederEngine::GameObject> heroProxy;
    Ref<SnapshotUpdateHandler> snapshotUpdate;
    Ref<LevelExitHandler> exited;
    Ref<InputStepHandler> inputStep;
    Ref<System::ActionOf<LevelRuntime>> tallyAdvanced;
    Ref<System::ActionOf<int32_t>> collectedAdded;
    Ref<System::ActionOf<int32_t>> pickupCollected;
    bool overrideHeroMass;
    float heroMass;
    bool heroAirJumpEnabled;
    Ref<GoalTracker> statsTracker;
    Ref<ValueStore> statisticsStore;
    // Prepared in order at start, before any element starts.
    Ref<System::Array<ObjectOperationsElement>> startupElements;
    // The level's own body element, when the whole level moves as one body.
    Ref<ObjectOperationsElement> bodyElement;
    RederEngine::Color heroColor;
    int32_t modeLimit;
    bool rewardsEnabled;
    bool rewardsSuppressed;
    Ref<System::Array<System::Object>> levelObjects;
    Ref<LevelStateRegistry> stateRegistry;
    bool prepareObjectsOnce;
    Ref<System::Collections::Generic::HashSet<System::Object>> preparedObjects;
    Ref<GearOfferValidator> gearValidator;
    bool askChoice;
    // Keeps the mouse pointer shown while the level runs.
    bool keepsPointer;
    bool choicePending;
    Ref<System::Collections::Generic::List<System::ActionOf<bool>>> choiceWaiters;
    Ref<LevelInterface> levelInterface;
    Ref<RewardBurstPool> rewardBursts;
    bool noMenu;
    bool countsCollectibles;
    // Characters that report themselves to the level (the play telemetry records them); each
    // report is counted.
    void add_CharacterEvent(Ref<System::ActionOf<Character>> handler);
    void remove_CharacterEvent(Ref<System::ActionOf<Character>> handler);
    void RaiseCharacterEvent(Ref<Character> character);
    // Adds the prefab set to the registered ones; the first time it prepares its parts and
    // answers true.
    bool RegisterLibrary(Ref<PrefabSetAsset> library);
    // One more escorted character delivered in this run: the run state's delivery counter, which
    // the run's results report and a resumed run carries.
    void CountDelivery(Ref<LevelElement> element, Ref<Character> character);
    Ref<System::ActionOf<Character>> characterEvent;
    int32_t characterEventCount;
    // The level's own prefab set, whether elements may bring others, and those registered.
    Ref<PrefabSetAsset> partLibrary;
    bool allowForeignLibraries;
    Ref<System::Collections::Generic::HashSet<PrefabSetAsset>> registeredLibraries;

private:
    Ref<ModeComponent> DirectorMode();
    void AnswerChoice(const Ref<System::ActionOf<bool>>& answer, bool value);
    // A new hero from the registry's hero slot; none, logged, when the prefab is missing.
    Ref<Hero> SpawnHero();
    void PlaceHero(Ref<RederEngine::Transform> levelRoot, int32_t kind);
    void SelectLevelInterface();
    void ApplyEarlierMarks();
    void RaiseFinished(const Ref<LevelEndInfo>& info);
};
