#include "engine/serialize/StoredValueConverters.h"
#include <cstdint>
#include <cstring>
#include <type_traits>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/serialize/TypeTreeReadPlan.h"

namespace
{
struct ConverterEntry
{
    core::string storedType;
    core::string expectedType;
    StoredValueConverter converter;
};

dynamic_array<ConverterEntry>* s_Entries = nullptr;
bool s_BuiltinsRegistered = false;

dynamic_array<ConverterEntry>& Registry()
{
    if (s_Entries == nullptr)
        s_Entries = REDER_NEW(dynamic_array<ConverterEntry>, kMemSerialization)(kMemSerialization);
    return *s_Entries;
}

void ClearStoredValueConvertersCallback(void*)
{
    ClearStoredValueConverters();
}

RuntimeInitializeAndCleanup s_ConvertersCleanup(nullptr, ClearStoredValueConvertersCallback);

// The stored integer extended to 64 bits: with its sign for signed types, with zeros otherwise.
template<class Stored>
uint64_t ReadExtended(TypeTreeReadTransfer& transfer)
{
    if constexpr (std::is_same_v<Stored, bool>)
    {
        uint8_t value;
        transfer.ReadStoredValue(&value, 1);
        return value;
    }
    else
    {
        Stored value;
        transfer.ReadStoredValue(&value, sizeof(Stored));
        if constexpr (std::is_signed_v<Stored>)
            return uint64_t(int64_t(value));
        else
            return uint64_t(value);
    }
}

template<class Stored, class Expected>
bool ConvertInteger(void* destination, TypeTreeReadTransfer& transfer)
{
    uint64_t value = ReadExtended<Stored>(transfer);
    Expected result;
    if constexpr (std::is_same_v<Expected, bool>)
        result = value != 0;
    else
        result = Expected(std::make_unsigned_t<Expected>(value));
    std::memcpy(destination, &result, sizeof(result));
    return true;
}

template<class Stored, class Expected>
bool ConvertFloat(void* destination, TypeTreeReadTransfer& transfer)
{
    Stored value;
    transfer.ReadStoredValue(&value, sizeof(Stored));
    Expected result = Expected(value);
    std::memcpy(destination, &result, sizeof(result));
    return true;
}

// A persistent class ID; noClass is the stored value that means none.
template<class Stored, Stored noClass>
bool ConvertClassID(void* destination, TypeTreeReadTransfer& transfer)
{
    Stored value;
    transfer.ReadStoredValue(&value, sizeof(Stored));
    const TypeRecord* type = nullptr;
    if (value != noClass)
    {
        int32_t id = int32_t(value);
        type = FindTypeByPersistentTypeID(id);
        if (type == nullptr)
            type = GetOrCreateUnregisteredType(id);
    }
    std::memcpy(destination, &type, sizeof(type));
    return true;
}

template<class Stored, class Expected>
void RegisterIntegerPair()
{
    if constexpr (!std::is_same_v<Stored, Expected>)
        RegisterStoredValueConverter(PrimitiveTypeName<Stored>(), PrimitiveTypeName<Expected>(), &ConvertInteger<Stored, Expected>);
}

template<class Stored>
void RegisterConversionsFromInteger()
{
    RegisterIntegerPair<Stored, uint64_t>();
    RegisterIntegerPair<Stored, int64_t>();
    RegisterIntegerPair<Stored, int32_t>();
    RegisterIntegerPair<Stored, uint32_t>();
    RegisterIntegerPair<Stored, uint16_t>();
    RegisterIntegerPair<Stored, int16_t>();
    RegisterIntegerPair<Stored, uint8_t>();
    RegisterIntegerPair<Stored, int8_t>();
    RegisterIntegerPair<Stored, bool>();
}
} // namespace

void RegisterStoredValueConverter(const char* storedType, const char* expectedType, StoredValueConverter converter)
{
    InvalidateTypeTreeReadPlans();
    dynamic_array<ConverterEntry>& entries = Registry();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].storedType.compare(storedType) == 0 && entries[i].expectedType.compare(expectedType) == 0)
        {
            if (converter != nullptr)
                entries[i].converter = converter;
            else
                entries.erase(entries.begin() + i);
            return;
        }
    }
    if (converter == nullptr)
        return;
    entries.push_back(ConverterEntry{core::string(storedType, std::strlen(storedType), kMemSerialization),
                                     core::string(expectedType, std::strlen(expectedType), kMemSerialization), converter});
}

StoredValueConverter FindStoredValueConverter(const char* storedType, const char* expectedType)
{
    if (s_Entries == nullptr)
        return nullptr;
    for (const ConverterEntry& entry : *s_Entries)
    {
        if (entry.storedType.compare(storedType) == 0 && entry.expectedType.compare(expectedType) == 0)
            return entry.converter;
    }
    return nullptr;
}

size_t GetStoredValueConverterCount()
{
    return s_Entries != nullptr ? s_Entries->size() : 0;
}

void RegisterStoredValueConverters()
{
    if (s_BuiltinsRegistered)
        return;
    s_BuiltinsRegistered = true;
    RegisterStoredValueConverter("float", "double", &ConvertFloat<float, double>);
    RegisterStoredValueConverter("double", "float", &ConvertFloat<double, float>);
    RegisterStoredValueConverter("int", "float", &ConvertFloat<int32_t, float>);
    RegisterConversionsFromInteger<uint64_t>();
    RegisterConversionsFromInteger<int32_t>();
    RegisterConversionsFromInteger<uint32_t>();
    RegisterConversionsFromInteger<uint16_t>();
    RegisterConversionsFromInteger<int16_t>();
    RegisterConversionsFromInteger<uint8_t>();
    RegisterConversionsFromInteger<int8_t>();
    RegisterConversionsFromInteger<bool>();
    RegisterStoredValueConverter("SInt16", "Type*", &ConvertClassID<int16_t, int16_t(-1)>);
    RegisterStoredValueConverter("UInt16", "Type*", &ConvertClassID<uint16_t, uint16_t(0xFFFF)>);
    RegisterStoredValueConverter("int", "Type*", &ConvertClassID<int32_t, -1>);
    RegisterStoredValueConverter("unsigned int", "Type*", &ConvertClassID<uint32_t, 0xFFFFFFFFu>);
}

void ClearStoredValueConverters()
{
    InvalidateTypeTreeReadPlans();
    REDER_DELETE(s_Entries, kMemSerialization);
    s_Entries = nullptr;
    s_BuiltinsRegistered = true;
}
