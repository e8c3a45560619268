// The level mechanics' components that the director adds to its object, standing in until the
// level mechanics arrive.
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
