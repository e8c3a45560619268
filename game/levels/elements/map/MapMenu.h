// The screens outside and around levels: one shown at a time, the mouse pointer hidden while it
// idles through a full-screen video, and the way into a level through the screen transition,
// fetching the map's content first when it has a content tag.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/levels/LevelAddress.h"

class ChoiceRequest;
class LevelRuntime;
class MapEntry;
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
    Ref<MapEntry> map;
    bool contentReady;
    Ref<LevelAddress> address;
    int32_t firstReadyFrame;
    int32_t loadFlags;
    Ref<System::ActionOf<LevelRuntime>> onDone;
    int32_t startOption;

private:
    void RequestContent();
};

class MapMenu final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MapMenu, RederEngine::MonoBehaviour);
    static constexpr float kPointerIdleTime = 2.5f;
    // The pointer is left alone this long after start, on game time.
    static constexpr float kPointerGrace = 0.3f;
    static constexpr int32_t kPauseSlot = 0;
    static constexpr int32_t kPlainStyle = 0;
    static constexpr int32_t kContentStyle = 2;
    static constexpr int32_t kStyledContentStyle = 3;
    static constexpr const char* kConfirmLeaveKey = "menu_confirm_leave";
    static constexpr const char* kConfirmRestartKey = "menu_confirm_restart";
    static constexpr const char* kYesKey = "menu_yes";
    static constexpr const char* kNoKey = "menu_no";

    void SetUp();
    void Update();
    void ShowScreen(const Ref<ScreenBehaviour>& screen);
    void ShowNone() { ShowScreen(nullptr); }
    bool IsCurrent(const Ref<ScreenBehaviour>& screen);
    Ref<ScreenBehaviour> get_Current() { return current; }
    bool get_AllowDirectStart() { return allowDirectStart; }
    void set_AllowDirectStart(bool value) { allowDirectStart = value; }
    void set_PendingAction(const Ref<System::Action>& value) { pendingAction = value; }
    // The transition style of a level entry: a map with content to fetch covers with 2, or 3 when a
    // style was asked for.
    static int32_t EntryStyle(bool prepareContent, const Ref<MapEntry>& map, int32_t style);
    // Starts the level at the address behind the screen transition; false while one runs.
    bool StartLevel(const Ref<LevelAddress>& address, bool prepareContent, int32_t flags, int32_t startOption, const Ref<System::ActionOf<LevelRuntime>>& onDone,
                    int32_t style);
    // A yes/no question through the choice dialog: true only for the first button. The flag picks
    // the restart message over the leave one.
    static Ref<ChoiceRequest> Confirm(bool restart, const Ref<System::ActionOf<bool>>& answer);
    // A message with one button that does nothing further.
    static Ref<ChoiceRequest> Inform(const Ref<System::String>& messageKey, const Ref<System::String>& buttonKey);
    // Game time stops on slot 0 while paused.
    static void Pause(bool paused);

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

private:
    void UpdatePointer();
    static void TellMode(bool blocking);
};
