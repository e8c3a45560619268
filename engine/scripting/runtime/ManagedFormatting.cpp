#include <cstring>
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedText.h"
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
