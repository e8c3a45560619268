// RederEngine.LowerResBlitTexture: an engine object scripts never touch; the engine names its one
// empty method so that the class stays in the program.
#pragma once
#include "api/core/Object.h"

namespace RederEngine
{
class LowerResBlitTexture final : public Object
{
    REDER_CLASS(LowerResBlitTexture, Object);

    void LowerResBlitTextureDontStripMe() {}
};
} // namespace RederEngine
