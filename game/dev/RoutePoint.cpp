#include "game/dev/RoutePoint.h"

#include <cmath>
#include <limits>
#include "api/core/Application.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "api/core/math/Vector2.h"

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
