#include "game/characters/pose/BodyTeleporter.h"

#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/characters/core/Character.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/pose/ReshowAfterTwoSteps.h"

using RederEngine::Object;

Ref<Character> BodyTeleporter::get_Character()
{
    if (!Object::OperatorBool(character))
        character = GetComponent<Character>();
    return character;
}

void BodyTeleporter::Hide()
{
    Ref<Character> owner = get_Character();
    if (!Object::OperatorBool(owner))
        return;
    Ref<PoseMeshRenderer> pose = owner->get_Model()->GetComponent<PoseMeshRenderer>();
    if (!Object::OperatorBool(pose) || !Object::OperatorBool(pose->meshRenderer))
        return;
    pose->meshRenderer->set_enabled(false);
    StartCoroutine(New<ReshowAfterTwoSteps>(pose->meshRenderer));
}

REDER_CLASS_BEGIN(BodyTeleporter, "", "BodyTeleporter")
    REDER_FIELD(character);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Character);
    REDER_METHOD(Hide);
REDER_CLASS_END()
