#include "api/core/Texture.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
REDER_CLASS_BEGIN(Texture, "RederEngine", "Texture")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Texture2D, "RederEngine", "Texture2D")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Cubemap, "RederEngine", "Cubemap")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Texture3D, "RederEngine", "Texture3D")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Texture2DArray, "RederEngine", "Texture2DArray")
REDER_CLASS_END()
REDER_CLASS_BEGIN(CubemapArray, "RederEngine", "CubemapArray")
REDER_CLASS_END()
REDER_CLASS_BEGIN(RenderTexture, "RederEngine", "RenderTexture")
REDER_CLASS_END()
} // namespace RederEngine
