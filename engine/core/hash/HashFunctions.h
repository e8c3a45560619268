// Hash functors of the engine's hash tables: 32-bit hashes of integers, enums and pointers,
// and a transparent equality that lets string tables be searched with plain texts.
#pragma once
#include <cstdint>
#include <type_traits>

namespace core
{
// Robert Jenkins' 32-bit integer hash: every input bit reaches every output bit, so the
// table index (taken from the middle bits) stays well spread for sequential keys.
constexpr uint32_t HashInteger32(uint32_t a)
{
    a = (a + 0x7ED55D16u) + (a << 12);
    a = (a ^ 0xC761C23Cu) ^ (a >> 19);
    a = (a + 0x165667B1u) + (a << 5);
    a = (a + 0xD3A2646Cu) ^ (a << 9);
    a = (a + 0xFD7046C5u) + (a << 3);
    a = (a ^ 0xB55A4F09u) ^ (a >> 16);
    return a;
}

constexpr uint32_t HashInteger64(uint64_t a)
{
    return HashInteger32(uint32_t(a) ^ HashInteger32(uint32_t(a >> 32)));
}

template<class T>
struct hash;

template<class T>
    requires(std::is_integral_v<T> || std::is_enum_v<T>)
struct hash<T>
{
    constexpr uint32_t operator()(T value) const
    {
        if constexpr (sizeof(T) <= 4)
            return HashInteger32(uint32_t(value));
        else
            return HashInteger64(uint64_t(value));
    }
};

template<class T>
struct hash<T*>
{
    uint32_t operator()(const T* pointer) const { return HashInteger64(uint64_t(reinterpret_cast<uintptr_t>(pointer))); }
};

// Compares with ==, so a table of strings can be searched with a C string or a view.
struct equal_to
{
    using is_transparent = void;
    template<class A, class B>
    constexpr bool operator()(const A& a, const B& b) const { return a == b; }
};
} // namespace core
