// Axis-aligned box as centre and half size.
#pragma once
#include "engine/core/math/Vector3.h"

class AABB
{
public:
    Vector3f m_Center;
    Vector3f m_Extent;

    AABB() = default;
    AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetExtent() const { return m_Extent; }
    Vector3f& GetCenter() { return m_Center; }
    Vector3f& GetExtent() { return m_Extent; }
    void SetCenterAndExtent(const Vector3f& center, const Vector3f& extent) { m_Center = center; m_Extent = extent; }
    Vector3f CalculateMin() const { return m_Center - m_Extent; }
    Vector3f CalculateMax() const { return m_Center + m_Extent; }

    friend bool operator==(const AABB& a, const AABB& b) { return a.m_Center == b.m_Center && a.m_Extent == b.m_Extent; }

    static const char* GetTypeString() { return "AABB"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Vector nodes of a type tree carry 0x200000.
        transfer.Transfer(m_Center, "m_Center", 0x200000);
        transfer.Transfer(m_Extent, "m_Extent", 0x200000);
    }
};
