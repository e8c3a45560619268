// RederEngine.Rect: a float rectangle kept as its minimum corner and its size; the edges are
// derived and the size may be negative (only OrderMinMax normalises). The minimum edges are
// inside and the maximum edges outside.
#pragma once
#include <cstdint>
#include "api/core/math/Vector2.h"

namespace RederEngine
{
struct Rect
{
    float m_XMin;
    float m_YMin;
    float m_Width;
    float m_Height;

    static ManagedClass* ClassOf() { return Boxed<Rect>::ClassOf(); }

    void ctor(float x, float y, float width, float height) { *this = {x, y, width, height}; }
    void ctor(Vector2 position, Vector2 size) { *this = {position.x, position.y, size.x, size.y}; }
    void ctor(Rect source) { *this = source; }
    static Rect get_zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static Rect FromMinMax(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }

    float get_x() const { return m_XMin; }
    void set_x(float value) { m_XMin = value; }
    float get_y() const { return m_YMin; }
    void set_y(float value) { m_YMin = value; }
    float get_width() const { return m_Width; }
    void set_width(float value) { m_Width = value; }
    float get_height() const { return m_Height; }
    void set_height(float value) { m_Height = value; }
    Vector2 get_position() const { return {m_XMin, m_YMin}; }
    Vector2 get_center() const { return {m_XMin + m_Width * 0.5f, m_YMin + m_Height * 0.5f}; }
    Vector2 get_min() const { return {m_XMin, m_YMin}; }
    Vector2 get_max() const { return {m_XMin + m_Width, m_YMin + m_Height}; }
    Vector2 get_size() const { return {m_Width, m_Height}; }
    float get_minX() const { return m_XMin; }
    float get_minY() const { return m_YMin; }
    float get_maxX() const { return m_Width + m_XMin; }
    float get_maxY() const { return m_Height + m_YMin; }
    // Moving a minimum edge keeps the maximum edge; moving a maximum edge keeps the minimum one.
    void set_minX(float value);
    void set_minY(float value);
    void set_maxX(float value) { m_Width = value - m_XMin; }
    void set_maxY(float value) { m_Height = value - m_YMin; }

    bool Contains(Vector2 point) const;
    bool Contains(Vector3 point) const { return Contains(Vector2{point.x, point.y}); }
    static Rect OrderMinMax(Rect rect);
    // Strict on all four sides: rectangles sharing only an edge do not overlap.
    bool Overlaps(Rect other) const;
    bool Overlaps(Rect other, bool allowInverse) const;

    static bool OperatorEquals(Rect lhs, Rect rhs);
    static bool OperatorNotEquals(Rect lhs, Rect rhs) { return !OperatorEquals(lhs, rhs); }
    int32_t GetHashCode() const;
    bool Equals(Ref<System::Object> other) const;
    bool Equals(Rect other) const;
    Ref<System::String> ToString() const;
};
static_assert(sizeof(Rect) == 16);
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::Rect);
