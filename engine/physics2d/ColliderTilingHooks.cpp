#include "engine/physics2d/ColliderTilingHooks.h"

ColliderTilingHooks& GetColliderTilingHooks()
{
    static ColliderTilingHooks hooks;
    return hooks;
}
