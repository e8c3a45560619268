#include "api/core/FailedToLoadScriptObject.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
REDER_CLASS_BEGIN(FailedToLoadScriptObject, "RederEngine", "FailedToLoadScriptObject")
REDER_CLASS_END()
} // namespace RederEngine
