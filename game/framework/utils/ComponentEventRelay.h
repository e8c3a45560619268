// ComponentEventRelay: hands its start message to whoever set its handler, with itself.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

class ComponentEventRelay;

class ComponentRelayHandler final : public DelegateOf<ComponentRelayHandler, void(Ref<ComponentEventRelay>)>
{
    REDER_CLASS(ComponentRelayHandler, System::MulticastDelegate);
};

class ComponentEventRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ComponentEventRelay, RederEngine::MonoBehaviour);

    // A null handler raises NullReferenceException.
    void Start();

    Ref<ComponentRelayHandler> handler;
};
