#include "api/core/Camera.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
REDER_CLASS_BEGIN(Camera, "RederEngine", "Camera")
REDER_CLASS_END()
} // namespace RederEngine
