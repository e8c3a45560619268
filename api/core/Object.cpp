#include "api/core/Object.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
REDER_CLASS_BEGIN(Object, "RederEngine", "Object")
    REDER_FIELD_ACCESS(m_CachedPtr, kFieldPrivate);
REDER_CLASS_END()
} // namespace RederEngine
