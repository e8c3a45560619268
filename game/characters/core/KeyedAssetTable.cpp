#include "game/characters/core/KeyedAssetTable.h"

#include "engine/scripting/runtime/ClassRegistration.h"

void KeyedAssetTable::ctor()
{
    entries = System::Array<KeyedAssetEntry>::New(0);
    lookup = New<Lookup>();
}

void KeyedAssetTable::Rebuild()
{
    lookup->Clear();
    for (int32_t i = 0; entries && i < entries->get_Length(); ++i)
        lookup->set_Item((*entries)[i].key, (*entries)[i].value);
}

bool KeyedAssetTable::TryGetValue(int32_t key, Ref<RederEngine::Object>& value)
{
    if (lookup->TryGetValue(key, value))
        return true;
    value = nullptr;
    return false;
}

REDER_VALUE_TYPE_BEGIN(KeyedAssetEntry, "", "KeyedAssetEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(key);
    REDER_FIELD(value);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(KeyedAssetTable, "", "KeyedAssetTable")
    REDER_FIELD(entries);
    REDER_FIELD_ACCESS(lookup, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnEnable);
    REDER_METHOD(Rebuild);
    REDER_METHOD(TryGetValue);
REDER_CLASS_END()
