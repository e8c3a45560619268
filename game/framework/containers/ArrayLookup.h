// ArrayLookup`2: a table stored as two parallel arrays, the form an asset keeps it in, with a
// dictionary built from them on first need. Owners run Build after loading, before any lookup.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedNew.h"

template<class TKey, class TValue>
class ArrayLookup : public System::Object
{
    REDER_GENERIC_CLASS(ArrayLookup, System::Object);
    using Map = System::Collections::Generic::Dictionary<TKey, TValue>;

    void ctor() {}
    void ctor(const Ref<System::Array<TKey>>& keys, const Ref<System::Array<TValue>>& values)
    {
        this->keys = keys;
        this->values = values;
        Build();
    }

    int32_t get_Count() { return keys ? keys->get_Length() : 0; }

    // A repeated key keeps its last value; a values array shorter than the keys stops with the
    // array's index error, keeping the pairs entered before.
    void Build()
    {
        if (dictionary)
            return;
        dictionary = New<Map>();
        for (int32_t i = 0; i < get_Count(); ++i)
            dictionary->set_Item(keys->begin()[i], (*values)[i]);
    }

    bool TryGetValue(ManagedSlot<TKey> key, ManagedSlot<TValue>& value) { return dictionary->TryGetValue(key, value); }

    Ref<System::Array<TKey>> keys;
    Ref<System::Array<TValue>> values;
    Ref<Map> dictionary;
};

template<class TKey, class TValue>
void ArrayLookup<TKey, TValue>::DescribeManagedClass(ManagedClassDescriber<ArrayLookup<TKey, TValue>>& d)
{
    d.template GenericArguments<TKey, TValue>().Name("", "ArrayLookup`2").Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(keys, kFieldPublic);
    REDER_FIELD_ACCESS(values, kFieldPublic);
    REDER_FIELD_ACCESS(dictionary, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(const Ref<System::Array<TKey>>&, const Ref<System::Array<TValue>>&));
    REDER_METHOD(get_Count);
    REDER_METHOD(Build);
    REDER_METHOD(TryGetValue).Out(1);
}
