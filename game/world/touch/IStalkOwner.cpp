#include "game/world/touch/IStalkOwner.h"
#include "game/world/touch/SpringStalk.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/pose/PoseFrameScheduler.h"
#include "game/director/context/PlatformPaths.h"
#include "game/director/context/GameConfig.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/framework/kinds/HitInfo.h"
#include "game/world/level/MushroomPiece.h"
#include "game/framework/timing/WaitAction.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

REDER_CLASS_BEGIN(IStalkOwner, "", "IStalkOwner")
    REDER_METHOD(StalkFinished);
    REDER_METHOD(StalkRemoved);
REDER_CLASS_END()

REDER_CLASS_BEGIN(StalkHandle, "", "StalkHandle")
    REDER_FIELD(stalk);
REDER_CLASS_END()
