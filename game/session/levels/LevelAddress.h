// LevelAddress: names one playable map by world, level, map and optional sub-map (-1 for none);
// compared by value, ordered lexicographically, hashed to its packed code. The level runtime grows
// it further.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"

class LevelAddress final : public System::Object
{
    REDER_CLASS(LevelAddress, System::Object);

    void ctor() { subMap = -1; }
    void ctor(int32_t worldIndex, int32_t levelIndex, int32_t mapIndex);
    void ctor(Ref<LevelAddress> other);
    // The inverse of the packed code for indices from -1 to 98.
    static Ref<LevelAddress> FromCode(int32_t code);

    bool Equals(System::Object* other) override;
    // world + 100 level + 10000 map + 1000000 subMap, wrapping as 32-bit arithmetic does.
    int32_t GetHashCode() override;
    // The first differing index's difference, world first.
    int32_t CompareTo(Ref<LevelAddress> other);
    static bool OperatorEquals(Ref<LevelAddress> a, Ref<LevelAddress> b);
    static bool OperatorNotEquals(Ref<LevelAddress> a, Ref<LevelAddress> b) { return !OperatorEquals(a, b); }
    // Lexicographic by world, level, map and sub-map; the other three follow from this one.
    static bool OperatorGreaterThanOrEqual(Ref<LevelAddress> a, Ref<LevelAddress> b) { return a->CompareTo(b) >= 0; }
    static bool OperatorLessThanOrEqual(Ref<LevelAddress> a, Ref<LevelAddress> b) { return OperatorGreaterThanOrEqual(b, a); }
    static bool OperatorLessThan(Ref<LevelAddress> a, Ref<LevelAddress> b) { return !OperatorGreaterThanOrEqual(a, b); }
    static bool OperatorGreaterThan(Ref<LevelAddress> a, Ref<LevelAddress> b) { return !OperatorGreaterThanOrEqual(b, a); }
    // "world.level.map.subMap", the per-level records' key.
    Ref<System::String> ToKey();
    // For people: "world W, level L, map M", and ", sub-map S" inside a sub-map.
    Ref<System::String> ToString() override;

    int32_t world;
    int32_t level;
    int32_t map;
    int32_t subMap;
};
