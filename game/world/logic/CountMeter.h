// CountMeter: a whole number between 0 and its maximum that tells its listeners when it is set to
// another number.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

class CountMeter final : public System::Object
{
    REDER_CLASS(CountMeter, System::Object);

    void add_Changed(Ref<System::ActionOf<CountMeter>> handler);
    void remove_Changed(Ref<System::ActionOf<CountMeter>> handler);
    int32_t get_max() const { return max; }
    // Neither clamps the value nor raises Changed.
    void set_max(int32_t v) { max = v > 0 ? v : 0; }
    int32_t get_value() const { return value; }
    // Clamped to [0, max]. Setting the number it holds raises nothing; the comparison is with the
    // number as given, so setting one beyond the range again raises Changed again.
    void set_value(int32_t v);

    int32_t max;
    int32_t value;
    Ref<System::ActionOf<CountMeter>> Changed;
};
