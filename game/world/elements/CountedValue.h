// A value that can be used a number of times, and a stack of them.
#pragma once
#include "engine/scripting/runtime/ManagedList.h"

class CountedValue final : public System::Object
{
    REDER_CLASS(CountedValue, System::Object);
    static constexpr int32_t kUnlimited = 10000000;

    void ctor() { count = 1; }
    void ctor(Ref<CountedValue> other)
    {
        value = other->value;
        count = other->count;
    }
    bool TryUse();
    bool get_IsEmpty() { return count == 0; }
    bool get_IsUnlimited() { return count == kUnlimited; }
    void set_IsUnlimited(bool on);

    int32_t value;
    int32_t count;
};

class CountedValueStack final : public System::Object
{
    REDER_CLASS(CountedValueStack, System::Object);
    void ctor();
    // A deep copy.
    void ctor(Ref<CountedValueStack> other);
    // The top entry's value, used once (an unlimited one stays); -1 when empty, and -1 once for
    // a used-up top entry, which goes.
    int32_t Pop();

    Ref<System::Collections::Generic::List<CountedValue>> entries;
};
