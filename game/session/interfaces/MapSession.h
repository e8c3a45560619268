// MapSession: the controller of the world map. It shows the current world of the level database
// as a vertical stack of pages (one per level, one slot per map), decides which slots are open,
// which page shows and where the camera goes, reveals what is new since the last visit, follows
// the pad, the stick and the gestures, and starts the level the player picks. The content loader
// makes the map from its prefab, so this header sits with the session and names the map's parts
// without including them; game/presentation/worldmap/MapSession.cpp defines it.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Sprite.h"
#include "api/core/math/Rect.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "api/core/Material.h"

class CameraService;
class GameInput;
class Hud;
class LevelAddress;
class LevelDatabase;
class MapDialog;
class MapLevelMarker;
class MapMarkerSlot;
class MapNavigator;
class MapPageHighlighter;
class MapPageList;
class MapPopup;
class MapSession;
class MapTouchSurface;
class MapWalker;
class MarkerStatistics;
class ProgressStore;
class TimerService;
class TouchEventArgs;
class ValueStore;
class World;
class WorldMapCanvas;

// The plain object through which timers and store callbacks reach the map; cleared when the map
// is destroyed, so that late callbacks find nothing.
class MapHandle final : public System::Object
{
    REDER_CLASS(MapHandle, System::Object);
    Ref<MapSession> map;
};

