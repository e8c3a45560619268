#include "game/characters/creatures/ShooterElementVariant.h"
#include "game/characters/creatures/ShooterElement.h"

#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/ProjectileBase.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/pose/PoseFrameScheduler.h"
#include "game/director/context/GameContext.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/level/RunSnapshot.h"
#include "game/world/level/SubMapHandler.h"
#include "game/world/level/LevelEndInfo.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/level/ModeComponent.h"
#include "game/world/elements/ElementMenuAttribute.h"
#include "game/framework/timing/WaitAction.h"

using RederEngine::Quaternion;
using RederEngine::Transform;
using RederEngine::Vector3;

REDER_CLASS_BEGIN(ShooterElementVariant, "", "ShooterElementVariant")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInLevel);
REDER_CLASS_END()
