#include "api/core/math/Rect.h"

#include "api/core/math/RederString.h"
#include "api/core/math/ValueEquality.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
void Rect::set_minX(float value)
{
    const float max = get_maxX();
    m_XMin = value;
    m_Width = max - value;
}

void Rect::set_minY(float value)
{
    const float max = get_maxY();
    m_YMin = value;
    m_Height = max - value;
}

bool Rect::Contains(Vector2 point) const
{
    return m_XMin <= point.x && point.x < m_XMin + m_Width && m_YMin <= point.y && point.y < m_YMin + m_Height;
}

Rect Rect::OrderMinMax(Rect rect)
{
    const float maxX = rect.m_XMin + rect.m_Width;
    if (rect.m_XMin > maxX)
        rect = {maxX, rect.m_YMin, rect.m_XMin - maxX, rect.m_Height};
    const float maxY = rect.m_YMin + rect.m_Height;
    if (rect.m_YMin > maxY)
        rect = {rect.m_XMin, maxY, rect.m_Width, rect.m_YMin - maxY};
    return rect;
}

bool Rect::Overlaps(Rect other) const
{
    return other.get_maxX() > m_XMin && other.m_XMin < get_maxX() && other.get_maxY() > m_YMin && other.m_YMin < get_maxY();
}

bool Rect::Overlaps(Rect other, bool allowInverse) const
{
    if (!allowInverse)
        return Overlaps(other);
    return OrderMinMax(*this).Overlaps(OrderMinMax(other));
}

bool Rect::OperatorEquals(Rect lhs, Rect rhs)
{
    return lhs.m_XMin == rhs.m_XMin && lhs.m_YMin == rhs.m_YMin && lhs.m_Width == rhs.m_Width && lhs.m_Height == rhs.m_Height;
}

int32_t Rect::GetHashCode() const
{
    // Width comes second and y third, not in field order.
    return CombineHashes(FloatHash(m_XMin), FloatHash(m_Width), FloatHash(m_YMin), FloatHash(m_Height));
}

bool Rect::Equals(Ref<System::Object> other) const
{
    if (other.Get() == nullptr || other->GetManagedClass() != ClassOf())
        return false;
    return Equals(Unbox<Rect>(other));
}

bool Rect::Equals(Rect other) const
{
    return FloatEquals(m_XMin, other.m_XMin) && FloatEquals(m_YMin, other.m_YMin) && FloatEquals(m_Width, other.m_Width) && FloatEquals(m_Height, other.m_Height);
}

Ref<System::String> Rect::ToString() const
{
    return RederString::Format("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", {Box(m_XMin), Box(m_YMin), Box(m_Width), Box(m_Height)});
}
} // namespace RederEngine

using RederEngine::Rect;
using RederEngine::Vector2;
using RederEngine::Vector3;
REDER_VALUE_TYPE_BEGIN(Rect, "RederEngine", "Rect")
    d.PointerFree();
    REDER_FIELD(m_XMin);
    REDER_FIELD(m_YMin);
    REDER_FIELD(m_Width);
    REDER_FIELD(m_Height);
    REDER_CONSTRUCTOR(void(float, float, float, float));
    REDER_CONSTRUCTOR(void(Vector2, Vector2));
    REDER_CONSTRUCTOR(void(Rect));
    REDER_METHOD(get_zero);
    REDER_METHOD(FromMinMax);
    REDER_METHOD(get_x);
    REDER_METHOD(set_x);
    REDER_METHOD(get_y);
    REDER_METHOD(set_y);
    REDER_METHOD(get_width);
    REDER_METHOD(set_width);
    REDER_METHOD(get_height);
    REDER_METHOD(set_height);
    REDER_METHOD(get_position);
    REDER_METHOD(get_center);
    REDER_METHOD(get_min);
    REDER_METHOD(get_max);
    REDER_METHOD(get_size);
    REDER_METHOD(get_minX);
    REDER_METHOD(get_minY);
    REDER_METHOD(get_maxX);
    REDER_METHOD(get_maxY);
    REDER_METHOD(set_minX);
    REDER_METHOD(set_minY);
    REDER_METHOD(set_maxX);
    REDER_METHOD(set_maxY);
    REDER_METHOD_SIGNATURE(Contains, bool(Vector2) const);
    REDER_METHOD_SIGNATURE(Contains, bool(Vector3) const);
    REDER_METHOD(OrderMinMax);
    REDER_METHOD_SIGNATURE(Overlaps, bool(Rect) const);
    REDER_METHOD_SIGNATURE(Overlaps, bool(Rect, bool) const);
    REDER_METHOD(OperatorEquals);
    REDER_METHOD(OperatorNotEquals);
    REDER_METHOD(GetHashCode);
    REDER_METHOD_SIGNATURE(Equals, bool(Ref<System::Object>) const);
    REDER_METHOD_SIGNATURE(Equals, bool(Rect) const);
    REDER_METHOD(ToString);
REDER_VALUE_TYPE_END()
