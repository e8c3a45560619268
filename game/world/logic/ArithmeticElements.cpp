#include "game/world/logic/ArithmeticElements.h"

#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/session/wiring/ElementMenuAttribute.h"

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

Ref<System::Object> Vector3OperationsElement::Apply(RederEngine::Vector3 v)
{
    using RederEngine::Vector3;
    switch (operation)
    {
    case 0:
        return Box(Vector3::Add(lhs, v));
    case 1:
        return Box(Vector3::Subtract(lhs, v));
    case 2:
        return Box(Vector3::Dot(v, lhs));
    case 3:
        return Box(Vector3{v.y * lhs.z - v.z * lhs.y, v.z * lhs.x - v.x * lhs.z, v.x * lhs.y - v.y * lhs.x});
    default:
        return Box(Vector3::ScaleComponents(v, lhs));
    }
}

Ref<System::Object> Vector3OperationsElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 1:
    {
        const float s = Unbox<float>(value);
        Ref<System::Object> result = Box(operation == 20 ? RederEngine::Vector3::Multiply(lhs, s) : RederEngine::Vector3::Divide(lhs, s));
        FireOutput(0, result);
        return result;
    }
    case 2:
        lhs = Unbox<RederEngine::Vector3>(value);
        return nullptr;
    case 3:
        return FireOutput(0, Box(lhs));
    case 4:
        lhs.x = Unbox<float>(value);
        return nullptr;
    case 5:
        lhs.y = Unbox<float>(value);
        return nullptr;
    case 6:
        lhs.z = Unbox<float>(value);
        return nullptr;
    case 7:
        return Box(lhs);
    default:
    {
        Ref<System::Object> result = Apply(Unbox<RederEngine::Vector3>(value));
        FireOutput(0, result);
        return result;
    }
    }
}

int32_t FloatRangeSelectorElement::Bucket(float v)
{
    // Saturating, NaN to 0: a huge or broken value still lands in a defined bucket.
    const int32_t i = RederEngine::Mathf::FloorToInteger((v - offset) * scale);
    if (i < 0)
        return kBelow;
    return i < count ? i : kAbove;
}

Ref<System::Object> FloatRangeSelectorElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId == 5)
        payload = value;
    else if (inputId == 4)
    {
        const int32_t i = Bucket(Unbox<float>(value));
        if (!onlyOnChange || i != lastIndex)
        {
            lastIndex = i;
            FireOutput(i, payload);
        }
    }
    return nullptr;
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

REDER_CLASS_BEGIN(Vector3OperationsElement, "", "Vector3OperationsElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(lhs);
    REDER_FIELD(operation);
    REDER_METHOD(Apply);
    REDER_METHOD(OnInput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FloatRangeSelectorElement, "", "FloatRangeSelectorElement")
    REDER_FIELD(count);
    REDER_FIELD(scale);
    REDER_FIELD(offset);
    REDER_FIELD(onlyOnChange);
    REDER_FIELD(payload);
    REDER_FIELD(lastIndex);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_BucketWidth);
    REDER_METHOD(get_UpperEnd);
    REDER_METHOD(Bucket);
    REDER_METHOD(OnInput);
REDER_CLASS_END()
