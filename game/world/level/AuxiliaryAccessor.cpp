#include "game/world/level/AuxiliaryAccessor.h"

#include "game/session/interfaces/GameDirector.h"

Ref<AuxiliaryComponent> AuxiliaryAccessor::Get()
{
    return Cast<AuxiliaryComponent>(GameDirector::get_Instance()->auxiliaryComponent);
}

REDER_CLASS_BEGIN(AuxiliaryComponent, "", "AuxiliaryComponent")
REDER_CLASS_END()

REDER_CLASS_BEGIN(MechanicsHost, "", "MechanicsHost")
REDER_CLASS_END()

REDER_CLASS_BEGIN(AuxiliaryAccessor, "", "AuxiliaryAccessor")
    REDER_METHOD(Get);
REDER_CLASS_END()
