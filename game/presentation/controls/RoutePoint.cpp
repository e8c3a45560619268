#include "game/presentation/controls/RoutePoint.h"
#include "game/presentation/controls/RouteAutoRunner.h"

#include <cmath>
#include <limits>
#include "api/core/Application.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/HeroHitReport.h"
#include "game/characters/core/Hero.h"
#include "game/director/director/FlowScreens.h"
#include "game/director/director/GameDirector.h"
#include "game/world/level/RunSnapshot.h"
#include "game/world/level/SubMapHandler.h"
#include "game/world/level/LevelEndInfo.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/level/ModeComponent.h"
#include "game/characters/states/WalkArgs.h"

using RederEngine::Object;
using RederEngine::Vector2;

REDER_VALUE_TYPE_BEGIN(RoutePoint, "", "RoutePoint")
    REDER_FIELD(kind);
    REDER_FIELD(target);
    REDER_FIELD(value);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(RecordedRoute, "", "RecordedRoute")
    REDER_FIELD(points);
    REDER_FIELD(level);
REDER_CLASS_END()
