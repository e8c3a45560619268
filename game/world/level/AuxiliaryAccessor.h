// The two components the director adds to its own object at start-up: the auxiliary component,
// which other code reaches through AuxiliaryAccessor, and the mechanics host. The game gives
// neither any members; they only mark the director's object.
#pragma once
#include "api/core/MonoBehaviour.h"

class AuxiliaryComponent final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(AuxiliaryComponent, RederEngine::MonoBehaviour);
};

class MechanicsHost final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MechanicsHost, RederEngine::MonoBehaviour);
};

class AuxiliaryAccessor final : public System::Object
{
    REDER_CLASS(AuxiliaryAccessor, System::Object);
    // The director's auxiliary component; NullReferenceException without a director.
    static Ref<AuxiliaryComponent> Get();
};
