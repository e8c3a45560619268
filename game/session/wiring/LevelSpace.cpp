#include "game/session/wiring/LevelSpace.h"

#include "api/core/Debug.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "api/core/GameObject.h"
#include <string>

REDER_CLASS_BEGIN(LevelSpace, "", "LevelSpace")
    REDER_METHOD(get_SpaceRoot);
REDER_CLASS_END()
