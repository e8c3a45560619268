// A data asset holding an array of keyed items, indexed by key after loading.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDictionary.h"

// An item's key is its first field.
class KeyedItem final : public System::Object
{
    REDER_CLASS(KeyedItem, System::Object);
    Ref<System::String> key;
    Ref<System::Object> value;
};

// The serialised holder of the item array.
class KeyedItemHolder final : public System::Object
{
    REDER_CLASS(KeyedItemHolder, System::Object);
    void ctor() { items = System::Array<KeyedItem>::New(0); }
    Ref<System::Array<KeyedItem>> items;
};

class KeyedItemTable final : public RederEngine::ScriptableObject
{
    REDER_CLASS(KeyedItemTable, RederEngine::ScriptableObject);
    using Index = System::Collections::Generic::Dictionary<System::String, KeyedItem>;

    void ctor() { holder = New<KeyedItemHolder>(); }
    Ref<System::Array<KeyedItem>> get_Items() { return holder->items; }
    void set_Items(Ref<System::Array<KeyedItem>> value) { holder->items = value; }
    // A new index of every item in array order: a repeated key raises ArgumentException, a null
    // item NullReferenceException.
    void BuildIndex();
    bool TryGet(const Ref<System::String>& key, Ref<KeyedItem>& item) { return index->TryGetValue(key, item); }

    Ref<KeyedItemHolder> holder;
    Ref<Index> index;
};
