#include "game/world/shapes/ShapeMeshHook.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(ShapeMeshHook, "", "ShapeMeshHook")
    d.Flags(kTypeAttributeAbstract);
    REDER_METHOD(OnShapeBuilt);
REDER_CLASS_END()
