#include "game/framework/localisation/LocalisationEntry.h"

#include "api/core/Application.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedStatics.h"

REDER_CLASS_BEGIN(LocalisationEntry, "", "LocalisationEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(key);
    REDER_FIELD(text);
REDER_CLASS_END()
