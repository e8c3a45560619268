#include "game/characters/creatures/FramePhysicsWalker.h"

#include <cmath>
#include "api/core/Gizmos.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;

REDER_CLASS_BEGIN(FramePhysicsWalker, "", "FramePhysicsWalker")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Update);
REDER_CLASS_END()