class MapSession final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MapSession, RederEngine::MonoBehaviour);
    static constexpr int32_t kPageView = 0;
    static constexpr int32_t kOverview = 1;
    static constexpr int32_t kZooming = 2;
    static constexpr float kStickThreshold = 0.8f;
    static constexpr float kPollSeconds = 4.0f;
    static constexpr int32_t kWalkLimit = 4999;
    static constexpr const char* kSoundSeparator = "_";

    void ctor();
    void Awake();
    void Update();
    void OnDestroy();

    // Builds the pages once, then refreshes every slot from the records and plays what is new.
    void Begin(const Ref<LevelDatabase>& database, const Ref<LevelAddress>& address, const Ref<System::Action>& onDone, bool selectMode);
    // Without an address the map opens where the player stands: at ProgressAddress.
    void Open(const Ref<LevelDatabase>& database, const Ref<LevelAddress>& address);
    // The first map of the current world not finished yet; the last map when all are.
    Ref<LevelAddress> ProgressAddress(const Ref<LevelDatabase>& database);
    void StartIdleTimer();
    void SyncAndRefresh();
    void DestroyMap();
    void Close();
    // The configuration's platform kind whose maps make their dialog at wake.
    static constexpr int32_t kDialogAtWakeKind = 1;
    Ref<MapDialog> get_Dialog();
    Ref<MapPopup> get_Popup();

    int32_t get_LastOpenPage() { return lastOpenPage; }
    int32_t get_ViewMode() { return viewMode; }
    int32_t get_ShownPage();
    int32_t get_PageCount();
    Ref<MapNavigator> get_Navigator() { return navigator; }
    bool get_IsReady();
    void PlaySound(int32_t id);
    void PlaySoundNamed(const Ref<System::String>& name);

    // Pages, view modes and the camera.
    void ShowPage(int32_t index);
    void RefreshHighlight(bool force);
    void SetViewMode(int32_t mode);
    void SetInteractive(bool on);
    void SetPageTargetsEnabled(bool on);
    void MoveToPage(int32_t index) { MoveToPageDamped(index, {0.3f, 0.3f, 0.3f}); }
    void MoveToPageFast(int32_t index) { MoveToPageDamped(index, {0.08f, 0.08f, 0.08f}); }
    void MoveToPageDamped(int32_t index, RederEngine::Vector3 damping);
    void MoveCamera(RederEngine::Vector3 target, RederEngine::Vector3 damping);
    void MoveCameraSmooth(RederEngine::Vector3 target) { MoveCamera(target, {0.3f, 0.3f, 0.3f}); }
    void SnapCameraToShownPage();
    RederEngine::Vector3 CameraTarget();
    RederEngine::Vector3 PageWorldPosition(int32_t index);
    float DepthForHeight(float height);

    // The token, the panel and level start.
    bool SelectSlot(const Ref<MapMarkerSlot>& slot, bool force);
    void MoveAvatarToPage(int32_t page);
    void OnAvatarArrived();
    void OpenLevelPanel();
    void HideLevelPanel();
    void OnMarkerTouched(Ref<System::Object> sender, Ref<TouchEventArgs> touch);
    void OnPageTouched(Ref<System::Object> sender, Ref<TouchEventArgs> touch);
    void FocusLevelPanel(Ref<MapMarkerSlot> slot);
    void OnPlayRequested(Ref<System::Object> level);
    void StartLevel(const Ref<System::Object>& level);
    void SetWalking(bool on);

    // Gestures.
    void OnDrag(RederEngine::Vector2 delta);
    void OnDragEnd(RederEngine::Vector2 speed);
    void OnPinch(float change);
    void OnPinchEnd(float speed);
    void ScrollCamera();
    int32_t NearestOpenPage();
    void SnapToNearestPage();
    void EnterOverview();
    bool TryEnterOverview();
    // The pad and keyboard steps of one frame.
    void StepStick();
    void RunDeveloperCommands();

    void RunRevealSequence(const Ref<System::Collections::Generic::List<MapMarkerSlot>>& slots, const Ref<System::Action>& completion, bool select);

    Ref<MapLevelMarker> markerPrefab;
    Ref<MapLevelMarker> specialMarkerPrefab;
    float idleDelay;
    float nextPlatformPoll;
    Ref<WorldMapCanvas> overlayPrefab;
    Ref<Hud> panelPrefab;
    float dragOffset;
    Ref<RederEngine::Transform> root;
    int32_t lastOpenPage;
    int32_t stickDirection;
    RederEngine::Vector3 depthPoint0;
    RederEngine::Vector3 depthPoint1;
    float savedCameraMaxY;
    Ref<MapDialog> dialogPrefab;
    Ref<MapDialog> dialog;
    Ref<MapPopup> popupPrefab;
    Ref<MapPopup> popup;
    Ref<MapTouchSurface> gestures;
    Ref<MapWalker> avatar;
    Ref<RederEngine::Transform> barrier;
    Ref<MapPageList> pages;
    bool built;
    int32_t viewMode;
    Ref<MapHandle> handle;
    Ref<MapMarkerSlot> pendingSlot;
    Ref<System::Collections::Generic::List<RederEngine::Behaviour>> disableOnStart;
    float planeDepth;
    RederEngine::Rect cameraBounds;
    bool destroyOnClose;
    Ref<System::ActionOf<System::Object>> onLevelStart;
    int32_t interactive;
    int32_t closeSound;
    int32_t walkStartSound;
    int32_t walkStopSound;
    int32_t openSound;
    int32_t completeSound;
    int32_t overviewSound;
    int32_t leavingOverviewSound;
    Ref<System::String> levelSoundPrefix;
    Ref<System::Array<int32_t>> pageSounds;
    bool pageSoundsEnabled;
    Ref<GameInput> input;
    Ref<MapNavigator> navigator;
    Ref<MapPageHighlighter> highlighter;
    int32_t levelStartSound;
    int32_t playRequestSound;
    bool walking;
    Ref<System::Collections::Generic::List<MapMarkerSlot>> allSlots;
    Ref<System::Array<RederEngine::Sprite>> slotSprites;
    Ref<RederEngine::Material> spriteMaterial;
    Ref<Hud> panel;
    Ref<WorldMapCanvas> overlay;
    Ref<TimerService> timers;
    // The records the map reads; the director's stores when left unset.
    Ref<ProgressStore> progress;
    Ref<ValueStore> statistics;
    // The statistics definition every marker reads until map entries carry their own.
    Ref<MarkerStatistics> markerStatistics;
    Ref<LevelDatabase> database;
    Ref<LevelAddress> address;
    int32_t builtPages;

private:
    void Build(const Ref<LevelDatabase>& source, const Ref<World>& world);
    Ref<MapLevelMarker> GetMarkerPrefab(const Ref<MapMarkerSlot>& slot);
    Ref<MapLevelMarker> CreateMarker(const Ref<MapMarkerSlot>& slot);
    bool IsOpen(const Ref<LevelDatabase>& source, const Ref<LevelAddress>& slotAddress);
    void ResolveStores();
    Ref<CameraService> Camera();
    void DevelopSet(const Ref<LevelAddress>& at, bool finished);
    void DevelopAfterChange(const char* notice);
};
