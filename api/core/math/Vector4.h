// RederEngine.Vector4: four floats, for shader values, tangents and the columns and rows of
// Matrix4x4. Rules as Vector3's (no C++ operator==, for the reason given there).
#pragma once
#include <cstdint>
#include "api/core/math/Vector3.h"

namespace RederEngine
{
struct Vector4
{
    float x;
    float y;
    float z;
    float w;

    struct Statics;
    static ManagedClass* ClassOf() { return Boxed<Vector4>::ClassOf(); }

    void ctor(float x, float y, float z, float w);

    // System.IndexOutOfRangeException outside 0 to 3.
    float GetComponentAt(int32_t index) const;
    void SetComponentAt(int32_t index, float value);

    static Vector4 Subtract(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    static Vector4 Divide(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }

    static bool OperatorEquals(Vector4 a, Vector4 b) { return SquaredLengthOf(Subtract(a, b)) < Vector3::kEqualityTolerance; }
    bool Equals(Ref<System::Object> other) const;
    bool Equals(Vector4 other) const;
    int32_t GetHashCode() const;

    float get_squaredLength() const { return SquaredLengthOf(*this); }
    float get_length() const { return LengthOf(*this); }
    static float SquaredLengthOf(Vector4 v) { return ((v.x * v.x + v.y * v.y) + v.z * v.z) + v.w * v.w; }
    static float LengthOf(Vector4 v);
    static Vector4 UnitOf(Vector4 v);
    Vector4 get_unitCopy() const { return UnitOf(*this); }
    static float Dot(Vector4 a, Vector4 b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }

    static Vector4 FromVector3(Vector3 v) { return {v.x, v.y, v.z, 0.0f}; }
    static Vector3 ToVector3(Vector4 v) { return {v.x, v.y, v.z}; }

    Ref<System::String> ToString() const;

    static Vector4 get_zero();
};
static_assert(sizeof(Vector4) == 16);

struct Vector4::Statics
{
    Vector4 zeroValue, oneValue, plusInfinityValue, minusInfinityValue;
    static void cctor(Statics& statics);
};

inline Vector4 operator-(Vector4 a, Vector4 b) { return Vector4::Subtract(a, b); }
inline Vector4 operator/(Vector4 a, float d) { return Vector4::Divide(a, d); }
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::Vector4);
