#include "game/world/elements/LaunchRecycler.h"

#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/session/context/GameContext.h"

using RederEngine::Object;
using RederEngine::Vector2;
using RederEngine::Vector3;

void LaunchRecycler::Recycle(Ref<ProjectileBase> copy)
{
    GameContext::get_Instance()->Recycle(entry.projectile, copy, kPoolLimit);
}

REDER_CLASS_BEGIN(ProjectileHitHandler, "", "ProjectileHitHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

// Levels author the lists.
REDER_VALUE_TYPE_BEGIN(ProjectileLaunchEntry, "", "ProjectileLaunchEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(projectile);
    REDER_FIELD(velocity);
    REDER_FIELD(localPoint);
    REDER_FIELD(delay);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(LaunchRecycler, "", "LaunchRecycler")
    REDER_FIELD(entry);
    REDER_METHOD(Recycle);
REDER_CLASS_END()
