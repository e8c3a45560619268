#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/pieces/ColorRelay.h"
#include "game/characters/body/BodyContactSensor.h"
#include "game/characters/body/TriggerMethodRelay.h"

struct ManagedMethod;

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
    // A component, so level data can set it.
    Ref<BodyContactSensor> source;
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
