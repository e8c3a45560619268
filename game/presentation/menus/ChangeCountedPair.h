// ChangeCountedPair: two values that count their changes: setting either stores it, adds one to
// the counter and runs the change callback.
#pragma once
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

class ChangeCountedPair final : public System::Object
{
    REDER_CLASS(ChangeCountedPair, System::Object);
    Ref<System::Object> get_First() { return first; }
    void set_First(const Ref<System::Object>& value);
    Ref<System::Object> get_Second() { return second; }
    void set_Second(const Ref<System::Object>& value);
    int32_t get_Changes() { return changes; }

    Ref<System::Action> changed;

private:
    void Count();

    Ref<System::Object> first;
    Ref<System::Object> second;
    int32_t changes;
};

// One engine object; anything else is refused with InvalidCastException.
class ObjectReferenceHolder final : public System::Object
{
    REDER_CLASS(ObjectReferenceHolder, System::Object);
    Ref<System::Object> get_Value() { return value; }
    void set_Value(const Ref<System::Object>& given);

private:
    Ref<System::Object> value;
};
