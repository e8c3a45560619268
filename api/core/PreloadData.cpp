#include "api/core/PreloadData.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
REDER_CLASS_BEGIN(PreloadData, "RederEngine", "PreloadData")
    REDER_METHOD(PreloadDataDontStripMe);
REDER_CLASS_END()
} // namespace RederEngine
