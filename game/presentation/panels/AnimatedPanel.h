// AnimatedPanel: a panel that shows and hides with its animation, keeps a snapshot of a level's
// stored values to tell when they changed, and closes through a chain of steps. Its animator's
// state is held on its first frame when shown and runs when the panel closes.
#pragma once
#include "api/core/GameObject.h"
#include "game/services/input/TouchTarget.h"
#include "game/session/values/ValueStore.h"
#include "game/framework/timing/TimerService.h"
#include "game/session/levels/LevelAddress.h"
#include "platform/linux/skeleton/SkeletonKit.h"

namespace RederEngine
{
class Animator;
}
class MapSession;

// The items ShowOnly switches, one at a time; the scene fills the list.
class GroupSwitch final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(GroupSwitch, RederEngine::MonoBehaviour);
    Ref<System::Collections::Generic::List<RederEngine::GameObject>> items;
};

class AnimatedPanel : public TouchTarget
{
    REDER_CLASS(AnimatedPanel, TouchTarget);
    static constexpr const char* kStateName = "Show";

    void ctor()
    {
        TouchTarget::ctor();
        stateName = Str(kStateName);
    }
    virtual Ref<Spine::SkeletonAnimation> GetSkeleton() { return skeleton; }
    // The step before `next` in the closing chain; the panel's own closing runs `next` once.
    virtual void OnClosing(Ref<System::Action> next) { next->Invoke(); }

    void Awake()
    {
        Register();
        timers = New<TimerService>();
    }
    void Update();
    void SetShown(bool shown, bool ignored, uint8_t panelStyle, bool animate, bool sounds);
    // The chain posts the owner's opening and closing sounds on the owner's object.
    void Close(const Ref<System::Action>& next, const Ref<MapSession>& owner);
    void OnAnimationEvent();
    bool get_IsShown() { return isShown; }
    uint8_t get_Style() { return style; }
    bool get_Locked() { return locked; }
    void set_Locked(bool value);
    static void ShowOnly(const Ref<GroupSwitch>& group, int32_t index);

    void CaptureValues(const Ref<ValueStore>& store, const Ref<LevelAddress>& address);
    bool ValuesChanged(const Ref<ValueStore>& store, const Ref<LevelAddress>& address);
    static bool SameValue(float a, float b);
    // The state from its start at the speed (0 holds it); nothing without an animator.
    void PlayState(float speed);

    Ref<System::Collections::Generic::List<System::Object>> valueSource;
    Ref<RederEngine::Animator> animator;
    Ref<Spine::SkeletonAnimation> skeleton;
    Ref<System::String> stateName;
    bool animateOnShow;
    bool playSounds;
    uint8_t style;
    bool isShown;
    Ref<System::Array<float>> values;
    Ref<System::Action> pendingAction;
    Ref<TimerService> timers;
    bool locked;
};

// A panel whose look is a live skeleton: it opens by playing the skeleton's first track at half
// speed and shows on that track's first or last pose.
class SkeletonPanel final : public AnimatedPanel
{
    REDER_CLASS(SkeletonPanel, AnimatedPanel);
    static constexpr float kOpenSpeed = 0.5f;

    // onDone runs when the track's animation has played through once at the opening speed.
    void Open(Ref<System::Action> onDone);
    // SetShown, then the first track at its end for a styled panel without sounds, else at 0.
    void SetShownAndTrack(bool shown, bool ignored, uint8_t panelStyle, bool animate, bool sounds);
    Ref<RederEngine::Object> get_Linked() { return linked; }

    Ref<RederEngine::Object> linked;
};
