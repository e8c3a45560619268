// The screens outside and around levels: one shown at a time, the mouse pointer hidden while it
// idles through a full-screen video, and the way into a level through the screen transition,
// fetching the map's content first when it has a content tag.
#pragma once
#include "game/framework/timing/TimeScaleControl.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/session/levels/LevelAddress.h"

class ChoiceRequest;
class RecordBrowserWindow;
class LevelRuntime;
class ModeComponent;
class GoalResult;
class MapScreenHost;
class ResultsHost;
class OverlayScreen;
class SessionScreen;
class UIManager;
class MapRecord;
class MapMenu;
class ScreenBehaviour;

// When the pointer last moved or a key or button went down, on unscaled time.
struct PointerIdleTracker
{
    float lastActivity;
    RederEngine::Vector3 lastMouse;
};
REDER_VALUE_TYPE(PointerIdleTracker);

// The readiness test of a level start: leaves the screens, fetches the content, then loads.
class LevelEntryRequest final : public System::Object
{
    REDER_CLASS(LevelEntryRequest, System::Object);
    void ctor() { firstReadyFrame = -1; }
    bool IsReady(int32_t frames);

    Ref<MapMenu> owner;
    bool prepareContent;
    Ref<MapRecord> map;
    bool contentReady;
    Ref<LevelAddress> address;
    int32_t firstReadyFrame;
    int32_t loadFlags;
    Ref<System::ActionOf<LevelRuntime>> onDone;
    int32_t startOption;

private:
    void RequestContent();
};

// The readiness test of a return to the map: unloads the level, fetches the map's content, may
// load the map's follow-up level, and shows the map screen or the overlay.
class MapEntryRequest final : public System::Object
{
    REDER_CLASS(MapEntryRequest, System::Object);
    static constexpr int32_t kUnloadKind = 7;
    static constexpr int32_t kMapPointFlag = 2;
    bool IsReady(int32_t frames);

    int32_t state;
    int32_t counter;
    bool prepareContent;
    Ref<MapRecord> map;
    Ref<System::Action> onDone;
    Ref<LevelAddress> address;
    bool isLevelKind;
    Ref<MapMenu> owner;
    bool reloadScene;
    bool mapFlag;
    int32_t kind;

private:
    bool Step();
    bool ContentStep();
    void FinishContent();
    bool FollowUpStep();
    bool ReloadStep();
    bool MapStep();
    void MoveTo(int32_t next);
};

