// SpriteStateSwitcher shows one of several states on a UI graphic (a colour fade or a sprite swap,
// and a restarted effect); SlotRow is a row of such switchers made from templates that shows a
// count as its leading filled slots. The health display, rating stars and item slots use it.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"
#include "api/core/math/Color.h"
#include "game/framework/timing/TimerService.h"

namespace RederEngine
{
class Sprite;
namespace UI
{
class Graphic;
}
} // namespace RederEngine

class SpriteState final : public System::Object
{
    REDER_CLASS(SpriteState, System::Object);
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr int32_t kColourMode = 1;
    static constexpr int32_t kSpriteMode = 2;

    // Instant changes leave the effect alone; a colour fade runs either way.
    void Apply(bool on, Ref<RederEngine::UI::Graphic> target, Ref<TimerService> timers, int32_t mode, bool instant);

    Ref<RederEngine::Behaviour> effect;
    RederEngine::Color colour;
    Ref<RederEngine::Sprite> sprite;
    Ref<TimerEntry> fade;
};

class SpriteStateSwitcher final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SpriteStateSwitcher, RederEngine::MonoBehaviour);

    void ctor();
    void Start();
    // -1 shows no state; an index past the states is an error of the caller.
    void SetState(int32_t index, bool instant);
    void Update();

    Ref<RederEngine::UI::Graphic> target;
    Ref<System::Array<SpriteState>> states;
    int32_t mode;
    Ref<TimerService> timers;
    int32_t current;
};

class SlotCountEvent final : public RederEngine::Events::RederEvent1<int32_t>
{
    REDER_CLASS(SlotCountEvent, RederEngine::Events::RederEvent1<int32_t>);
};

class SlotRow final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SlotRow, RederEngine::MonoBehaviour);

    void Awake();
    Ref<SpriteStateSwitcher> GetSlot(int32_t i) { return (*slots)[i]; }
    int32_t get_SlotCount() { return slots ? slots->get_Length() : 0; }
    int32_t get_Count() { return count; }
    // New slots come from the templates in turn, in state 0; surplus slots are destroyed silently.
    void SetSlotCount(int32_t n);
    // Fills slots below n and empties the rest of the old count; the event fires even unchanged.
    void SetCount(int32_t n, bool instant);
    void SetCount(int32_t n) { SetCount(n, false); }

    Ref<System::Array<SpriteStateSwitcher>> templates;
    Ref<RederEngine::Component> container;
    Ref<System::Array<SpriteStateSwitcher>> slots;
    int32_t count;
    Ref<SlotCountEvent> onCountChanged;
};
