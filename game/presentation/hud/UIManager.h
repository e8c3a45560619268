// UIManager: the in-level menu layer. It owns the in-game overlay (health slots, collectible
// counter, meter), the pause menu and the screens that open from it; it decides which screen shows,
// what pause and back do in each, when the game counts as paused and when the pause sounds are
// posted. Its timers run in unscaled time, so its animations go on while the game clock is
// stopped, and it reads pause and back from its own input layer.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/session/levels/LevelAddress.h"
#include "game/presentation/menus/MenuNavigator.h"
#include "game/presentation/menus/ScreenBehaviour.h"

namespace RederEngine
{
class Animation;
class Animator;
class Canvas;
class RectTransform;
class Sprite;
namespace UI
{
class Image;
class Selectable;
} // namespace UI
} // namespace RederEngine
class GameInput;
class HealthChangedHandler;
class HealthMeter;
class Hero;
class HintPointer;
class HudOverlay;
class ItemSelectScreen;
class LevelGoalsPanel;
class LevelGoalWidget;
class LevelRuntime;
class MarketScreen;
class PoseAnimatorGroup;
class SegmentMeter;
class SlotRow;
class TextEvent;
class TimerEntry;
class TimerService;
class UIManager;

class UIManagerHandler final : public DelegateOf<UIManagerHandler, void(Ref<UIManager>)>
{
    REDER_CLASS(UIManagerHandler, System::MulticastDelegate);
};

// (manager, reply): the owner answers whether it accepted the press.
class PauseAgainHandler final : public DelegateOf<PauseAgainHandler, void(Ref<UIManager>, Ref<System::ActionOf<bool>>)>
{
    REDER_CLASS(PauseAgainHandler, System::MulticastDelegate);
};

class UIManager final : public ScreenBehaviour
{
    REDER_CLASS(UIManager, ScreenBehaviour);

    class AnimatedPanel;
    class Toast;
    class PauseMenuLayout;
    class PlatformEvent;
    class ScaledItem;
    class ScaledItems;

    // UIScreen: one bit each, so sets of screens fit in one mask.
    static constexpr int32_t kClosed = 1;
    static constexpr int32_t kPauseMenu = 2;
    static constexpr int32_t kExtraPanel = 4;
    static constexpr int32_t kItemSelect = 8;
    static constexpr int32_t kUnlockPanel = 32;
    static constexpr int32_t kAllScreens = 2147483647;
    static constexpr float kRevealSeconds = 0.25f;
    static constexpr const char* kOpenFlag = "Open";
    static constexpr const char* kResetTrigger = "Reset";
    static constexpr const char* kRevealTrigger = "Reveal";
    static constexpr const char* kMarkedPrefix = "Marked";

    // The asset registry's slots of the manager's prefab and of its two screens' prefabs.
    static constexpr int32_t kPrefabSlot = 40;
    static constexpr int32_t kItemSelectSlot = 22;
    static constexpr int32_t kUnlockPanelSlot = 39;

    struct Statics
    {
        // The manager that Create made last (the screen root makes one).
        Ref<UIManager> instance;
        // Shared by every manager: the screen root restarts the level through it.
        Ref<System::Action> restartHandler;
    };

    // The level's notices, which other callers use while their own display is not here.
    // Notices on the shared manager's notice line; nothing without a manager.
    static constexpr const char* kLevelTitlePrefix = "level_title_";
    static constexpr const char* kCheckpointNoticeKey = "checkpoint_notice";
    static constexpr const char* kCheckpointNoticeText = "Checkpoint";
    static constexpr const char* kItemNoticeKey = "item_notice";
    static constexpr const char* kItemNoticeText = "{0}/{1}";
    // The level's localised title; its address when it has none.
    static Ref<System::String> LevelTitle(Ref<LevelAddress> address);
    static void ShowLevelTitle(Ref<LevelAddress> address, int32_t value);
    static void ShowCheckpointNotice();
    // The item count a of b.
    static void ShowItemNotice(Ref<LevelRuntime> runtime, int32_t a, int32_t b);
    static void ShowSharedNotice(Ref<System::String> text);
    static Ref<System::String> NoticeText(const char* key, const char* fallback);
    void ShowNotice(Ref<System::String> text);

