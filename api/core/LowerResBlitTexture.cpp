#include "api/core/LowerResBlitTexture.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
REDER_CLASS_BEGIN(LowerResBlitTexture, "RederEngine", "LowerResBlitTexture")
    REDER_METHOD(LowerResBlitTextureDontStripMe);
REDER_CLASS_END()
} // namespace RederEngine
