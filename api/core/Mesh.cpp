#include "api/core/Mesh.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
REDER_CLASS_BEGIN(Mesh, "RederEngine", "Mesh")
REDER_CLASS_END()

REDER_CLASS_BEGIN(MeshFilter, "RederEngine", "MeshFilter")
REDER_CLASS_END()
} // namespace RederEngine
