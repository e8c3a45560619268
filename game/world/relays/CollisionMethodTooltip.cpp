#include "game/world/relays/CollisionMethodTooltip.h"

#include <iterator>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

REDER_CLASS_BEGIN(CollisionMethodTooltip, "", "CollisionMethodTooltip")
REDER_CLASS_END()

REDER_CLASS_BEGIN(OnlyColliderTooltip, "", "OnlyColliderTooltip")
REDER_CLASS_END()
