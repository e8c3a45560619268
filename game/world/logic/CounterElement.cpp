#include "game/world/logic/CounterElement.h"

#include <cmath>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"

Ref<System::Object> CounterElement::OnInput(int32_t inputId, Ref<System::Object> input)
{
    switch (inputId)
    {
    case 0: ++value; break;
    case 1: --value; break;
    case 2: value = static_cast<int32_t>(std::floor(Unbox<float>(input))); break;
    case 3: Compare(); return nullptr;
    default: return nullptr;
    }
    if (!silent)
        Compare();
    return nullptr;
}

void CounterElement::Compare()
{
    bool holds;
    switch (mode)
    {
    case kEqual: holds = value == threshold; break;
    case kGreater: holds = value > threshold; break;
    case kLess: holds = value < threshold; break;
    default: return;
    }
    FireOutputAt(holds ? 0 : 1, Box(static_cast<float>(value)));
}

REDER_CLASS_BEGIN(CounterElement, "", "CounterElement")
    REDER_FIELD(mode);
    REDER_FIELD(value);
    REDER_FIELD(threshold);
    REDER_FIELD(reference);
    REDER_FIELD(silent);
    REDER_METHOD(Compare);
    REDER_METHOD(get_Value);
    REDER_METHOD(set_Reference);
    REDER_METHOD(StartInSpace);
REDER_CLASS_END()
