#include "game/world/level/ObjectActivation.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"

Ref<ObjectActivation> ObjectActivation::Find()
{
    return RederEngine::Object::FindObjectOfTypeGeneric<ObjectActivation>();
}

REDER_CLASS_BEGIN(ObjectActivation, "", "ObjectActivation")
    REDER_METHOD(Find);
REDER_CLASS_END()
