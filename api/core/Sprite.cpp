#include "api/core/Sprite.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
REDER_CLASS_BEGIN(Sprite, "RederEngine", "Sprite")
REDER_CLASS_END()

namespace U2D
{
REDER_CLASS_BEGIN(SpriteAtlas, "RederEngine.U2D", "SpriteAtlas")
REDER_CLASS_END()
} // namespace U2D
} // namespace RederEngine