class MapMenu final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MapMenu, RederEngine::MonoBehaviour);
    static constexpr float kPointerIdleTime = 2.5f;
    // The pointer is left alone this long after start, on game time.
    static constexpr float kPointerGrace = 0.3f;
    static constexpr int32_t kPauseSlot = TimeScaleSlots::kMenuPause;
    static constexpr int32_t kPlainStyle = 0;
    static constexpr int32_t kContentStyle = 2;
    static constexpr int32_t kStyledContentStyle = 3;
    static constexpr const char* kConfirmReplayKey = "menu_confirm_replay";
    static constexpr const char* kConfirmReturnKey = "menu_confirm_return";
    static constexpr const char* kYesKey = "menu_yes";
    static constexpr const char* kNoKey = "menu_no";

    static constexpr int32_t kReturnKind = 5;
    // A return from a level that was left: not a level's own return (no content fetched, no
    // follow-up level loaded), and the start scene stays.
    static constexpr int32_t kLeaveKind = 4;
    static constexpr int32_t kContinueFlags = 9;
    // The map's replay starts its level again with these load flags and transition style.
    static constexpr int32_t kReplayFlags = 2;
    static constexpr int32_t kReplayStyle = 1;
    static constexpr const char* kUnavailableKey = "menu_level_unavailable";
    static constexpr const char* kOkKey = "menu_ok";
    // The camera looks at the hero from here while the list screen shows.
    static constexpr float kListCameraX = 4.56f;
    static constexpr float kListCameraY = 3.0f;
    static constexpr float kListCameraZ = -8.4f;
    static constexpr float kPointCameraY = 4.0f;
    static constexpr float kPointCameraZ = -8.4f;

    // Adds the menu to the object and sets it up with fresh screens.
    static Ref<MapMenu> Attach(const Ref<RederEngine::GameObject>& owner);
    void SetUp();
    void Update();
    void ShowScreen(const Ref<ScreenBehaviour>& screen);
    void ShowNone() { ShowScreen(nullptr); }
    void ShowSession() { ShowScreen(sessionScreen); }
    void ShowOverlay() { ShowScreen(overlayScreen); }
    // The UI manager pauses game time on slot 0 before it shows.
    void ShowUi();
    // The list screen (the results host) with the list, the camera on the hero.
    void ShowList(const Ref<System::Collections::Generic::List<GoalResult>>& list);
    // Points the camera service at the running level's hero's front point plus (x, y), at depth
    // z; nothing without a running hero.
    static void LookAtHero(float x, float y, float z);
    // The camera at the point raised by 4, at depth -8.4.
    static void LookAtPoint(RederEngine::Vector3 point);
    static void PostSound(const Ref<RederEngine::Component>& component, uint32_t eventId);
    // The progress of a map's content download, handed to the loading indicator.
    static Ref<System::ActionOf<float>> ContentProgress();
    // A log line behind the local time of day in seconds.
    static void LogTimed(const Ref<System::String>& message);
    // The level's results; the window's primary choice goes back to the map with the given kind
    // of return (a kind below 4: from a level).
    void ShowResults(const Ref<System::Collections::Generic::List<GoalResult>>& results, int32_t returnKind);
    bool IsCurrent(const Ref<ScreenBehaviour>& screen);
    bool get_IsMapCurrent() { return mapScreen && IsCurrent(mapScreen); }
    Ref<ScreenBehaviour> get_Current() { return current; }
    bool get_AllowDirectStart() { return allowDirectStart; }
    void set_AllowDirectStart(bool value) { allowDirectStart = value; }
    void set_PendingAction(const Ref<System::Action>& value) { pendingAction = value; }
    // The transition style of a level entry: a map with content to fetch covers with 2, or 3 when a
    // style was asked for.
    static int32_t EntryStyle(bool prepareContent, const Ref<MapRecord>& map, int32_t style);
    // Starts the level at the address behind the screen transition; false while one runs.
    bool StartLevel(const Ref<LevelAddress>& address, bool prepareContent, int32_t flags, int32_t startOption, const Ref<System::ActionOf<LevelRuntime>>& onDone,
                    int32_t style);
    // Back to the map at the address (none: no map screen target) behind the screen transition;
    // kinds below 4 return from a level.
    bool ReturnToMap(const Ref<LevelAddress>& address, int32_t kind, bool reloadScene, const Ref<System::Action>& onDone);
    bool ReturnToCurrentMap(int32_t kind, const Ref<System::Action>& onDone);
    // The completion of a load the menu asked for: the flow flag clears, the UI manager shows over
    // a level that loaded, then the caller's completion runs.
    Ref<System::ActionOf<LevelRuntime>> WhenLevelLoaded(const Ref<System::ActionOf<LevelRuntime>>& done);
    // Starts the level when the world lets it be played, else says it cannot be.
    void EnterLevel(const Ref<LevelAddress>& address, int32_t startOption);
    // Covers the screen for the pending action, else goes on to the next level or the map.
    void Continue();
    // A yes/no question through the choice dialog: true only for the first button. The flag picks
    // the back-to-the-map message over the play-again one.
    static Ref<ChoiceRequest> Confirm(bool returnToMap, const Ref<System::ActionOf<bool>>& answer);
    // A message with one button that does nothing further.
    static Ref<ChoiceRequest> Inform(const Ref<System::String>& messageKey, const Ref<System::String>& buttonKey);
    // Game time stops on slot 0 while paused.
    static void Pause(bool paused);
    // The director starts the running level's map again with the flags and transition style.
    static void RestartLevel(int32_t flags, int32_t style);
    // Quits the running level's run; the director leaves the level at once.
    static void LeaveLevel();

    Ref<ScreenBehaviour> mapScreen;
    Ref<ScreenBehaviour> uiManager;
    Ref<ScreenBehaviour> listScreen;
    Ref<ScreenBehaviour> overlayScreen;
    PointerIdleTracker pointerIdle;
    float pointerIdleTime;
    Ref<ScreenBehaviour> sessionScreen;
    Ref<ScreenBehaviour> current;
    Ref<System::Action> pendingAction;
    bool flowFlag;
    bool allowDirectStart;
    Ref<ResultsHost> resultsHost;
    int32_t resultsReturnKind;
    Ref<RecordBrowserWindow> recordBrowser;

private:
    void UpdatePointer();
    void AttachHandlers(const Ref<SessionScreen>& session, const Ref<MapScreenHost>& map, const Ref<UIManager>& ui, const Ref<OverlayScreen>& overlay);
    // Back to the map the running level belongs to, with the kind of return, the flow's resume
    // point there.
    void LeaveToMap(int32_t kind, bool reloadScene);
    // Asks whether to go back to the map; on yes goes back as a return that reloads the start
    // scene. The answer then goes to the caller.
    void ConfirmReturnToMap(const Ref<System::ActionOf<bool>>& answer);
    // The map's replay once answered: yes starts the level again, no leaves things as they are.
    static void RestartWhenAsked(bool restart);
    // The UI managers' shared restart: default sounds, then the level again.
    static void RestartWithDefaultSounds();
    static void TellMode(bool blocking);
    // The director's mode component; none without a director or one.
    static Ref<ModeComponent> Mode();
    static Ref<LevelRuntime> RunningLevel();
    static bool RunningLevelKeepsPointer();
};
