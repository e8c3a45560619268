// MenuPanel: a canvas panel that opens and closes on its own legacy clips. The clips are sampled
// on the panel's unscaled timers, so it animates while the game is paused. A closed panel's
// object is inactive.
#pragma once
#include "api/core/MonoBehaviour.h"

class TimerService;

namespace RederEngine
{
class Animation;
} // namespace RederEngine

class MenuPanel final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MenuPanel, RederEngine::MonoBehaviour);
    static constexpr int32_t kClosed = 0;
    static constexpr int32_t kClosing = 1;
    static constexpr int32_t kOpen = 2;
    static constexpr int32_t kOpening = 3;
    static constexpr int32_t kOpenedAtOnce = 4;

    void ctor();
    void Update();
    // Open or opening already: nothing. Closing: the close is dropped and the panel opens.
    void Open(bool animated);
    // Animated only from open; from any other state the panel closes at once.
    void Close(bool animated);
    int32_t get_State() { return state; }
    bool get_IsOpen() { return state == kOpen || state == kOpenedAtOnce; }

    Ref<RederEngine::Animation> animation;
    Ref<System::String> openClip;
    Ref<System::String> closeClip;
    // Its canvas sets it.
    Ref<RederEngine::MonoBehaviour> owner;
    int32_t state;
    Ref<TimerService> timers;

private:
    // Samples the clip from its start on the timers, then runs `then`; without the clip `then`
    // runs at once.
    void PlayClip(const Ref<System::String>& clip, const Ref<System::Action>& then);
    // Puts the clip at its end.
    void SampleEnd(const Ref<System::String>& clip);
    void Closed();
};
