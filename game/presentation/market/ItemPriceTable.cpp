#include "game/presentation/market/ItemPriceTable.h"

#include "engine/scripting/runtime/ClassRegistration.h"

void ItemPriceTable::Build()
{
    lookup = New<System::Collections::Generic::Dictionary<int32_t, PriceEntry>>();
    for (int32_t i = 0; entries && i < entries->get_Length(); ++i)
    {
        Ref<PriceEntry> entry = (*entries)[i];
        if (entry)
            lookup->set_Item(Key(entry->id, entry->kind), entry);
    }
}

int32_t ItemPriceTable::GetPrice(int32_t id, int32_t kind)
{
    if (!lookup)
        Build();
    Ref<PriceEntry> entry;
    return lookup->TryGetValue(Key(id, kind), entry) ? entry->price : 0;
}

REDER_CLASS_BEGIN(PriceEntry, "", "PriceEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(kind);
    REDER_FIELD(id);
    REDER_FIELD(price);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(ItemPriceTable, "", "ItemPriceTable")
    REDER_FIELD(entries);
    REDER_FIELD_ACCESS(lookup, kFieldPrivate);
    REDER_METHOD(OnEnable);
    REDER_METHOD(Build);
    REDER_METHOD(GetPrice);
    REDER_METHOD(Key);
REDER_CLASS_END()
