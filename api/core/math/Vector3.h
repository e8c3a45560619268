// RederEngine.Vector3: three floats that scripts compute positions, directions and scales with.
// Normalisation gives the zero vector at lengths of 1e-5 and below; == is tolerant (squared
// distance below 9.99999944e-11) while Equals compares exactly, NaN equal to NaN.
//
// There is deliberately no C++ operator==: the runtime's boxed Equals and the collections'
// default comparer use it when present, and they must compare exactly.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedTypes.h"

namespace System { class String; }

namespace RederEngine
{
struct Vector3
{
    static constexpr float kUnitThreshold = 1e-5f;
    static constexpr float kEqualityTolerance = 9.99999944e-11f;

    float x;
    float y;
    float z;

    struct Statics;
    static ManagedClass* ClassOf() { return Boxed<Vector3>::ClassOf(); }

    void ctor(float x, float y, float z);
    void ctor(float x, float y);

    // System.IndexOutOfRangeException outside 0 to 2.
    float GetComponentAt(int32_t index) const;
    void SetComponentAt(int32_t index, float value);
    void Assign(float x, float y, float z);

    static Vector3 Add(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    static Vector3 Subtract(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    static Vector3 Negate(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    static Vector3 Multiply(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
    static Vector3 Multiply(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
    static Vector3 Divide(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
    static Vector3 ScaleComponents(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    void ScaleInPlace(Vector3 scale);

    static bool OperatorEquals(Vector3 a, Vector3 b) { return SquaredLengthOf(Subtract(a, b)) < kEqualityTolerance; }
    static bool OperatorNotEquals(Vector3 a, Vector3 b) { return !OperatorEquals(a, b); }
    bool Equals(Ref<System::Object> other) const;
    bool Equals(Vector3 other) const;
    int32_t GetHashCode() const;

    float get_squaredLength() const { return SquaredLengthOf(*this); }
    float get_length() const { return LengthOf(*this); }
    static float SquaredLengthOf(Vector3 v) { return (v.x * v.x + v.y * v.y) + v.z * v.z; }
    static float LengthOf(Vector3 v);
    void MakeUnit() { *this = UnitOf(*this); }
    static Vector3 UnitOf(Vector3 v);
    Vector3 get_unitCopy() const { return UnitOf(*this); }

    static float Dot(Vector3 a, Vector3 b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
    static Vector3 CrossProduct(Vector3 a, Vector3 b);
    static float DistanceBetween(Vector3 a, Vector3 b);
    static Vector3 LerpClamped(Vector3 a, Vector3 b, float t);
    static Vector3 LerpFree(Vector3 a, Vector3 b, float t);
    // The target exactly once it is within maxStep; a negative maxStep moves away.
    static Vector3 StepTowards(Vector3 current, Vector3 target, float maxStep);
    static Vector3 ComponentMin(Vector3 a, Vector3 b);
    static Vector3 ComponentMax(Vector3 a, Vector3 b);

    Ref<System::String> ToString() const;

    static Vector3 get_zero();
    static Vector3 get_one();
    static Vector3 get_up();
    static Vector3 get_down();
    static Vector3 get_left();
    static Vector3 get_right();
    static Vector3 get_forward();
    static Vector3 get_back();
};
static_assert(sizeof(Vector3) == 12);

struct Vector3::Statics
{
    Vector3 zeroValue, oneValue, upValue, downValue, leftValue, rightValue, forwardValue, backValue;
    Vector3 plusInfinityValue, minusInfinityValue;
    static void cctor(Statics& statics);
};

inline Vector3 operator+(Vector3 a, Vector3 b) { return Vector3::Add(a, b); }
inline Vector3 operator-(Vector3 a, Vector3 b) { return Vector3::Subtract(a, b); }
inline Vector3 operator-(Vector3 a) { return Vector3::Negate(a); }
inline Vector3 operator*(Vector3 a, float d) { return Vector3::Multiply(a, d); }
inline Vector3 operator*(float d, Vector3 a) { return Vector3::Multiply(d, a); }
inline Vector3 operator/(Vector3 a, float d) { return Vector3::Divide(a, d); }
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::Vector3);
