#include <cstring>
#include <string>
#include "engine/core/text/StringCompare.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/runtime/ManagedTypes.h"

int32_t HashManagedBytes(const void* bytes, size_t size)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
    {
        hash ^= static_cast<const uint8_t*>(bytes)[i];
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

System::String* FormatManagedValue(const void* value, const ManagedClass* klass)
{
    if (klass->kind == ManagedClassKind::Enum)
    {
        int64_t number = 0;
        switch (klass->elementClass->typeCode)
        {
            case kManagedTypeI1: number = *static_cast<const int8_t*>(value); break;
            case kManagedTypeU1: number = *static_cast<const uint8_t*>(value); break;
            case kManagedTypeI2: number = *static_cast<const int16_t*>(value); break;
            case kManagedTypeU2: number = *static_cast<const uint16_t*>(value); break;
            case kManagedTypeI4: number = *static_cast<const int32_t*>(value); break;
            case kManagedTypeU4: number = *static_cast<const uint32_t*>(value); break;
            default: memcpy(&number, value, sizeof(number)); break;
        }
        for (const auto& [name, enumValue] : klass->enumValues)
            if (enumValue == number)
                return Str(name.c_str()).Get();
        return FormatManagedValue(&number, ManagedClassOf<int64_t>());
    }
    std::u16string text;
    switch (klass->typeCode)
    {
        case kManagedTypeBoolean: return Str(*static_cast<const bool*>(value) ? "True" : "False").Get();
        case kManagedTypeChar: return System::String::FromUtf16(static_cast<const char16_t*>(value), 1).Get();
        case kManagedTypeI1: AppendManagedNumberText(text, *static_cast<const int8_t*>(value), {}); break;
        case kManagedTypeU1: AppendManagedNumberText(text, *static_cast<const uint8_t*>(value), {}); break;
        case kManagedTypeI2: AppendManagedNumberText(text, *static_cast<const int16_t*>(value), {}); break;
        case kManagedTypeU2: AppendManagedNumberText(text, *static_cast<const uint16_t*>(value), {}); break;
        case kManagedTypeI4: AppendManagedNumberText(text, *static_cast<const int32_t*>(value), {}); break;
        case kManagedTypeU4: AppendManagedNumberText(text, *static_cast<const uint32_t*>(value), {}); break;
        case kManagedTypeI8: AppendManagedNumberText(text, *static_cast<const int64_t*>(value), {}); break;
        case kManagedTypeU8: AppendManagedNumberText(text, *static_cast<const uint64_t*>(value), {}); break;
        case kManagedTypeR4: AppendManagedNumberText(text, *static_cast<const float*>(value), {}); break;
        case kManagedTypeR8: AppendManagedNumberText(text, *static_cast<const double*>(value), {}); break;
        case kManagedTypeIntPtr: AppendManagedNumberText(text, static_cast<int64_t>(*static_cast<const intptr_t*>(value)), {}); break;
        default: return Str(klass->fullName.c_str()).Get();
    }
    return NewString(text).Get();
}

namespace
{
bool ParseDecimal(const std::string& text, int64_t& value)
{
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size())
        return false;
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9' || magnitude > (UINT64_MAX - 9) / 10)
            return false;
        magnitude = magnitude * 10 + uint64_t(text[i] - '0');
    }
    value = text[0] == '-' ? int64_t(0 - magnitude) : int64_t(magnitude);
    return true;
}
} // namespace

int64_t System::Enum::Parse(Ref<Type> enumType, Ref<String> value, bool ignoreCase)
{
    if (enumType.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("enumType"));
    if (value.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("value"));
    const ManagedClass* klass = enumType->GetClass();
    if (klass == nullptr || klass->kind != ManagedClassKind::Enum)
        ThrowNew<ArgumentException>(Str("Type provided must be an Enum."), Str("enumType"));
    std::string text = value->ToUtf8();
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        ThrowNew<ArgumentException>(Str("Must specify valid information for parsing in the string."));
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    for (const auto& [name, number] : klass->enumValues)
        if ((ignoreCase ? CompareCaseInsensitive(name.c_str(), text.c_str()) : name.compare(text)) == 0)
            return number;
    int64_t number = 0;
    if (ParseDecimal(text, number))
        return number;
    ThrowNew<ArgumentException>(Str(("Requested value '" + text + "' was not found.").c_str()));
}
