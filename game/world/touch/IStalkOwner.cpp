#include "game/world/touch/IStalkOwner.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "api/core/math/Vector2.h"
#include "game/world/touch/SpringStalk.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

REDER_CLASS_BEGIN(IStalkOwner, "", "IStalkOwner")
    REDER_METHOD(StalkFinished);
    REDER_METHOD(StalkRemoved);
REDER_CLASS_END()

REDER_CLASS_BEGIN(StalkHandle, "", "StalkHandle")
    REDER_FIELD(stalk);
REDER_CLASS_END()
