// RederEngine.Vector2: two floats for screen positions, texture coordinates and 2D physics.
// The same rules as Vector3 (normalisation threshold 1e-5, tolerant ==, exact Equals); no C++
// operator== for the reason given there.
#pragma once
#include <cstdint>
#include "api/core/math/Vector3.h"

namespace RederEngine
{
struct Vector2
{
    float x;
    float y;

    struct Statics;
    static ManagedClass* ClassOf() { return Boxed<Vector2>::ClassOf(); }

    void ctor(float x, float y);

    // System.IndexOutOfRangeException outside 0 to 1.
    float GetComponentAt(int32_t index) const;
    void SetComponentAt(int32_t index, float value);

    static Vector2 Add(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    static Vector2 Subtract(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    static Vector2 Negate(Vector2 a) { return {-a.x, -a.y}; }
    static Vector2 Multiply(Vector2 a, float d) { return {a.x * d, a.y * d}; }
    static Vector2 Multiply(float d, Vector2 a) { return {a.x * d, a.y * d}; }
    static Vector2 Divide(Vector2 a, float d) { return {a.x / d, a.y / d}; }
    static Vector2 MultiplyComponents(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 DivideComponents(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
    static Vector2 ScaleComponents(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    void ScaleInPlace(Vector2 scale) { *this = ScaleComponents(*this, scale); }

    static bool OperatorEquals(Vector2 a, Vector2 b) { return Subtract(a, b).get_squaredLength() < Vector3::kEqualityTolerance; }
    static bool OperatorNotEquals(Vector2 a, Vector2 b) { return !OperatorEquals(a, b); }
    bool Equals(Ref<System::Object> other) const;
    bool Equals(Vector2 other) const;
    int32_t GetHashCode() const;

    float get_squaredLength() const { return x * x + y * y; }
    float get_length() const;
    void MakeUnit();
    Vector2 get_unitCopy() const;

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static Vector2 LerpClamped(Vector2 a, Vector2 b, float t);
    // Degrees, 0 to 180; 0 when either vector is (near) zero.
    static float AngleBetween(Vector2 from, Vector2 to);
    static Vector2 ClampLength(Vector2 vector, float limit);
    static Vector2 FromVector3(Vector3 v) { return {v.x, v.y}; }
    static Vector3 ToVector3(Vector2 v) { return {v.x, v.y, 0.0f}; }

    Ref<System::String> ToString() const;

    static Vector2 get_zero();
    static Vector2 get_one();
    static Vector2 get_up();
    static Vector2 get_right();
};
static_assert(sizeof(Vector2) == 8);

struct Vector2::Statics
{
    Vector2 zeroValue, oneValue, upValue, downValue, leftValue, rightValue, plusInfinityValue, minusInfinityValue;
    static void cctor(Statics& statics);
};

inline Vector2 operator+(Vector2 a, Vector2 b) { return Vector2::Add(a, b); }
inline Vector2 operator-(Vector2 a, Vector2 b) { return Vector2::Subtract(a, b); }
inline Vector2 operator-(Vector2 a) { return Vector2::Negate(a); }
inline Vector2 operator*(Vector2 a, float d) { return Vector2::Multiply(a, d); }
inline Vector2 operator*(float d, Vector2 a) { return Vector2::Multiply(d, a); }
inline Vector2 operator/(Vector2 a, float d) { return Vector2::Divide(a, d); }
inline Vector2 operator*(Vector2 a, Vector2 b) { return Vector2::MultiplyComponents(a, b); }
inline Vector2 operator/(Vector2 a, Vector2 b) { return Vector2::DivideComponents(a, b); }
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::Vector2);
