#include "game/characters/body/HealthMeter.h"

#include "api/core/DelegateField.h"

void HealthMeter::add_Changed(Ref<HealthChangedHandler> handler)
{
    ExchangeDelegateField(Changed, handler, true);
}

void HealthMeter::remove_Changed(Ref<HealthChangedHandler> handler)
{
    ExchangeDelegateField(Changed, handler, false);
}

void HealthMeter::set_value(float v)
{
    const float previous = value;
    value = v <= 0.0f ? 0.0f : (v > max ? max : v);
    Ref<HealthChangedHandler> handlers = Changed;
    if (handlers)
        handlers->Invoke(this, previous);
}

REDER_CLASS_BEGIN(HealthChangedHandler, "", "HealthChangedHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(HealthMeter, "", "HealthMeter")
    d.Flags(kTypeAttributeSerializable); // stored inline in the character
    REDER_FIELD(max);
    REDER_FIELD(value);
    REDER_FIELD_ACCESS(Changed, kFieldPrivate);
    REDER_METHOD(add_Changed);
    REDER_METHOD(remove_Changed);
    REDER_METHOD(get_max);
    REDER_METHOD(set_max);
    REDER_METHOD(get_value);
    REDER_METHOD(set_value);
REDER_CLASS_END()
