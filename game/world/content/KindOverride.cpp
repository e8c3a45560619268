#include "game/world/content/KindOverride.h"
#include "game/world/content/ResourceSelector.h"
#include "game/world/content/ResourceSelectorPlatform.h"

#include "api/core/Application.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/content/ContentLoader.h"
#include "game/services/platform/PlatformSelection.h"
#include "game/services/platform/PlatformVariant.h"

using System::String;

REDER_CLASS_BEGIN(KindOverride, "", "KindOverride")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(kind);
    REDER_FIELD(platform);
REDER_CLASS_END()
