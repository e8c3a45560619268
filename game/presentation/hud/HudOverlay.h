// The in-level overlays that the UI manager owns and that animate on its unscaled timers:
// HudOverlay, a row of collectible slots that an icon flies into before the row fades out again,
// and HintPointer, the pointer shown while the item selection screen is the screen to open.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

namespace RederEngine
{
class Animator;
class CanvasGroup;
namespace UI
{
class Image;
}
} // namespace RederEngine
class LevelRuntime;
class SpecialPickup;
class TimerEntry;
class TimerService;
class UIManager;

class HudOverlay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(HudOverlay, RederEngine::MonoBehaviour);
    // Where the camera stands when no camera service runs.
    static constexpr float kDefaultCameraZ = -10.0f;

    void ctor();
    void Start();
    void Attach(Ref<UIManager> owner);
    // A special collectible: the pickup itself flies into its slot and is destroyed there.
    void ShowCollected(Ref<LevelRuntime> runtime, Ref<SpecialPickup> pickup);
    // The slot-0 icon flies from the world position into its slot.
    void Collect(Ref<LevelRuntime> runtime, float x, float y, float z) { Collect(runtime, x, y, z, nullptr); }
    // As above; `taken` (when given) is destroyed once the flight is done.
    void Collect(Ref<LevelRuntime> runtime, float x, float y, float z, Ref<RederEngine::GameObject> taken);
    void SetSlot(int32_t index, bool lit);
    // Shows the row from alpha 0 when hidden; in every case the running entry stops.
    void Reset();
    void Fly(int32_t index, Ref<RederEngine::Transform> moving, Ref<System::Action> done, bool fromWorld, float x, float y, float z);

    Ref<System::Array<RederEngine::UI::Image>> slotIcons;
    Ref<System::Array<RederEngine::Behaviour>> slotEffects;
    Ref<RederEngine::Transform> flyer;
    // The pickup the running flight takes away when it lands.
    Ref<RederEngine::GameObject> landing;
    Ref<UIManager> manager;
    Ref<TimerEntry> entry;
    float flightTime;
    float fadeOutTime;
    float showTime;
    Ref<RederEngine::CanvasGroup> canvasGroup;
    RederEngine::Vector3 iconScale;
    Ref<RederEngine::Behaviour> completeEffect;
    float completeDelay;

private:
    void TakeIconScale();
    // The flight's end: the landed pickup goes.
    void Land(const Ref<RederEngine::GameObject>& pickup);
    void Arrive(int32_t index, const Ref<System::Action>& done);
    bool AllSlotsLit();
};

class HintPointerView final : public System::Object
{
    REDER_CLASS(HintPointerView, System::Object);
    static constexpr const char* kShowState = "Show";
    static constexpr const char* kHideState = "Hide";
    static constexpr float kHideFade = 0.2f;

    void Init();
    void SetActive(bool active);
    bool get_IsActive();
    float get_Alpha();
    void set_Alpha(float alpha);
    void Show(Ref<TimerService> timers, Ref<System::Action> callback);
    void Hide(Ref<TimerService> timers, Ref<System::Action> callback);

    Ref<RederEngine::CanvasGroup> canvasGroup;
    Ref<RederEngine::Animator> animator;
    RederEngine::Vector3 baseScale;

private:
    float StateSeconds();
};

class HintPointer final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(HintPointer, RederEngine::MonoBehaviour);
    static constexpr int32_t kItemSelectScreen = 8;

    void Attach(Ref<UIManager> owner);
    // Shown only for the item selection screen; any other screen hides it.
    void ShowFor(int32_t screen);
    void HideFor();

    Ref<UIManager> manager;
    Ref<HintPointerView> view;
    Ref<HintPointerView> current;
    bool shown;
};
