// SettingsMenu: the full-screen options screen: a row of tabs, a page of pooled rows bound to the
// options, and a close control, navigable by pad and keyboard (the navigation is wired explicitly
// each time a page is built) and by touch. It animates on unscaled time, so it runs while the game
// is paused: its show and hide clips are sampled by its own timers and pages fade through a canvas
// group. One instance, made from its prefab on first use.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/presentation/settings/SettingsPage.h"
#include "game/presentation/settings/SettingsTab.h"

class GameInput;
class MenuNavigator;
class TimerEntry;
class TimerService;

namespace RederEngine
{
class Animation;
class Canvas;
class CanvasGroup;
class RectTransform;
} // namespace RederEngine

namespace RederEngine::UI
{
class Selectable;
class Text;
class Toggle;
} // namespace RederEngine::UI

// A row prefab and the key pages ask for it by.
class RowPrefab final : public System::Object
{
    REDER_CLASS(RowPrefab, System::Object);
    Ref<SettingsRow> prefab;
    uint32_t poolKey;
};

// Rows of one prefab: despawned rows are deactivated and handed out again first.
class RowPool final : public System::Object
{
    REDER_CLASS(RowPool, System::Object);
    void ctor();
    Ref<SettingsRow> Spawn(const Ref<RederEngine::Transform>& parent);
    void DespawnAll();

    Ref<SettingsRow> prefab;
    Ref<System::Collections::Generic::List<SettingsRow>> active;
    Ref<System::Collections::Generic::List<SettingsRow>> idle;
};

// An action to run once, when its time has come or when fired early.
class DeferredAction final : public System::Object
{
    REDER_CLASS(DeferredAction, System::Object);
    void Arm(const Ref<System::Action>& run, float due);
    void Fire();
    void FireIfDue(float now)
    {
        if (armed && now >= dueTime)
            Fire();
    }
    Ref<System::Action> action;
    float dueTime;
    bool armed;
};

class SettingsMenu final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SettingsMenu, RederEngine::MonoBehaviour);
    static constexpr int32_t kShown = 0;
    static constexpr int32_t kHidden = 1;
    static constexpr int32_t kHiding = 2;
    static constexpr int32_t kPageSlots = 4;
    static constexpr float kFadeSeconds = 0.15f;
    // The asset registry's slot of the menu's prefab.
    static constexpr int32_t kPrefabSlot = 46;
    struct Statics
    {
        Ref<SettingsMenu> instance;
    };

    void ctor();
    static void Show(bool visible);
    void Awake();
    void Update() { Tick(); }
    void Tick();
    // Only from hidden (true) or shown (false); other requests are ignored.
    void SetVisible(bool visible);
    void FinishHide();
    void BindTabs();
    void SwitchPage(const Ref<SettingsTab>& tab, int32_t index);
    void BuildPage(const Ref<SettingsTab>& tab, int32_t index);
    // Samples the clip over its length on the menu's timers; answers the length.
    float PlayClip(const Ref<System::String>& clip);
    // Insets the menu's rectangle inside its parent by the screen's safe-area fractions; each
    // show fits it again, as the device may have turned. A root menu has no parent to fit in.
    void FitToParent();
    // Whether a pointer of the current event system rests on the object or one of its children.
    static bool IsPointerOn(const Ref<RederEngine::GameObject>& object);
    void PostSound(uint32_t eventId);
    void PostSwitchSound(bool on) { PostSound(on ? switchOnSound : switchOffSound); }
    int32_t get_State() { return state; }

    Ref<RederEngine::Canvas> canvas;
    float autoScrollSpeed;
    float barStep;
    Ref<System::Array<SettingsTab>> tabs;
    Ref<RederEngine::UI::Selectable> closeControl;
    Ref<RederEngine::UI::Text> titleText;
    Ref<RederEngine::Animation> animation;
    Ref<System::String> showClip;
    Ref<System::String> hideClip;
    Ref<RederEngine::UI::Selectable> focusStart;
    Ref<GameInput> input;
    int32_t inputLevel;
    Ref<MenuNavigator> focus;
    int32_t state;
    Ref<System::Array<RowPrefab>> rowPrefabs;
    Ref<System::Collections::Generic::Dictionary<uint32_t, RowPool>> pools;
    Ref<RederEngine::Transform> rowParent;
    Ref<RederEngine::GameObject> scrollView;
    Ref<System::Array<SettingsPage>> pages;
    Ref<TimerService> timers;
    Ref<RederEngine::CanvasGroup> canvasGroup;
    Ref<TimerEntry> fadeTimer;
    Ref<DeferredAction> deferred;
    uint32_t showSound;
    uint32_t hideSound;
    uint32_t pageSound;
    uint32_t switchOnSound;
    uint32_t switchOffSound;
    Ref<SettingsPage> currentPage;
};
