#include "api/core/Material.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
REDER_CLASS_BEGIN(Material, "RederEngine", "Material")
REDER_CLASS_END()
REDER_CLASS_BEGIN(MaterialPropertyBlock, "RederEngine", "MaterialPropertyBlock")
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
REDER_CLASS_END()
} // namespace RederEngine
