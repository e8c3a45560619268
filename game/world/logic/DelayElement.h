// The delay element, its update modes and the relay that drives it.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"
#include "game/session/wiring/ObjectOperationsElement.h"

// Calls one callback from its own update: the driver of a delay that does not update itself.
class UpdateRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(UpdateRelay, RederEngine::MonoBehaviour);
    void Update();

    Ref<System::Action> callback;
};

// Update-mode bits of both delays.
struct DelayUpdateMode
{
    static constexpr int32_t kUnscaledUpdate = 1;
    static constexpr int32_t kNormalUpdate = 4;
    // The delta of the mode's clock.
    static float DeltaTime(int32_t mode);
};

// Inputs: 0 keep the value and (re)start, 1 cancel, 2 send now while counting, 3 set the delay
// without starting.
class DelayElement final : public PointElement
{
    REDER_CLASS(DelayElement, PointElement);
    void ctor();
    void Start();
    void Update() { Step(); }
    void Step();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<System::String> get_ClassText() override;

    float delay;
    float remaining;
    Ref<System::Object> pending;
    int32_t updateMode;
    Ref<RederEngine::Behaviour> updater;

private:
    // Makes the updater and rests, once: at Start or at an input that comes before it.
    void Prepare();
    void Send();
};

// The element itself when its mode lets it update itself, else a relay on its object calling step.
template<class Element>
Ref<RederEngine::Behaviour> MakeDelayUpdater(Element* element, int32_t selfUpdatingBits)
{
    if (element->updateMode & selfUpdatingBits)
        return element;
    Ref<UpdateRelay> relay = element->get_gameObject()->template AddComponent<UpdateRelay>();
    relay->callback = System::Action::Bind(Ref<Element>(element), &Element::Step);
    relay->set_enabled(false);
    return relay;
}
