#include "api/core/GameObject.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
REDER_CLASS_BEGIN(GameObject, "RederEngine", "GameObject")
REDER_CLASS_END()
} // namespace RederEngine
