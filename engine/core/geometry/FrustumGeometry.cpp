#include "engine/core/geometry/FrustumGeometry.h"
#include <cmath>
#include "engine/core/geometry/Intersection.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector4.h"

namespace
{
const float kCornerCoordinates[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
const int kFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};

Vector4f Lerp4(const Vector4f& a, const Vector4f& b, float t)
{
    return a + (b - a) * t;
}

// Keeps the part of the polygon where side(v) >= 0, inserting the crossing of each edge whose
// end values have strictly opposite signs.
template<class Side>
void ClipHomogeneous(const dynamic_array<Vector4f>& in, dynamic_array<Vector4f>& out, Side side)
{
    out.clear();
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vector4f& v0 = in[i];
        const Vector4f& v1 = in[(i + 1) % n];
        const float s0 = side(v0), s1 = side(v1);
        if (s0 >= 0.0f)
            out.push_back(v0);
        if (s0 * s1 < 0.0f)
            out.push_back(Lerp4(v0, v1, s0 / (s0 - s1)));
    }
}

// The point where the ray from origin along dir leaves the box, slabs tested in the order z, y, x.
bool RayExitPoint(const Vector3f& origin, const Vector3f& dir, const MinMaxAABB& box, Vector3f& exit)
{
    float tNear = 0.0f, tFar = 1e30f;
    for (int axis = 2; axis >= 0; --axis)
    {
        if (std::fabs(dir[axis]) <= 1e-10f)
        {
            if (origin[axis] < box.m_Min[axis] || origin[axis] > box.m_Max[axis])
                return false;
            continue;
        }
        float t1 = (box.m_Min[axis] - origin[axis]) / dir[axis];
        float t2 = (box.m_Max[axis] - origin[axis]) / dir[axis];
        if (t1 > t2)
            std::swap(t1, t2);
        if (t1 > tNear)
            tNear = t1;
        if (t2 < tFar)
            tFar = t2;
        if (tNear > tFar)
            return false;
    }
    exit = origin + dir * tFar;
    return true;
}
}

void CalculateFrustumCorners(const Matrix4x4f& m, Vector3f corners[8])
{
    for (int i = 0; i < 8; ++i)
    {
        const float* c = kCornerCoordinates[i];
        const Vector4f p = m.MultiplyVector4(Vector4f(c[0], c[1], c[2], 1.0f));
        corners[i] = std::fabs(p.w) > 1e-7f ? Vector3f(p.x / p.w, p.y / p.w, p.z / p.w) : Vector3f::zero;
    }
}

void GetFrustumSlice(const Vector3f corners[8], float a, float b, Vector3f slice[8])
{
    Vector3f result[8]; // slice may be corners
    for (int i = 0; i < 4; ++i)
    {
        result[i] = corners[i + 4] * a + corners[i] * (1.0f - a);
        result[i + 4] = corners[i + 4] * b + corners[i] * (1.0f - b);
    }
    for (int i = 0; i < 8; ++i)
        slice[i] = result[i];
}

MinMaxAABB CalculateClipSpaceBounds(const Vector3f* points, const uint8_t* counts, int polygonCount, const Matrix4x4f& m)
{
    MinMaxAABB bounds;
    dynamic_array<Vector4f> polygon(kMemTempAlloc), inFront(kMemTempAlloc), visible(kMemTempAlloc);
    const Vector3f* next = points;
    for (int p = 0; p < polygonCount; ++p)
    {
        polygon.clear();
        for (int i = 0; i < counts[p]; ++i)
            polygon.push_back(m.MultiplyVector4(Vector4f(next[i], 1.0f)));
        next += counts[p];
        ClipHomogeneous(polygon, inFront, [](const Vector4f& v) { return v.w; });
        ClipHomogeneous(inFront, visible, [](const Vector4f& v) { return v.z + v.w; });
        for (const Vector4f& v : visible)
            bounds.Encapsulate(Vector3f(v.x / v.w, v.y / v.w, v.z / v.w));
    }
    const Vector3f& lo = bounds.m_Min;
    const Vector3f& hi = bounds.m_Max;
    if (lo.x > 1 || lo.y > 1 || lo.z > 1 || hi.x < -1 || hi.y < -1 || hi.z < -1)
        return MinMaxAABB();
    bounds.m_Min = Max(bounds.m_Min, Vector3f(-1, -1, -1));
    bounds.m_Max = Min(bounds.m_Max, Vector3f(1, 1, 1));
    return bounds;
}

bool ClipConvexPolygonByPlane(const Vector3f* vertices, int count, const Plane& plane, dynamic_array<Vector3f>& out, dynamic_array<Vector3f>& cap)
{
    out.clear();
    if (count <= 2)
        return false;
    for (int k = 0; k < count; ++k)
    {
        const Vector3f& a = vertices[k];
        const Vector3f& b = vertices[(k + 1) % count];
        const bool aInside = plane.GetDistanceToPoint(a) >= 0.0f;
        const bool bInside = plane.GetDistanceToPoint(b) >= 0.0f;
        if (aInside && bInside)
        {
            out.push_back(b);
            continue;
        }
        if (aInside == bInside)
            continue;
        Vector3f crossing;
        if (!IntersectSegmentPlane(a, b, plane, crossing))
            continue;
        out.push_back(crossing);
        cap.push_back(crossing);
        if (bInside)
            out.push_back(b);
    }
    return !out.empty();
}

