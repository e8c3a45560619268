#include "game/world/elements/OwnerLinkElement.h"

#include "engine/scripting/runtime/ClassRegistration.h"

Ref<System::Object> OwnerLinkElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    return forward ? forward->Invoke(inputId, value) : nullptr;
}

REDER_CLASS_BEGIN(OwnerLinkElement, "", "OwnerLinkElement")
    REDER_FIELD(forward);
    REDER_METHOD(OnInput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(OwnerOutput, "", "OwnerOutput")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