    void ctor();
    static Ref<UIManager> Create();
    void Awake() { Init(); }
    void Start() { ApplyLayout(); }
    void Init();
    void ApplyLayout();
    void ApplyDpiScale();
    void ApplySafeArea();
    void SetShown(bool shown) override;
    bool IsBlocking() override { return true; }
    Ref<RederEngine::UI::Selectable> get_DefaultSelection() { return defaultSelection; }
    bool get_IsShown();
    void OnDestroy();
    void OnApplicationFocus(bool focus);
    void Update();

    int32_t get_State() { return state; }
    int32_t get_NextState() { return nextState; }
    void SetState(int32_t screen) { ChangeState(screen, nextState); }
    void SetNextState(int32_t screen) { ChangeState(state, screen); }
    bool get_IsVisible() { return !(state == kClosed && nextState == kClosed); }
    bool get_IsOpen() { return get_IsVisible(); }
    bool get_IsPaused() { return get_IsVisible() && state != kUnlockPanel; }
    bool get_IsIdle();

    void RequestPauseMenu();
    void Back();
    void OpenScreen(int32_t screen, Ref<System::Action> opener);
    void OpenItemSelect();
    void OpenExtraPanel();
    // The market of the catalogue, flying out of the world position.
    void ShowUnlockPanel(Ref<System::Object> data, float x, float y, float z);
    void CloseUnlockPanel();
    void OnScreenClosed();
    void EndExtraPanel();
    int32_t get_AllowedScreens() { return allowedScreens; }
    void set_AllowedScreens(int32_t mask) { allowedScreens = mask; }
    // One successful request lifts the restriction.
    bool TryAllow(int32_t screen);

    // The sounds are posted only on the 0 <-> 1 edges of the depth.
    void PushPause();
    void PopPause();

    void UpdateCounter();
    // Shows the running level's elapsed time when its whole second changed.
    void UpdateTimer();
    int32_t get_ShownCount() { return shownCount; }
    void OnCollected(int32_t amount) { (void)amount; UpdateCounter(); }
    void SetHealthDisplay(bool instant, float value);
    void OnHealthChanged(Ref<HealthMeter> health, float previous);
    void UpdateButtons();
    void RevealItemSelectButton();
    void SetLevelAddress(Ref<LevelAddress> address, bool show);
    Ref<LevelAddress> get_LevelAddress() { return levelAddress; }
    void ShowFirstMapToast();
    void SetSidePanel(bool shown);
    void PulseEffect();
    // The handlers of what the level tells the display (HudEvents), on the living manager's overlays.
    static void SubscribeHudEvents();
    // The settings menu's button.
    void OpenModalOverlay();
    void OnLeavePressed();
    // The retry button: with a checkpoint behind the newest map frame the level flow's retry,
    // else the level restarts through the shared restart handler.
    void OnRetryPressed();
    // The clip is sampled through its time on the unscaled timers and stops at its last frame.
    Ref<TimerEntry> PlayAnimation(Ref<RederEngine::Animation> animation, Ref<System::String> clip, Ref<System::ActionOf<float>> progress,
                                  Ref<System::Action> completion);
    Ref<TimerService> get_Timers() { return timers; }
    // Printed through the native log as an argument, never as the format.
    static Ref<System::String> EchoNative(Ref<System::String> text);

    void OnSelectionChanged(Ref<RederEngine::GameObject> selected);
    void OnCategory0Selected(int32_t index);
    void OnCategory1Selected(int32_t value);
    void OnMenuReply(bool accepted);

