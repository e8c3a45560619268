#include "api/core/ResourceRequest.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
REDER_CLASS_BEGIN(ResourceRequest, "RederEngine", "ResourceRequest")
    REDER_FIELD_ACCESS(m_Type, kFieldAssembly);
REDER_CLASS_END()
} // namespace RederEngine
