#include "api/core/Gradient.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
REDER_CLASS_BEGIN(Gradient, "RederEngine", "Gradient")
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RectOffset, "RederEngine", "RectOffset")
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
    REDER_FIELD_ACCESS(m_SourceStyle, kFieldAssembly);
REDER_CLASS_END()
} // namespace RederEngine
