#include "game/framework/holders/AccessorEntry.h"

#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"

void TypedEntry::ctor(int32_t entryType, const Ref<System::String>& entryName)
{
    type = entryType;
    name = entryName;
}

Ref<System::String> TypedEntry::ToString()
{
    return System::String::Format(Str("{0} ({1})"), name, Box(type));
}

void AccessorEntry::ctor(const Ref<System::Object>& entryLabel, int32_t entryId, const Ref<AccessorGetter>& get, const Ref<System::ActionOf<System::Object>>& set)
{
    label = entryLabel;
    id = entryId;
    getter = get;
    setter = set;
}

REDER_CLASS_BEGIN(TypedEntry, "", "TypedEntry")
    REDER_FIELD(type);
    REDER_FIELD(name);
    REDER_CONSTRUCTOR(void(int32_t, const Ref<System::String>&));
    REDER_METHOD(ToString);
REDER_CLASS_END()

REDER_CLASS_BEGIN(InspectorHintAttribute, "", "InspectorHintAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(AccessorGetter, "", "AccessorGetter")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AccessorEntry, "", "AccessorEntry")
    REDER_FIELD(setter);
    REDER_FIELD(getter);
    REDER_FIELD(number);
    REDER_FIELD(label);
    REDER_FIELD(id);
    REDER_CONSTRUCTOR(void(const Ref<System::Object>&, int32_t, const Ref<AccessorGetter>&, const Ref<System::ActionOf<System::Object>>&));
    REDER_METHOD(GetValue);
    REDER_METHOD(SetValue);
    REDER_METHOD(get_Number);
    REDER_METHOD(set_Number);
    REDER_METHOD(get_Label);
    REDER_METHOD(set_Label);
    REDER_METHOD(get_Id);
    REDER_METHOD(set_Id);
REDER_CLASS_END()
