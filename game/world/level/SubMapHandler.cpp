#include "game/world/level/SubMapHandler.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"

REDER_CLASS_BEGIN(SubMapHandler, "", "SubMapHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
REDER_CLASS_BEGIN(CheckpointHandler, "", "CheckpointHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
REDER_CLASS_BEGIN(ItemNoticeHandler, "", "ItemNoticeHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
