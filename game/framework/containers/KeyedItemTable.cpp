#include "game/framework/containers/KeyedItemTable.h"

#include "engine/scripting/runtime/ClassRegistration.h"

void KeyedItemTable::BuildIndex()
{
    index = New<Index>();
    Ref<System::Array<KeyedItem>> items = holder->items;
    for (int32_t i = 0; i < items->get_Length(); ++i)
        index->Add((*items)[i]->key, (*items)[i]);
}

REDER_CLASS_BEGIN(KeyedItem, "", "KeyedItem")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(key);
    REDER_FIELD(value);
REDER_CLASS_END()

REDER_CLASS_BEGIN(KeyedItemHolder, "", "KeyedItemHolder")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(items);
REDER_CLASS_END()

REDER_CLASS_BEGIN(KeyedItemTable, "", "KeyedItemTable")
    REDER_FIELD(holder);
    REDER_FIELD_ACCESS(index, kFieldPrivate);
    REDER_METHOD(get_Items);
    REDER_METHOD(set_Items);
    REDER_METHOD(BuildIndex);
REDER_CLASS_END()
