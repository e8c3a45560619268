#include "game/presentation/settings/ListedObjective.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Text.h"

using RederEngine::Object;

REDER_CLASS_BEGIN(ListedObjective, "", "ListedObjective")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(key);
    REDER_FIELD(value);
    REDER_FIELD(target);
    REDER_FIELD(extra);
REDER_CLASS_END()
