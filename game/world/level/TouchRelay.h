// Relays the hero's touch: while enabled, the hero entering the object's trigger calls the
// callback. Pieces and checkpoints take their touches through it.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

namespace RederEngine
{
class Collider2D;
}

class TouchRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TouchRelay, RederEngine::MonoBehaviour);
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider);
    void Touch();

    Ref<System::Action> touched;
};
