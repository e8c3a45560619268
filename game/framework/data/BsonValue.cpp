#include "game/framework/data/BsonValue.h"

#include <cmath>
#include <limits>
#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedText.h"

using System::String;

namespace
{
const char* BsonKindName(BsonValueKind kind)
{
    static constexpr const char* kNames[] = {"Double", "String", "Array", "Binary", "Boolean", "UTCDateTime", "None", "Int32", "Int64", "Object"};
    const int32_t index = static_cast<int32_t>(kind);
    return index >= 0 && index < 10 ? kNames[index] : "unknown";
}

[[noreturn]] void ThrowBsonKindRefused(const char* accessor, BsonValueKind kind)
{
    ThrowNew<System::Exception>(Str((std::string("BSON: ") + accessor + " cannot read a value of kind " + BsonKindName(kind)).c_str()));
}

template<class T>
T TruncateBsonFloat(float value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<float>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (value >= static_cast<float>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

Ref<String> WithoutTrailingNuls(const Ref<String>& text)
{
    if (text.Get() == nullptr)
        return text;
    std::u16string_view units = TextOf(text);
    const size_t length = units.size();
    while (!units.empty() && units.back() == u'\0')
        units.remove_suffix(1);
    return units.size() == length ? text : NewString(units);
}
} // namespace

Ref<BsonValue> BsonValue::FromFloat(float value)
{
    return New<BsonValue>(value);
}

Ref<BsonValue> BsonValue::FromInt32(int32_t value)
{
    return New<BsonValue>(value);
}

Ref<BsonValue> BsonValue::FromInt64(int64_t value)
{
    return New<BsonValue>(value);
}

Ref<BsonValue> BsonValue::FromBinary(const Ref<System::Array<uint8_t>>& value)
{
    return New<BsonValue>(value);
}

Ref<BsonValue> BsonValue::FromDateTime(System::DateTime value)
{
    return New<BsonValue>(value);
}

Ref<BsonValue> BsonValue::FromString(const Ref<String>& value)
{
    return New<BsonValue>(value);
}

float BsonValue::get_AsFloat()
{
    switch (kind)
    {
        case BsonValueKind::Double: return floatValue;
        case BsonValueKind::None: return std::numeric_limits<float>::quiet_NaN();
        case BsonValueKind::Int32: return static_cast<float>(int32Value);
        case BsonValueKind::Int64: return static_cast<float>(int64Value);
        default: ThrowBsonKindRefused("AsFloat", kind);
    }
}

int32_t BsonValue::get_AsInt32()
{
    switch (kind)
    {
        case BsonValueKind::Double: return TruncateBsonFloat<int32_t>(floatValue);
        case BsonValueKind::Int32: return int32Value;
        case BsonValueKind::Int64: return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(int64Value)));
        default: ThrowBsonKindRefused("AsInt32", kind);
    }
}

int64_t BsonValue::get_AsInt64()
{
    switch (kind)
    {
        case BsonValueKind::Double: return TruncateBsonFloat<int64_t>(floatValue);
        case BsonValueKind::Int32: return int32Value;
        case BsonValueKind::Int64: return int64Value;
        default: ThrowBsonKindRefused("AsInt64", kind);
    }
}

Ref<System::Array<uint8_t>> BsonValue::get_AsBinary()
{
    if (kind != BsonValueKind::Binary)
        ThrowBsonKindRefused("AsBinary", kind);
    return binaryValue;
}

System::DateTime BsonValue::get_AsDateTime()
{
    if (kind != BsonValueKind::UTCDateTime)
        ThrowBsonKindRefused("AsDateTime", kind);
    return dateTimeValue;
}

Ref<String> BsonValue::get_AsString()
{
    switch (kind)
    {
        case BsonValueKind::Double: return System::Single{floatValue}.ToString();
        case BsonValueKind::String: return WithoutTrailingNuls(stringValue);
        case BsonValueKind::Binary: return WithoutTrailingNuls(String::FromUtf8(reinterpret_cast<const char*>(binaryValue->begin()), binaryValue->get_Length()));
        case BsonValueKind::Int32: return System::Int32{int32Value}.ToString();
        case BsonValueKind::Int64: return System::Int64{int64Value}.ToString();
        default: ThrowBsonKindRefused("AsString", kind);
    }
}

bool BsonValue::get_AsBool()
{
    if (kind != BsonValueKind::Boolean)
        ThrowBsonKindRefused("AsBool", kind);
    return boolValue;
}

void BsonObject::ctor()
{
    kind = BsonValueKind::Object;
    dict = New<Map>();
}

