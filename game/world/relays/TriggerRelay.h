// TriggerRelay: hands its object's 2D trigger entries to one callback (a base of a few game
// components). ColliderEvent is the serialisable engine event with one collider argument.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

class TriggerRelay : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TriggerRelay, RederEngine::MonoBehaviour);
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider);

    Ref<System::ActionOf<RederEngine::Collider2D>> onTrigger;
};

class ColliderEvent final : public RederEngine::Events::RederEvent1<RederEngine::Collider2D>
{
    REDER_CLASS(ColliderEvent, RederEngine::Events::RederEvent1<RederEngine::Collider2D>);
};
