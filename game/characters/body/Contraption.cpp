#include "game/characters/body/Contraption.h"

#include "engine/scripting/runtime/ClassRegistration.h"

bool Contraption::TryGetFromParent(Ref<RederEngine::Transform> transform, Ref<Contraption>& contraption)
{
    contraption = nullptr;
    Ref<RederEngine::Transform> parent = transform->get_parent();
    if (!RederEngine::Object::OperatorBool(parent))
        return false;
    contraption = parent->GetComponent<Contraption>();
    return RederEngine::Object::OperatorBool(contraption);
}

REDER_CLASS_BEGIN(Contraption, "", "Contraption")
REDER_CLASS_END()
