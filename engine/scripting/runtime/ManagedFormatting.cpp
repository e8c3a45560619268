#include <cinttypes>
#include <cstdio>
#include <cstring>
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedString.h"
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
    char text[64];
    switch (klass->typeCode)
    {
        case kManagedTypeBoolean: return Str(*static_cast<const bool*>(value) ? "True" : "False").Get();
        case kManagedTypeChar: return System::String::FromUtf16(static_cast<const char16_t*>(value), 1).Get();
        case kManagedTypeI1: snprintf(text, sizeof(text), "%d", *static_cast<const int8_t*>(value)); break;
        case kManagedTypeU1: snprintf(text, sizeof(text), "%u", *static_cast<const uint8_t*>(value)); break;
        case kManagedTypeI2: snprintf(text, sizeof(text), "%d", *static_cast<const int16_t*>(value)); break;
        case kManagedTypeU2: snprintf(text, sizeof(text), "%u", *static_cast<const uint16_t*>(value)); break;
        case kManagedTypeI4: snprintf(text, sizeof(text), "%" PRId32, *static_cast<const int32_t*>(value)); break;
        case kManagedTypeU4: snprintf(text, sizeof(text), "%" PRIu32, *static_cast<const uint32_t*>(value)); break;
        case kManagedTypeI8: snprintf(text, sizeof(text), "%" PRId64, *static_cast<const int64_t*>(value)); break;
        case kManagedTypeU8: snprintf(text, sizeof(text), "%" PRIu64, *static_cast<const uint64_t*>(value)); break;
        case kManagedTypeR4: snprintf(text, sizeof(text), "%.7g", static_cast<double>(*static_cast<const float*>(value))); break;
        case kManagedTypeR8: snprintf(text, sizeof(text), "%.15g", *static_cast<const double*>(value)); break;
        case kManagedTypeIntPtr: snprintf(text, sizeof(text), "%" PRIdPTR, *static_cast<const intptr_t*>(value)); break;
        default: return Str(klass->fullName.c_str()).Get();
    }
    return Str(text).Get();
}
