#include "game/world/logic/CountMeter.h"

#include "api/core/DelegateField.h"

void CountMeter::add_Changed(Ref<System::ActionOf<CountMeter>> handler)
{
    ExchangeDelegateField(Changed, handler, true);
}

void CountMeter::remove_Changed(Ref<System::ActionOf<CountMeter>> handler)
{
    ExchangeDelegateField(Changed, handler, false);
}

void CountMeter::set_value(int32_t v)
{
    if (v == value)
        return;
    value = v <= 0 ? 0 : (v > max ? max : v);
    Ref<System::ActionOf<CountMeter>> handlers = Changed;
    if (handlers)
        handlers->Invoke(this);
}

REDER_CLASS_BEGIN(CountMeter, "", "CountMeter")
    d.Flags(kTypeAttributeSerializable);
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
