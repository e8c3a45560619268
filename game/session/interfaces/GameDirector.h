// GameDirector: starts the game in a fixed order, owns the record stores and the shared record,
// and drives every level change. It survives every scene load; the rest of the game reaches it
// through get_Instance. This header is the director's surface: it names the higher areas' types
// without including them, so every area may call the director; game/director/GameDirector.cpp
// defines it, as the engine declares the Host functions that each host defines.
#pragma once
#include <string>
#include "game/session/values/LevelValue.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedCoroutine.h"
#include "game/session/progress/SharedProgressStore.h"
#include "game/session/config/ModeSettings.h"
#include "game/session/progress/ReviewStore.h"
#include "game/session/config/GameConfig.h"
#include "game/services/network/EventRecorder.h"
#include "game/framework/stores/OptionStore.h"
#include "game/session/values/ValueStore.h"
#include "game/framework/timing/FrameCallback.h"
#include "game/session/levels/MapRecord.h"
#include "game/session/progress/ProgressStore.h"
#include "game/session/progress/SeenHintsStore.h"
#include "game/session/levels/RunSnapshot.h"
#include "api/core/GameObject.h"

class IntroSettings;
class LevelFlow;
class LevelRuntime;
class ModeComponent;
class Notice;
class PlayTelemetryRecorder;
class ScreenTransition;
struct WalkArgs;

// One level change in progress.
class TransitionRequest final : public System::Object
{
    REDER_CLASS(TransitionRequest, System::Object);
    Ref<LevelAddress> target;
    Ref<LevelAddress> previous;
    int32_t kind;
    bool silent;
    Ref<System::ActionOf<LevelRuntime>> onStarted;
    Ref<System::ActionOf<LevelRuntime>> onLoaded;
    int32_t countdown;
    Ref<MapRecord> map;
};

class GameFlow;
class GameService;
class HeroTuning;
class HeroControls;
class MapMenu;
class ChoiceDialog;
class TitleScreen;
class OutroFunction;
class RecordService;

// A plain two-field request with a cleared flag.
class DirectorRequest final : public System::Object
{
    REDER_CLASS(DirectorRequest, System::Object);
    int32_t code;
    Ref<System::Object> value;
    bool cleared;
};

