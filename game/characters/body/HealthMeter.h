// HealthMeter: a float between 0 and its maximum with a change event, held by characters and read
// by whatever shows or copies their health.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

class HealthMeter;

// (sender, previous value)
class HealthChangedHandler final : public DelegateOf<HealthChangedHandler, void(Ref<HealthMeter>, float)>
{
    REDER_CLASS(HealthChangedHandler, System::MulticastDelegate);
};

class HealthMeter final : public System::Object
{
    REDER_CLASS(HealthMeter, System::Object);

    void add_Changed(Ref<HealthChangedHandler> handler);
    void remove_Changed(Ref<HealthChangedHandler> handler);
    float get_max() const { return max; }
    // Neither clamps the value nor raises Changed.
    void set_max(float v) { max = v > 0.0f ? v : 0.0f; }
    float get_value() const { return value; }
    // Clamped to [0, max]; Changed is raised on every assignment, also an unchanged one.
    void set_value(float v);

    float max;
    float value;
    Ref<HealthChangedHandler> Changed;
};
