// Axis-aligned box as its minimum and maximum corners. The default box is empty: minimum
// +infinity, maximum -infinity, so that the first Encapsulate sets both.
#pragma once
#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector3.h"

struct MinMaxAABB
{
    Vector3f m_Min = Vector3f::infinity;
    Vector3f m_Max = -Vector3f::infinity;

    MinMaxAABB() = default;
    MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}
    explicit MinMaxAABB(const AABB& box) : m_Min(box.CalculateMin()), m_Max(box.CalculateMax()) {}

    // A NaN component of p widens nothing.
    void Encapsulate(const Vector3f& p)
    {
        m_Min = Min(p, m_Min);
        m_Max = Max(p, m_Max);
    }
    bool IsEmpty() const { return !(m_Min.x <= m_Max.x && m_Min.y <= m_Max.y && m_Min.z <= m_Max.z); }
    AABB ToAABB() const { return AABB((m_Min + m_Max) * 0.5f, (m_Max - m_Min) * 0.5f); }

    friend bool operator==(const MinMaxAABB& a, const MinMaxAABB& b) { return a.m_Min == b.m_Min && a.m_Max == b.m_Max; }
};
