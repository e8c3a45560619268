#include "game/presentation/market/MarketCatalogue.h"

#include "engine/scripting/runtime/ClassRegistration.h"

Ref<ItemKey> ItemKey::Make(int32_t kind, int32_t id)
{
    Ref<ItemKey> key = New<ItemKey>();
    key->kind = kind;
    key->id = id;
    return key;
}

REDER_CLASS_BEGIN(ItemKey, "", "ItemKey")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(kind);
    REDER_FIELD(id);
    REDER_METHOD(Make);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MarketCatalogue, "", "MarketCatalogue")
    REDER_FIELD(items);
    REDER_FIELD(priceTable);
    REDER_METHOD(GetPrice);
REDER_CLASS_END()
