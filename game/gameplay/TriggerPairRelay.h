// TriggerPairRelay: hands its object's 2D trigger entries and exits to two callbacks. Standing in
// until the gameplay components arrive.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

class TriggerPairRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TriggerPairRelay, RederEngine::MonoBehaviour);
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider);
    void OnTriggerExit2D(Ref<RederEngine::Collider2D> collider);

    Ref<System::ActionOf<RederEngine::Collider2D>> entered;
    Ref<System::ActionOf<RederEngine::Collider2D>> exited;
};
