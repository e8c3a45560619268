// The goods a market keeper offers, in display order, with the table of their prices. A good is
// an ItemKey: kinds 0 and 1 are the hero's two equipment slots, the id the item within its kind.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/presentation/market/ItemPriceTable.h"

class ItemKey final : public System::Object
{
    REDER_CLASS(ItemKey, System::Object);
    static Ref<ItemKey> Make(int32_t kind, int32_t id);

    int32_t kind;
    int32_t id;
};

class MarketCatalogue final : public RederEngine::ScriptableObject
{
    REDER_CLASS(MarketCatalogue, RederEngine::ScriptableObject);
    int32_t GetPrice(Ref<ItemKey> item) { return priceTable->GetPrice(item->id, item->kind); }

    Ref<System::Array<ItemKey>> items;
    Ref<ItemPriceTable> priceTable;
};
