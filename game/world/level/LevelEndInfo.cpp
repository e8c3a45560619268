#include "game/world/level/LevelEndInfo.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/level/LevelRuntime.h"

REDER_CLASS_BEGIN(LevelEndInfo, "", "LevelEndInfo")
    REDER_FIELD(runtime);
    REDER_FIELD(results);
    REDER_FIELD(immediate);
    REDER_FIELD(endType);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelEndHandler, "", "LevelEndHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelOutcomeHandler, "", "LevelOutcomeHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SnapshotUpdater, "", "SnapshotUpdater")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
