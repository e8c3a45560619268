// TriggerPairRelay: hands its object's 2D trigger entries and exits to two callbacks (a base of
// several game components).
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

class TriggerPairRelay : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TriggerPairRelay, RederEngine::MonoBehaviour);
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider);
    void OnTriggerExit2D(Ref<RederEngine::Collider2D> collider);

    Ref<System::ActionOf<RederEngine::Collider2D>> onEnter;
    Ref<System::ActionOf<RederEngine::Collider2D>> onExit;
};
