// The stored type name of each plain value type.
#pragma once
#include <cstdint>
#include <type_traits>

template<class T>
constexpr const char* PrimitiveTypeName()
{
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, char>)
        return "char";
    else if constexpr (std::is_same_v<T, int8_t>)
        return "SInt8";
    else if constexpr (std::is_same_v<T, uint8_t>)
        return "UInt8";
    else if constexpr (std::is_same_v<T, int16_t>)
        return "SInt16";
    else if constexpr (std::is_same_v<T, uint16_t>)
        return "UInt16";
    else if constexpr (std::is_same_v<T, int32_t>)
        return "int";
    else if constexpr (std::is_same_v<T, uint32_t>)
        return "unsigned int";
    else if constexpr (std::is_same_v<T, int64_t>)
        return "SInt64";
    else if constexpr (std::is_same_v<T, uint64_t>)
        return "UInt64";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, double>)
        return "double";
    else
        static_assert(sizeof(T) == 0, "not a stored value type");
}
