// ChoiceBubbles: one touchable bubble per offered item, popping out of a level element in a row
// above it and holding the item's object. Pressing a bubble reports its index, releasing it the
// release. The bubbles grow in over 0.3 s of game time, pulse while shown and shrink away when
// hidden; a show or hide in mid-animation reverses it from where it is.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

class TouchEventArgs;
class TouchTarget;

class ChoiceBubbles final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ChoiceBubbles, RederEngine::MonoBehaviour);
    static constexpr int32_t kBubbleSlot = 35;
    static constexpr int32_t kShown = 0;
    static constexpr int32_t kHidden = 1;
    static constexpr int32_t kPulseWhenIdle = 0;
    static constexpr int32_t kOffWhenIdle = 1;
    static constexpr float kAnimationSeconds = 0.3f;
    static constexpr float kSpacing = 1.3f;
    static constexpr float kHeight = 1.8f;

    static Ref<ChoiceBubbles> Attach(Ref<RederEngine::Transform> owner, Ref<System::ActionOf<int32_t>> onPress, Ref<System::ActionOf<int32_t>> onRelease,
                                     Ref<System::Array<RederEngine::Transform>> items);
    void Show();
    // Held bubbles are reported released at once; their later touch releases are ignored.
    void Hide();
    void SetBubblesActive(bool on);
    void SetState(int32_t s);
    // p from 0 (at the owner's origin, no size) to 1 (the full row).
    void Layout(float p);
    void Pulse(float s);
    void Update();

    Ref<System::Array<TouchTarget>> bubbles;
    int32_t state;
    int32_t idleMode;
    float timer;
    float baseScale;
    Ref<System::ActionOf<int32_t>> onRelease;
    Ref<System::ActionOf<int32_t>> onPress;

private:
    void OnBubblePressed(Ref<TouchEventArgs> args);
    void OnBubbleReleased(Ref<TouchEventArgs> args);
};
