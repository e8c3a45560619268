#include "game/levels/mechanics/logic/ArithmeticElements.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/levels/elements/ElementMenuAttribute.h"

float FloatOperationsElement::Apply(float v)
{
    switch (operation)
    {
    case 1:
        return operand - v;
    case 2:
        return operand * v;
    case 3:
        return operand / v;
    default:
        return operand + v;
    }
}

Ref<System::Object> FloatOperationsElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 0:
        return FireOutput(0, Box(Apply(Unbox<float>(value))));
    case 1:
        operand = Unbox<float>(value);
        return nullptr;
    case 2:
        FireOutput(0, Box(operand));
        return Box(operand);
    default:
        return nullptr;
    }
}

Ref<System::Object> ClampElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    const float v = Unbox<float>(value);
    switch (inputId)
    {
    case 1:
        min = v;
        return nullptr;
    case 2:
        max = v;
        return nullptr;
    case 3:
        return Box(Clamp(v));
    default:
        return FireOutput(0, Box(Clamp(v)));
    }
}

REDER_CLASS_BEGIN(FloatOperationsElement, "", "FloatOperationsElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(operand);
    REDER_FIELD(operation);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Apply);
    REDER_METHOD(OnInput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ClampElement, "", "ClampElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(min);
    REDER_FIELD(max);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Clamp);
    REDER_METHOD(OnInput);
REDER_CLASS_END()