class GameDirector final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(GameDirector, RederEngine::MonoBehaviour);

    static constexpr int32_t kTargetFrameRate = 17280;
    static constexpr int32_t kGameSpeedSlot = TimeScaleSlots::kGameSpeed;
    static constexpr int32_t kControlTouch = 0;
    static constexpr int32_t kControlPad = 1;
    static constexpr int32_t kWalkRefused = 0;
    static constexpr int32_t kWalkHandled = 2;
    static constexpr int32_t kKioskProfile = 3;
    static constexpr int32_t kDefaultServerPort = 36473;
    static constexpr int32_t kFramesBeforePrefetch = 12;
    static constexpr int32_t kStartSceneIndex = 0;
    static constexpr int32_t kLoadingFrames = 4;
    static constexpr int32_t kVolumeKey = 109;
    static constexpr int32_t kSecondVolumeKey = 120;
    static constexpr int32_t kHideObjectsKey = 122;
    static constexpr float kFailureDelaySeconds = 0.7f;
    static constexpr int32_t kQuitAtOnceCode = 10;
    static constexpr const char* kFlowStoreName = "flow";
    static constexpr const char* kValueStoreName = "values";
    static constexpr const char* kLevelStoreName = "levels";
    static constexpr const char* kHeroStoreName = "hero";
    static constexpr const char* kReviewStoreName = "review";
    static constexpr const char* kIntroSeenKey = "introSeen";
    static constexpr const char* kDemoOverlayTitleKey = "demo_video_title";
    static constexpr const char* kDemoOverlayLineKey = "demo_video_line";
    static constexpr float kIntroFadeSeconds = 0.2f;
    static constexpr const char* kVolumeKeyName = "musicVolume";
    static constexpr const char* kSecondVolumeKeyName = "soundVolume";
    static constexpr const char* kStartUpLogText = "Game start-up took ";

    struct Statics
    {
        Ref<GameDirector> Instance;
        Ref<EventRecorder> NetworkSession;
        Ref<RecordService> Records;
        Ref<GameService> Service;
        // Set once, the first time a transition covers the screen.
        bool FirstCoverDone;
    };

    void ctor();
    static Ref<GameDirector> get_Instance() { return StaticsOf<GameDirector>().Instance; }

    // Start-up, first boot and the intro. The engine's start message runs the
    // start-up once, after the scene has loaded: it loads the configuration and the level
    // database, which cannot load while the scene still does.
    void Start();
    void StartUp();
    void Update();
    void PrepareProfileLevels();
    static Ref<EventRecorder> get_NetworkSession();
    // None while the configuration keeps the network off.
    static Ref<NetClient> GetNetworkReply()
    {
        Ref<EventRecorder> session = get_NetworkSession();
        return session ? session->get_Sink() : nullptr;
    }
    // The record service of the network session's client, made on first use; none while the
    // configuration keeps the network off or the session has no client.
    static Ref<RecordService> get_RecordService();
    // The game service of the network session; none until a session offers one.
    static Ref<GameService> get_GameService() { return StaticsOf<GameDirector>().Service; }
    static void ConfigureDemo(const Ref<LevelAddress>& address, const Ref<ModeSettings>& settings);
    static bool GetModeFlag() { return get_Instance()->modeSettings->modeFlag; }
    // Turns the music (kVolumeKeyName) or the sound effects (kSecondVolumeKeyName) off when on and
    // on when off: the kit's volume parameter and the stored preference.
    static void ToggleVolume(const char* key);
    static bool IsCompleteAllLevels() { return GameConfig::get_Instance()->completeAllLevels; }
    // The title continues at the first input; false before start-up.
    static bool get_FirstCoverDone() { return StaticsOf<GameDirector>().FirstCoverDone; }
    static bool get_FastTitle() { return get_Instance() && get_Instance()->fastTitle; }
    Ref<HeroTuning> get_Tuning() { return tuning; }
    static Ref<ValueDefinitions> get_ValueDefinitions();
    static void LogNote(const Ref<System::String>& text);
    static void LogMarker();
    // Waits until more than `frames` frames were rendered since it started, then runs the action.
    Ref<System::Collections::IEnumerator> RunAfterFrames(int32_t frames, Ref<System::Action> action);
    static Ref<DirectorRequest> MakeRequest(int32_t code, const Ref<System::Object>& value);
    static void ShowQuitConfirmation();
    Ref<SharedProgressRecord> GetSharedRecord() { return heroSettings->GetRecord(); }
    void SetSharedRecord(const Ref<SharedProgressRecord>& record) { heroSettings->SetRecord(record); }

    Ref<LevelFlow> get_LevelFlow() { return levelFlow; }
    Ref<GameConfig> get_Config() { return config; }
    Ref<ModeComponent> get_ModeComponent() { return modeComponent; }
    Ref<LevelRuntime> get_CurrentLevel();
    void set_CurrentLevel(const Ref<LevelRuntime>& runtime);
    Ref<LevelAddress> get_CurrentAddress();
    // At a checkpoint of the map being played (the address's fourth index), in a running level
    // whose mode value is 0.
    bool get_IsAtCheckpoint();
    Ref<ReviewStore> get_ReviewStore() { return reviewStore; }
    Ref<OptionStore> get_OptionStore() { return optionStore; }
    bool get_IsTransitioning() { return isTransitioning; }
    bool IsModeComponentEnabled();
    // The keys and pad's control area follows the mode component, so neither steers outside a run.
    void SetModeComponentEnabled(bool value);
    Ref<HeroControls> get_KeyControls() { return keyControls; }

    // Level changes.
    bool GoTo(const Ref<LevelAddress>& address, int32_t kind, bool silent, const Ref<System::ActionOf<LevelRuntime>>& onStarted,
              const Ref<System::ActionOf<LevelRuntime>>& onLoaded);
    bool GoToAddress(const Ref<LevelAddress>& address, int32_t kind, const Ref<System::ActionOf<LevelRuntime>>& handler)
    {
        return GoTo(address, kind, false, nullptr, handler);
    }
    void EnterPresentLevel(const Ref<LevelRuntime>& runtime);
    void ResumeWhenReady(const Ref<FrameCallback>& callback);
    void OnLevelFinished(const Ref<LevelResult>& result);
    void OnLevelFailed(int32_t code);
    void LeaveLevel(bool confirmed);
    void RestartAt(int32_t index, int32_t kind);
    // The current map's level again from its start, through the screen root's level start, so
    // that its screens leave and come back with the new run.
    void Restart(int32_t flags, int32_t style);
    bool IsReachable(const Ref<LevelAddress>& address, bool strict);
    static void FreeMemory();
    // Plays a recorded session back on a new object.
    static Ref<GameFlow> StartPlayback(const Ref<EventRecording>& recording, const Ref<System::ActionOf<LevelRuntime>>& onLevel);
    void SaveAll(const Ref<System::Action>& handler);
    // Syncs every record store as SaveAll does, then queues the callback on the main-thread dispatcher.
    void SyncStores(const Ref<System::Action>& callback);
    // The record stores opened at start-up have nothing left to do.
    void StoresIdle() { storesIdle = true; }
    bool get_StoresIdle() { return storesIdle; }
    // Saves every store, loads the start scene again, then runs the completion (when given).
    void ReloadStartScene(const Ref<System::Action>& completion);
    void ClearAllProgress();
    bool OnStatus(int32_t code);
    // Hand an object and its value record to the running level; dropped when none runs.
    void ForwardObject(const Ref<System::Object>& item, const Ref<System::Object>& record);
    void ForwardRequest(const Ref<System::Object>& item, const Ref<System::Object>& record);
    // Hand a request or a query to the content loader's current handler; without one a query
    // answers false.
    static void ForwardContentRequest(const Ref<System::Object>& request);
    static bool ForwardContentQuery(const Ref<System::Object>& query);
    void ReturnToMainMap(int32_t kind, bool flag);
    // Adds the mode component of the configuration's control scheme to the director's object: the
    // hero's touch control for 0, the pad's for 1; beside it the hero's control area, which takes
    // the keyboard and the game pad. The walk requests of both go to the running level.
    void ChooseModeComponent();
    // 2 when the running level's hero took the request, else 0 (nothing runs, or it refused).
    int32_t OnWalkRequest(WalkArgs request);
    // The gems a map's results ask for: ProgressRecord::CollectThreshold.
    static int32_t GoalThreshold(int32_t itemCount);

    bool isTransitioning;
    Ref<ScreenTransition> transition;
    Ref<RederEngine::Component> auxiliaryComponent;
    bool keepLevelIntroControls;
    bool storesIdle;
    bool playIntroPrelude;
    Ref<LevelFlow> levelFlow;
    Ref<GameConfig> config;
    Ref<ModeComponent> modeComponent;
    // The registry's clone that the mode component takes as its section-5 value.
    Ref<RederEngine::Object> sectionValue;
    Ref<HeroControls> keyControls;
    Ref<ValueStore> valueStore;
    Ref<ProgressStore> levelRecords;
    Ref<SharedProgressStore> heroSettings;
    Ref<ReviewStore> reviewStore;
    // The objective kinds whose hint the player has opened.
    Ref<SeenHintsStore> seenHints;
    Ref<OptionStore> optionStore;
    bool startupPending;
    float startupSeconds;
    Ref<Notice> persistentPrefab;
    // The game's question box; content without one has no dialog to show.
    Ref<ChoiceDialog> choiceDialogPrefab;
    // One of the director's settings: the title skips its intro and prompt.
    bool fastTitle;
    // The screens outside and around levels; the level's results show through it.
    Ref<MapMenu> screenRoot;
    Ref<PlayTelemetryRecorder> recordingSession;
    Ref<ModeSettings> modeSettings;
    Ref<IntroSettings> introSettings;
    Ref<HeroTuning> tuning;
    Ref<System::Collections::Generic::List<RederEngine::GameObject>> hiddenObjects;
    bool objectsHidden;
    Ref<TransitionRequest> request;
    float quitTimer;
    int32_t frameCallbackCalls;
    // Marks every map of the current world completed (the cheat input's unlock too).
    void CompleteAllLevels();