void CalculateFrustumBoxHullPoints(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box, dynamic_array<Vector3f>& outPoints)
{
    const Plane boxPlanes[6] = {
        Plane(Vector3f(0, 1, 0), -box.m_Min.y), Plane(Vector3f(0, -1, 0), box.m_Max.y), Plane(Vector3f(1, 0, 0), -box.m_Min.x),
        Plane(Vector3f(-1, 0, 0), box.m_Max.x), Plane(Vector3f(0, 0, 1), -box.m_Min.z), Plane(Vector3f(0, 0, -1), box.m_Max.z),
    };
    dynamic_array<dynamic_array<Vector3f>> faces(kMemTempAlloc), clipped(kMemTempAlloc);
    for (const int* face : kFaces)
    {
        dynamic_array<Vector3f>& f = faces.emplace_back(kMemTempAlloc);
        for (int k = 0; k < 4; ++k)
            f.push_back(corners[face[k]]);
    }
    dynamic_array<Vector3f> cap(kMemTempAlloc), result(kMemTempAlloc);
    for (int p = 0; p < 6; ++p)
    {
        clipped.clear();
        cap.clear();
        for (const dynamic_array<Vector3f>& f : faces)
            if (ClipConvexPolygonByPlane(f.data(), int(f.size()), boxPlanes[p], result, cap))
                clipped.push_back(result);
        if (clipped.empty())
            return;
        if (p < 5 && !cap.empty())
            clipped.push_back(cap);
        faces.swap(clipped);
    }

    size_t vertexCount = 0;
    for (const dynamic_array<Vector3f>& f : faces)
        vertexCount += f.size();
    outPoints.reserve(outPoints.size() + 2 * vertexCount);
    const Vector3f back = -direction;
    for (const dynamic_array<Vector3f>& f : faces)
        for (const Vector3f& v : f)
        {
            outPoints.push_back(v);
            Vector3f exit;
            if (RayExitPoint(v, back, box, exit))
                outPoints.push_back(exit);
        }
}

void CalculateFrustumBoundingSphere(const Vector3f c[8], Vector3f& outCenter, float& outRadius)
{
    Vector3f centre = (c[5] + c[7]) * 0.5f;
    float r2 = SqrMagnitude(c[5] - centre);
    if (SqrMagnitude(c[0] - centre) <= r2 && SqrMagnitude(c[3] - centre) <= r2)
    {
        outCenter = centre;
        outRadius = std::sqrt(r2);
        return;
    }
    centre = (c[0] + c[3]) * 0.5f;
    r2 = SqrMagnitude(c[0] - centre);
    if (SqrMagnitude(c[5] - centre) <= r2 && SqrMagnitude(c[7] - centre) <= r2)
    {
        outCenter = centre;
        outRadius = std::sqrt(r2);
        return;
    }
    const Vector3f points[4] = {c[0], c[3], c[5], c[7]};
    CalculateCircumsphere(points, outCenter, outRadius);
}

void CalculateCircumsphere(const Vector3f p[4], Vector3f& outCenter, float& outRadius)
{
    // Rows are the points; the columns of each determinant are the listed terms.
    auto det = [&p](auto column) {
        Matrix4x4f m;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                m.Get(i, j) = column(p[i], j);
        return double(m.GetDeterminant());
    };
    auto sq = [](const Vector3f& v) { return SqrMagnitude(v); };
    const double a = det([](const Vector3f& v, int j) { return j < 3 ? v[j] : 1.0f; });
    const double dx = det([&](const Vector3f& v, int j) { return j == 0 ? sq(v) : j < 3 ? v[j] : 1.0f; });
    const double dy = det([&](const Vector3f& v, int j) { return j == 1 ? sq(v) : j < 3 ? v[j] : 1.0f; });
    const double dz = det([&](const Vector3f& v, int j) { return j == 2 ? sq(v) : j < 3 ? v[j] : 1.0f; });
    const double c = det([&](const Vector3f& v, int j) { return j == 0 ? sq(v) : v[j - 1]; });
    const double cx = dx * 0.5 / a, cy = dy * 0.5 / a, cz = dz * 0.5 / a;
    outCenter = Vector3f(float(cx), float(cy), float(cz));
    outRadius = float(std::sqrt(cx * cx + cy * cy + cz * cz - c / a));
}

void CalculateSpotLightPyramid(const Matrix4x4f& m, float a, float c, Vector3f points[5])
{
    const float h = a / c;
    points[0] = m.MultiplyPoint3(Vector3f(0, 0, 0));
    points[1] = m.MultiplyPoint3(Vector3f(-h, -h, a));
    points[2] = m.MultiplyPoint3(Vector3f(h, -h, a));
    points[3] = m.MultiplyPoint3(Vector3f(h, h, a));
    points[4] = m.MultiplyPoint3(Vector3f(-h, h, a));
}
