#include "game/framework/holders/ObjectIntPair.h"

#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"

REDER_CLASS_BEGIN(DefaultEntry, "", "DefaultEntry")
    REDER_METHOD(IsEditable);
    REDER_METHOD(IsVisible);
    REDER_METHOD(GetCount);
    REDER_METHOD(GetWeight);
    REDER_METHOD(GetRect);
    REDER_METHOD(Pass);
    REDER_METHOD(Zero);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ObjectIntPair, "", "ObjectIntPair")
    REDER_FIELD(item);
    REDER_FIELD(number);
    REDER_CONSTRUCTOR(void(const Ref<System::Object>&, int32_t));
    REDER_METHOD(get_Item);
    REDER_METHOD(set_Item);
    REDER_METHOD(get_Number);
    REDER_METHOD(set_Number);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ObjectSlot, "", "ObjectSlot")
    REDER_FIELD(value);
    REDER_METHOD(get_Value);
    REDER_METHOD(set_Value);
REDER_CLASS_END()
