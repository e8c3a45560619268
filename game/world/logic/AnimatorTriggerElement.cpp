#include "game/world/logic/AnimatorTriggerElement.h"

#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"

Ref<System::Object> AnimatorTriggerElement::OnInput(int32_t inputId, Ref<System::Object>)
{
    animator->SetTrigger((*triggers)[inputId]);
    return nullptr;
}

void AnimatorTriggerElement::DrawGizmos()
{
    LevelElement::DrawGizmos();
    if (!RederEngine::Object::OperatorBool(animator))
        animator = GetComponent<RederEngine::Animator>();
}

REDER_CLASS_BEGIN(ForwardElement, "", "ForwardElement")
    REDER_FIELD(z);
    REDER_METHOD(get_Z);
    REDER_METHOD(set_Z);
    REDER_METHOD(OnInput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimatorTriggerElement, "", "AnimatorTriggerElement")
    REDER_FIELD(triggers);
    REDER_FIELD(animator);
    REDER_METHOD(OnInput);
    REDER_METHOD(DrawGizmos);
REDER_CLASS_END()
