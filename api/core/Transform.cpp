#include "api/core/Transform.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
REDER_CLASS_BEGIN(Transform, "RederEngine", "Transform")
REDER_CLASS_END()
} // namespace RederEngine