bool BsonObject::Contains(const Ref<BsonValue>& value)
{
    for (const auto& entry : *dict)
        if (entry.value.Get() == value.Get())
            return true;
    return false;
}

Ref<BsonValue> BsonObject::Get(const Ref<String>& key, const Ref<BsonValue>& fallback)
{
    Ref<BsonValue> value;
    return dict->TryGetValue(key, value) ? value : fallback;
}

void BsonArray::ctor()
{
    kind = BsonValueKind::Array;
    list = New<ValueList>();
}

int32_t BsonArray::IndexOf(const Ref<BsonValue>& value)
{
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if ((*list)[i].Get() == value.Get())
            return i;
    return -1;
}

bool BsonArray::Remove(const Ref<BsonValue>& value)
{
    const int32_t index = IndexOf(value);
    if (index < 0)
        return false;
    list->RemoveAt(index);
    return true;
}

REDER_VALUE_TYPE_BEGIN(BsonValueKind, "", "BsonValueKind")
    REDER_ENUM_VALUE(Double);
    REDER_ENUM_VALUE(String);
    REDER_ENUM_VALUE(Array);
    REDER_ENUM_VALUE(Binary);
    REDER_ENUM_VALUE(Boolean);
    REDER_ENUM_VALUE(UTCDateTime);
    REDER_ENUM_VALUE(None);
    REDER_ENUM_VALUE(Int32);
    REDER_ENUM_VALUE(Int64);
    REDER_ENUM_VALUE(Object);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(BsonValue, "", "BsonValue")
    REDER_FIELD_ACCESS(kind, kFieldPrivate);
    REDER_FIELD_ACCESS(floatValue, kFieldPrivate);
    REDER_FIELD_ACCESS(stringValue, kFieldPrivate);
    REDER_FIELD_ACCESS(binaryValue, kFieldPrivate);
    REDER_FIELD_ACCESS(boolValue, kFieldPrivate);
    REDER_FIELD_ACCESS(dateTimeValue, kFieldPrivate);
    REDER_FIELD_ACCESS(int32Value, kFieldPrivate);
    REDER_FIELD_ACCESS(int64Value, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(float));
    REDER_CONSTRUCTOR(void(const Ref<String>&));
    REDER_CONSTRUCTOR(void(const Ref<System::Array<uint8_t>>&));
    REDER_CONSTRUCTOR(void(bool));
    REDER_CONSTRUCTOR(void(System::DateTime));
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_CONSTRUCTOR(void(int64_t));
    REDER_METHOD(FromFloat);
    REDER_METHOD(FromInt32);
    REDER_METHOD(FromInt64);
    REDER_METHOD(FromBinary);
    REDER_METHOD(FromDateTime);
    REDER_METHOD(FromString);
    REDER_METHOD_SIGNATURE(get_Item, Ref<BsonValue>(const Ref<String>&));
    REDER_METHOD_SIGNATURE(set_Item, void(const Ref<String>&, const Ref<BsonValue>&));
    REDER_METHOD_SIGNATURE(get_Item, Ref<BsonValue>(int32_t));
    REDER_METHOD_SIGNATURE(set_Item, void(int32_t, const Ref<BsonValue>&));
    REDER_METHOD(Clear);
    REDER_METHOD_SIGNATURE(Add, void(const Ref<String>&, const Ref<BsonValue>&));
    REDER_METHOD_SIGNATURE(Add, void(const Ref<BsonValue>&));
    REDER_METHOD(Contains);
    REDER_METHOD(ContainsKey);
    REDER_METHOD(get_Kind);
    REDER_METHOD(get_AsFloat);
    REDER_METHOD(get_AsInt32);
    REDER_METHOD(get_AsInt64);
    REDER_METHOD(get_AsBinary);
    REDER_METHOD(get_AsDateTime);
    REDER_METHOD(get_AsString);
    REDER_METHOD(get_AsBool);
    REDER_METHOD(get_IsNone);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BsonObject, "", "BsonObject")
    REDER_FIELD_ACCESS(dict, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Count);
    REDER_METHOD(Remove);
    REDER_METHOD(TryGetValue).Out(1);
    REDER_METHOD(Get);
    REDER_METHOD(get_Dictionary);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BsonArray, "", "BsonArray")
    REDER_FIELD_ACCESS(list, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Count);
    REDER_METHOD(IndexOf);
    REDER_METHOD(Insert);
    REDER_METHOD(Remove);
    REDER_METHOD(RemoveAt);
REDER_CLASS_END()
