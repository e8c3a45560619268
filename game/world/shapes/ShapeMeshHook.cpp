#include "game/world/shapes/ShapeMeshHook.h"

#include "game/world/shapes/OutlineHandle.h"
#include "game/world/shapes/ShapeMesh.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(ShapeMeshHook, "", "ShapeMeshHook")
    d.Flags(kTypeAttributeAbstract);
    REDER_METHOD(OnShapeBuilt);
REDER_CLASS_END()
