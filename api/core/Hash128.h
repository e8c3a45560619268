// RederEngine.Hash128: a 128-bit hash (asset bundle versions, cache keys), ordered part by part
// as unsigned numbers.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine
{
struct Hash128
{
    uint32_t part0;
    uint32_t part1;
    uint32_t part2;
    uint32_t part3;

    static ManagedClass* ClassOf() { return Boxed<Hash128>::ClassOf(); }

    void ctor(uint32_t value0, uint32_t value1, uint32_t value2, uint32_t value3);

    static bool op_Equality(Hash128 a, Hash128 b) { return a.Equals(b); }
    static bool op_Inequality(Hash128 a, Hash128 b) { return !a.Equals(b); }
    static bool op_LessThan(Hash128 a, Hash128 b);
    static bool op_GreaterThan(Hash128 a, Hash128 b) { return op_LessThan(b, a); }
    bool Equals(Hash128 other) const;
    bool Equals(Ref<System::Object> other) const;
    int32_t CompareTo(Hash128 other) const;
    // 1 for null or anything but a hash.
    int32_t CompareTo(Ref<System::Object> other) const;
    int32_t GetHashCode() const { return static_cast<int32_t>(part0 ^ part1 ^ part2 ^ part3); }
    // 32 lower-case hex digits, two per byte in memory order.
    Ref<System::String> ToString() const;
};
static_assert(sizeof(Hash128) == 16);

// An asset bundle's cache key: its name and version hash.
struct CachedAssetBundle
{
    Ref<System::String> m_Name;
    Hash128 m_Hash;

    static ManagedClass* ClassOf() { return Boxed<CachedAssetBundle>::ClassOf(); }

    void ctor(Ref<System::String> name, Hash128 hash)
    {
        m_Name = name;
        m_Hash = hash;
    }
    Ref<System::String> get_name() const { return m_Name; }
    Hash128 get_hash() const { return m_Hash; }
};
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::Hash128);
REDER_VALUE_TYPE(RederEngine::CachedAssetBundle);
