#include "game/world/camera/ShakeEnvelope.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/math/Quaternion.h"
#include "engine/scripting/runtime/ManagedText.h"

using RederEngine::Object;
using RederEngine::Vector3;
REDER_CLASS_BEGIN(ShakeEnvelope, "", "ShakeEnvelope")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
