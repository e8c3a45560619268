// The game's stored records in memory: one value class that holds any of ten kinds, and the two
// containers derived from it, a document (text keys, insertion order) and an array. Values compare
// by identity. The typed accessors convert between the numeric kinds and raise System.Exception,
// naming the kind, for one they do not accept.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedList.h"

enum class BsonValueKind : int32_t
{
    Double = 0, // a 32-bit float
    String = 1,
    Array = 2,
    Binary = 3,
    Boolean = 4,
    UTCDateTime = 5,
    None = 6,
    Int32 = 7,
    Int64 = 8,
    Object = 9,
};

class BsonValue : public System::Object
{
    REDER_CLASS(BsonValue, System::Object);

    void ctor() { kind = BsonValueKind::None; }
    void ctor(float value)
    {
        kind = BsonValueKind::Double;
        floatValue = value;
    }
    void ctor(const Ref<System::String>& value)
    {
        kind = BsonValueKind::String;
        stringValue = value;
    }
    void ctor(const Ref<System::Array<uint8_t>>& value)
    {
        kind = BsonValueKind::Binary;
        binaryValue = value;
    }
    void ctor(bool value)
    {
        kind = BsonValueKind::Boolean;
        boolValue = value;
    }
    void ctor(System::DateTime value)
    {
        kind = BsonValueKind::UTCDateTime;
        dateTimeValue = value;
    }
    void ctor(int32_t value)
    {
        kind = BsonValueKind::Int32;
        int32Value = value;
    }
    void ctor(int64_t value)
    {
        kind = BsonValueKind::Int64;
        int64Value = value;
    }

    static Ref<BsonValue> FromFloat(float value);
    static Ref<BsonValue> FromInt32(int32_t value);
    static Ref<BsonValue> FromInt64(int64_t value);
    static Ref<BsonValue> FromBinary(const Ref<System::Array<uint8_t>>& value);
    static Ref<BsonValue> FromDateTime(System::DateTime value);
    static Ref<BsonValue> FromString(const Ref<System::String>& value);

    // Containers override these; on other kinds reads give null and changes are ignored.
    virtual Ref<BsonValue> get_Item(const Ref<System::String>& /*key*/) { return nullptr; }
    virtual void set_Item(const Ref<System::String>& /*key*/, const Ref<BsonValue>& /*value*/) {}
    virtual Ref<BsonValue> get_Item(int32_t /*index*/) { return nullptr; }
    virtual void set_Item(int32_t /*index*/, const Ref<BsonValue>& /*value*/) {}
    virtual void Clear() {}
    virtual void Add(const Ref<System::String>& /*key*/, const Ref<BsonValue>& /*value*/) {}
    virtual void Add(const Ref<BsonValue>& /*value*/) {}
    virtual bool Contains(const Ref<BsonValue>& /*value*/) { return false; }
    virtual bool ContainsKey(const Ref<System::String>& /*key*/) { return false; }

    BsonValueKind get_Kind() const { return kind; }
    // Double; None gives NaN; Int32 and Int64 convert.
    float get_AsFloat();
    // Double truncates (saturating, NaN 0); Int64 gives its low 32 bits.
    int32_t get_AsInt32();
    int64_t get_AsInt64();
    Ref<System::Array<uint8_t>> get_AsBinary();
    System::DateTime get_AsDateTime();
    // Numbers in the current culture; strings and binaries (as UTF-8) without trailing U+0000.
    Ref<System::String> get_AsString();
    bool get_AsBool();
    bool get_IsNone() const { return kind == BsonValueKind::None; }

    BsonValueKind kind;
    float floatValue;
    Ref<System::String> stringValue;
    Ref<System::Array<uint8_t>> binaryValue;
    bool boolValue;
    System::DateTime dateTimeValue;
    int32_t int32Value;
    int64_t int64Value;
};

// A live view of a document's keys or values: each walk reads the dictionary as it is then.
template<class Item, bool Keys>
struct BsonMemberView
{
    using Map = System::Collections::Generic::Dictionary<System::String, BsonValue>;
    struct Iterator
    {
        Map::Iterator at;
        Ref<Item> operator*() const
        {
            if constexpr (Keys)
                return (*at).key;
            else
                return (*at).value;
        }
        Iterator& operator++()
        {
            ++at;
            return *this;
        }
        bool operator!=(const Iterator& end) const { return at != end.at; }
    };
    int32_t get_Count() { return dict->get_Count(); }
    Iterator begin() { return {dict->begin()}; }
    Iterator end() { return {dict->end()}; }
    Ref<Map> dict;
};

class BsonObject final : public BsonValue
{
    REDER_CLASS(BsonObject, BsonValue);
    using Map = System::Collections::Generic::Dictionary<System::String, BsonValue>;
    void ctor();

    // Key and value pairs in the dictionary's order.
    Map::Iterator begin() { return dict->begin(); }
    Map::Iterator end() { return dict->end(); }
    BsonMemberView<System::String, true> get_Keys() { return {dict}; }
    BsonMemberView<BsonValue, false> get_Values() { return {dict}; }

    // A missing key raises KeyNotFoundException.
    Ref<BsonValue> get_Item(const Ref<System::String>& key) override { return dict->get_Item(key); }
    void set_Item(const Ref<System::String>& key, const Ref<BsonValue>& value) override { dict->set_Item(key, value); }
    void Clear() override { dict->Clear(); }
    // An existing key raises ArgumentException.
    void Add(const Ref<System::String>& key, const Ref<BsonValue>& value) override { dict->Add(key, value); }
    bool Contains(const Ref<BsonValue>& value) override;
    bool ContainsKey(const Ref<System::String>& key) override { return dict->ContainsKey(key); }
    using BsonValue::Add;
    using BsonValue::get_Item;
    using BsonValue::set_Item;

    int32_t get_Count() { return dict->get_Count(); }
    bool Remove(const Ref<System::String>& key) { return dict->Remove(key); }
    bool TryGetValue(const Ref<System::String>& key, Ref<BsonValue>& value) { return dict->TryGetValue(key, value); }
    // The stored value, or the fallback when the key is missing.
    Ref<BsonValue> Get(const Ref<System::String>& key, const Ref<BsonValue>& fallback);
    Ref<Map> get_Dictionary() { return dict; }

    Ref<Map> dict;
};

class BsonArray final : public BsonValue
{
    REDER_CLASS(BsonArray, BsonValue);
    using ValueList = System::Collections::Generic::List<BsonValue>;
    void ctor();

    // The values in list order.
    ValueList::Iterator begin() { return list->begin(); }
    ValueList::Iterator end() { return list->end(); }

    // Indexes outside [0, Count) raise ArgumentOutOfRangeException.
    Ref<BsonValue> get_Item(int32_t index) override { return (*list)[index]; }
    void set_Item(int32_t index, const Ref<BsonValue>& value) override { (*list)[index] = value; }
    void Clear() override { list->Clear(); }
    void Add(const Ref<BsonValue>& value) override { list->Add(value); }
    bool Contains(const Ref<BsonValue>& value) override { return IndexOf(value) >= 0; }
    using BsonValue::Add;
    using BsonValue::get_Item;
    using BsonValue::set_Item;

    int32_t get_Count() { return list->get_Count(); }
    int32_t IndexOf(const Ref<BsonValue>& value);
    void Insert(int32_t index, const Ref<BsonValue>& value) { list->Insert(index, value); }
    bool Remove(const Ref<BsonValue>& value);
    void RemoveAt(int32_t index) { list->RemoveAt(index); }

    Ref<ValueList> list;
};

REDER_ENUM(BsonValueKind);
