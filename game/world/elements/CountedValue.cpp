#include "game/world/elements/CountedValue.h"

#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"

using RederEngine::Object;

bool CountedValue::TryUse()
{
    if (get_IsUnlimited())
        return true;
    if (count <= 0)
        return false;
    --count;
    return true;
}

void CountedValue::set_IsUnlimited(bool on)
{
    if (on)
        count = kUnlimited;
    else if (get_IsUnlimited())
        count = 1;
}

void CountedValueStack::ctor()
{
    entries = New<System::Collections::Generic::List<CountedValue>>();
}

void CountedValueStack::ctor(Ref<CountedValueStack> other)
{
    entries = New<System::Collections::Generic::List<CountedValue>>(other->entries->get_Count());
    for (int32_t i = 0; i < other->entries->get_Count(); ++i)
        entries->Add(New<CountedValue>((*other->entries)[i]));
}

int32_t CountedValueStack::Pop()
{
    const int32_t last = entries->get_Count() - 1;
    if (last < 0)
        return -1;
    Ref<CountedValue> top = (*entries)[last];
    if (top->get_IsUnlimited())
        return top->value;
    if (top->count <= 0)
    {
        entries->RemoveAt(last);
        return -1;
    }
    if (--top->count == 0)
        entries->RemoveAt(last);
    return top->value;
}

REDER_CLASS_BEGIN(CountedValue, "", "CountedValue")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(value);
    REDER_FIELD(count);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<CountedValue>));
    REDER_METHOD(TryUse);
    REDER_METHOD(get_IsEmpty);
    REDER_METHOD(get_IsUnlimited);
    REDER_METHOD(set_IsUnlimited);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CountedValueStack, "", "CountedValueStack")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(entries);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<CountedValueStack>));
    REDER_METHOD(Pop);
REDER_CLASS_END()
