// ItemPriceTable: what each good of the market costs, by kind and id. A good without an entry is
// free.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDictionary.h"

class PriceEntry final : public System::Object
{
    REDER_CLASS(PriceEntry, System::Object);
    void ctor() { price = 400; }

    int32_t kind;
    int32_t id;
    int32_t price;
};

class ItemPriceTable final : public RederEngine::ScriptableObject
{
    REDER_CLASS(ItemPriceTable, RederEngine::ScriptableObject);

    void OnEnable() { Build(); }
    // A later entry of the same kind and id replaces an earlier one.
    void Build();
    int32_t GetPrice(int32_t id, int32_t kind);
    // A kind takes the low five bits; only kinds 0 and 1 occur.
    static int32_t Key(int32_t id, int32_t kind) { return kind + id * 32; }

    Ref<System::Array<PriceEntry>> entries;
    Ref<System::Collections::Generic::Dictionary<int32_t, PriceEntry>> lookup;
};
