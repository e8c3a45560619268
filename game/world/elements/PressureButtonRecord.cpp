#include "game/world/elements/PressureButtonRecord.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(HolderRecord, "", "HolderRecord")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(PressureButtonRecord, "", "PressureButtonRecord")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(DetachRecord, "", "DetachRecord")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
