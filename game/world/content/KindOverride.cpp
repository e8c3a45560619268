#include "game/world/content/KindOverride.h"

#include "api/core/Application.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"

using System::String;

REDER_CLASS_BEGIN(KindOverride, "", "KindOverride")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(kind);
    REDER_FIELD(platform);
REDER_CLASS_END()
