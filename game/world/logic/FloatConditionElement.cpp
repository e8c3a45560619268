#include "game/world/logic/FloatConditionElement.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/session/wiring/ElementMenuAttribute.h"

Ref<System::Object> FloatConditionElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    const float v = Unbox<float>(value);
    if (inputId == 1)
    {
        threshold = v;
        return nullptr;
    }
    const bool wasMet = IsMet();
    lastValue = v;
    const bool met = IsMet();
    const bool everyInput = HasFlag(kFireOnEveryInput);
    if (inputId == 2)
    {
        if (everyInput || met != wasMet)
            return FireOutputAt(met ? 0 : 1, Box(v));
        return nullptr;
    }
    if (met && (everyInput || !wasMet))
        FireOutputAt(0, Box(v));
    return nullptr;
}

REDER_CLASS_BEGIN(FloatConditionElement, "", "FloatConditionElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(flags);
    REDER_FIELD(threshold);
    REDER_FIELD(lastValue);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(HasFlag);
    REDER_METHOD(Meets);
    REDER_METHOD(IsMet);
    REDER_METHOD(OnInput);
REDER_CLASS_END()