private:
    void OpenStores(bool persistLocally, bool syncToCloud);
    void FirstBoot();
    void RunIntro();
    // The scene's title, when it has one, hands over to the intro and the map screen; false
    // without one.
    bool WatchTitle();
    // Plays the outro the title hands over, when it does, and leaves the title once it has run.
    void ContinueFromTitle(const Ref<TitleScreen>& title, const Ref<OutroFunction>& playOutro);
    void LeaveTitle(const Ref<TitleScreen>& title);
    void PlayIntroClip(int32_t mode);
    // On the kiosk profile a video the director starts carries the demo's text over it.
    void ShowDemoOverlay();
    void OpenFirstLevel();
    void ToggleHiddenObjects();
    Ref<FrameCallback> AddFrameCallback(const Ref<System::ActionOf<FrameCallback>>& callback);

    void LoadingStep(const Ref<FrameCallback>& callback);
    void EndChangeWithoutLevel();
    void OnLevelAssetLoaded(const Ref<RederEngine::GameObject>& loaded);
    // Ends a change whose level cannot be made, with the reason logged.
    void FailChange(const std::string& why);
    void StartLoadedLevel(const Ref<LevelRuntime>& prefab);
    void StartLevelRun(const Ref<LevelAddress>& address, int32_t kind, int32_t section, const Ref<System::ActionOf<LevelRuntime>>& onStarted);
    void WireRuntime(const Ref<LevelRuntime>& runtime);
    void StartRecording(const Ref<LevelAddress>& address);
    void StopRecording();
    // The gear stations may hand over a throw (slot 0) or pound (slot 1) item the catalogue holds.
    static bool IsGearOffered(int32_t slot, int32_t index);
    // What sub-map index kept of its collection when the player last left it (null when never).
    Ref<LevelSnapshot> SubMapCollection(int32_t index);
    void EndLevel(bool inSubMap, bool countsRecords, bool wasCompleted, const Ref<System::Collections::Generic::List<GoalResult>>& results,
                  const Ref<MapRecord>& map, const Ref<System::Action>& continuation);
};
