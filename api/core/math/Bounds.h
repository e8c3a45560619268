// RederEngine.Bounds: an axis-aligned box kept as centre and half-extents; corners and size are
// derived. Negative extents are kept as given.
#pragma once
#include <cstdint>
#include "api/core/math/Vector3.h"

namespace RederEngine
{
struct Bounds
{
    Vector3 m_Center;
    Vector3 m_Extents;

    static ManagedClass* ClassOf() { return Boxed<Bounds>::ClassOf(); }

    void ctor(Vector3 center, Vector3 size);

    Vector3 get_center() const { return m_Center; }
    void set_center(Vector3 value) { m_Center = value; }
    Vector3 get_extents() const { return m_Extents; }
    Vector3 get_size() const { return Vector3::Multiply(m_Extents, 2.0f); }
    void set_size(Vector3 value) { m_Extents = Vector3::Multiply(value, 0.5f); }
    Vector3 get_min() const { return Vector3::Subtract(m_Center, m_Extents); }
    Vector3 get_max() const { return Vector3::Add(m_Center, m_Extents); }
    void SetMinMax(Vector3 min, Vector3 max);
    void Encapsulate(Vector3 point);
    // Boxes that only touch intersect; NaN anywhere makes it false.
    bool Intersects(Bounds other) const;

    int32_t GetHashCode() const;
    bool Equals(Ref<System::Object> other) const;
    bool Equals(Bounds other) const;
    static bool OperatorEquals(Bounds lhs, Bounds rhs);
    static bool OperatorNotEquals(Bounds lhs, Bounds rhs) { return !OperatorEquals(lhs, rhs); }
    Ref<System::String> ToString() const;
};
static_assert(sizeof(Bounds) == 24);
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::Bounds);