    Ref<UIManagerHandler> leaveRequested;
    Ref<UIManagerHandler> leaveAtCheckpointRequested;
    Ref<PauseAgainHandler> pauseAgainHandler;
    Ref<System::ActionOf<bool>> visibilityChanged;
    Ref<RederEngine::Canvas> canvas;
    Ref<Hero> hero;
    Ref<RederEngine::Component> counterPanel;
    Ref<SegmentMeter> meter;
    Ref<RederEngine::Behaviour> pulseEffect;
    Ref<RederEngine::UI::Selectable> itemSelectButton;
    Ref<RederEngine::UI::Selectable> defaultSelection;
    // The collectible count as decimal text, and the running level's time as minutes and seconds
    // whenever its whole second changes; the prefab wires both to its texts.
    Ref<TextEvent> counterText;
    Ref<TextEvent> timerText;
    Ref<RederEngine::Behaviour> counterPulse;
    Ref<MenuNavigator> navigator;
    Ref<LevelGoalsPanel> objectivesPanel;
    Ref<PoseAnimatorGroup> fadeGroup;
    Ref<SlotRow> healthDisplay;
    Ref<RederEngine::RectTransform> shiftedRect;
    RederEngine::Vector2 shiftOffset;
    Ref<HudOverlay> overlayA;
    Ref<HudOverlay> overlayB;
    int32_t allowedScreens;
    Ref<TimerService> timers;
    Ref<HintPointer> hintPointer;
    Ref<System::Array<RederEngine::Sprite>> visibilitySprites;
    Ref<RederEngine::UI::Image> visibilityImage;
    Ref<AnimatedPanel> sidePanel;
    Ref<Toast> toast;
    // The notice line: the panel that fades in and out, and what shows its text.
    Ref<Toast> notice;
    Ref<System::ActionOf<System::String>> noticeText;
    Ref<System::Array<LevelGoalWidget>> objectiveRows;
    Ref<PauseMenuLayout> pauseLayout;
    Ref<ScaledItems> scaledItems;
    Ref<System::Array<RederEngine::RectTransform>> safeAreaRects;
    float scaleMultiplier;
    float fallbackDpi;
    float scaleOffset;
    int32_t state;
    int32_t nextState;
    Ref<GameInput> input;
    Ref<System::Array<RederEngine::Component>> pauseMenuObjects;
    int32_t counterBase;
    Ref<ItemSelectScreen> itemSelect;
    Ref<MarketScreen> unlockPanel;
    Ref<RederEngine::Animator> animator;
    uint32_t soundPauseOpen;
    uint32_t soundPauseClose;
    uint32_t soundLeaveAtCheckpoint;
    uint32_t soundLeave;
    uint32_t soundConfirm;
    uint32_t soundSelect;
    uint32_t soundSelectMarked;
    uint32_t soundPauseBegin;
    uint32_t soundPauseEnd;
    int32_t pauseDepth;
    Ref<LevelAddress> levelAddress;
    Ref<PlatformEvent> platformEvent;
    int32_t shownCount;
    // The whole second timerText showed last; -1 before the first.
    int64_t shownSecond;
    // The handlers given to the hero's health and the level, kept to take them back.
    Ref<HealthChangedHandler> healthHandler;
    Ref<System::ActionOf<int32_t>> collectedHandler;

private:
    static Ref<LevelRuntime> RunningLevel();
    // The running level has its no-menu flag set.
    static bool LevelHasNoMenu();
    static bool IsAtCheckpoint();
    void ChangeState(int32_t newState, int32_t newNextState);
    void AfterStateChange(bool opened);
    void UpdateCanvasEnabled();
    void ScreenInput(bool pauseAllowed);
    void SetPauseMenuObjectsActive(bool active);
    void RefreshObjectiveRows(bool& hideRows);
    void Post(uint32_t sound);

    friend class PauseMenuLayout;
};
