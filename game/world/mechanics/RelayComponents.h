// Components that tell other objects about facts in a level without wiring: a trigger relay that
// calls a named method as one body enters and leaves, a condition relay that tells chosen
// listeners once a condition has held (or failed) for long enough, and bool and colour events.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/pieces/ColorRelay.h"

struct ManagedMethod;

class BoolStateEvent final : public RederEngine::Events::RederEvent1<bool>
{
    REDER_CLASS(BoolStateEvent, RederEngine::Events::RederEvent1<bool>);
};

// Calls target.methodName(Collider2D, bool) with true when a body first enters its trigger and with
// false when that body has left every part of it (or is gone). One body at a time; the relay is
// enabled while it tracks one. Only a method the target's class registers with exactly these
// parameters is called: any other name is logged once and nothing is called.
class TriggerMethodRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TriggerMethodRelay, RederEngine::MonoBehaviour);
    void Init(Ref<System::Object> receiver, Ref<System::String> name);
    void Start();
    void Update();
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> other);
    void OnTriggerExit2D(Ref<RederEngine::Collider2D> other);
    void ForceExit(Ref<RederEngine::Collider2D> other);
    bool get_HasMethod() const { return method != nullptr; }

    Ref<System::Object> target;
    Ref<System::String> methodName;
    Ref<RederEngine::Rigidbody2D> trackedBody;
    Ref<RederEngine::Collider2D> ownCollider;

private:
    void Call(const Ref<RederEngine::Collider2D>& collider, bool entered);
    ManagedMethod* method = nullptr;
};

// What a condition relay watches: a condition and when it last turned each way (game time).
class IConditionSource
{
    REDER_INTERFACE(IConditionSource);
    virtual bool get_Condition() = 0;
    virtual float get_TimeBecameTrue() = 0;
    virtual float get_TimeBecameFalse() = 0;
};

// Tells the chosen persistent listeners of its event the source's condition once it has held for
// `delayOn` (true) or failed for `delayOff` (false), inverted with `invert`. The listener mask:
// -1 every listener, -2 none, else bit i for listener i.
class ConditionRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ConditionRelay, RederEngine::MonoBehaviour);
    static constexpr int32_t kAllListeners = -1;
    static constexpr int32_t kNoListeners = -2;
    void ctor();
    void Start();
    void Update();
    // v rounded (halves to even): -1 all listeners, -2 none, i listener i alone (i & 31). The
    // listeners chosen before hear false first.
    void Select(Ref<System::Object> value);

    bool state;
    Ref<IConditionSource> source;
    Ref<BoolStateEvent> stateEvent;
    bool invert;
    float delayOn;
    float delayOff;
    int32_t listenerMask;
    Ref<System::Collections::Generic::List<RederEngine::Events::RederAction1<bool>>> activeListeners;

private:
    void BuildListeners();
    void Tell(bool value);
};

// Raises its event with true when enabled and with false when disabled.
class BoolEventComponent final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(BoolEventComponent, RederEngine::MonoBehaviour);
    void ctor() { boolEvent = New<BoolStateEvent>(); }
    void OnEnable() { boolEvent->Invoke(true); }
    void OnDisable() { boolEvent->Invoke(false); }

    Ref<BoolStateEvent> boolEvent;
};

// Its value input raises the event with the colour at the rounded index.
class ColorEventComponent final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ColorEventComponent, RederEngine::MonoBehaviour);
    void ctor() { colorEvent = New<ColorRelay::ColorEvent>(); }
    void OnValue(int32_t inputId, Ref<System::Object> value);

    Ref<System::Array<RederEngine::Color>> colors;
    Ref<ColorRelay::ColorEvent> colorEvent;
};
