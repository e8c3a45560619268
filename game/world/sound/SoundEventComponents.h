// The small components that post one sound-kit event by ID on their own object when something
// happens: at start (SoundEventPlayer), on a value input (IndexedSoundEvent), on a hard enough 2D
// collision (ImpactSound), on a movement state's surface notification (StateSound).
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Collision2D.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/session/wiring/IInputReceiver.h"

class SurfaceState;

class SoundEventPlayer final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SoundEventPlayer, RederEngine::MonoBehaviour);
    void Start();
    void OnDisable();
    uint32_t Post();
    void PostIf(bool post);

    uint32_t eventId;
    // With postStopEvent the event posted at disable; without, the playing ID of the last post.
    uint32_t stopEventId;
    bool postStopEvent;
    // A player that never started has nothing to stop (tools disable objects they never ran).
    bool started;
};

// A numbered-input receiver, so that wires and level elements reach it.
class IndexedSoundEvent final : public RederEngine::MonoBehaviour, public IInputReceiver
{
    REDER_CLASS(IndexedSoundEvent, RederEngine::MonoBehaviour);
    // The boxed float, rounded half to even, picks the event; the input number is not used.
    Ref<System::Object> HandleInput(int32_t inputId, Ref<System::Object> value) override;
    uint32_t Post(int32_t index);

    Ref<System::Array<uint32_t>> eventIds;
};

class ImpactSound final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ImpactSound, RederEngine::MonoBehaviour);
    void OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision);

    uint32_t eventId;
    float speedThreshold;
};

class StateSound final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(StateSound, RederEngine::MonoBehaviour);
    // Takes over the source's surface notification (any handler set before is replaced).
    void Start();
    void OnState(bool value);

    // The watched movement state: it tells its single handler true on entering, false on leaving.
    Ref<SurfaceState> source;
    Ref<RederEngine::GameObject> target; // none: the own object
    uint32_t falseEventId;
    uint32_t trueEventId;
    bool postOnTrue;
};
