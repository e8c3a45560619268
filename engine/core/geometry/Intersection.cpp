#include "engine/core/geometry/Intersection.h"
#include <algorithm>
#include <cmath>
#include "engine/core/geometry/AABBUtility.h"
#include "engine/core/math/Matrix4x4.h"

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(b.m_Center[i] - a.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(b.m_Center[i] - a.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (a.m_Min[i] > b.m_Max[i] || a.m_Max[i] < b.m_Min[i])
            return false;
    return true;
}

bool IntersectionMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out)
{
    if (!IntersectMinMaxAABB(a, b))
        return false;
    out = MinMaxAABB(Max(a.m_Min, b.m_Min), Min(a.m_Max, b.m_Max));
    return true;
}

bool IntersectSphereAABB(const Sphere& sphere, const AABB& box)
{
    return sphere.radius * sphere.radius > CalculateSqrDistance(sphere.center, box);
}

bool IntersectSphereTransformedAABB(const AABB& box, const Matrix4x4f& m, int flags, const Sphere& sphere)
{
    const float r = sphere.radius;
    if ((flags & kTransformNonUniformScale) == 0)
    {
        // Take the sphere into the box's space: the matrix is a rotation times a uniform scale 1/k.
        const float k = flags != 0 ? 1.0f / Magnitude(m.GetAxisX()) : 1.0f;
        const Vector3f offset = sphere.center - m.GetPosition();
        const Vector3f local(k * k * Dot(m.GetAxisX(), offset), k * k * Dot(m.GetAxisY(), offset), k * k * Dot(m.GetAxisZ(), offset));
        const float localRadius = k * r;
        return localRadius * localRadius > CalculateSqrDistance(local, box);
    }

    const Vector3f offset = sphere.center - m.MultiplyPoint3(box.m_Center);
    if (SqrMagnitude(offset) < r * r)
        return true;
    Vector3f axes[3] = {m.GetAxisX(), m.GetAxisY(), m.GetAxisZ()};
    float lengths[3];
    for (int j = 0; j < 3; ++j)
    {
        lengths[j] = Magnitude(axes[j]);
        if (lengths[j] > 0.0f)
            axes[j] = axes[j] / lengths[j];
    }
    const float skew = std::max({std::fabs(Dot(axes[0], axes[1])), std::fabs(Dot(axes[1], axes[2])), std::fabs(Dot(axes[2], axes[0]))});
    const bool skewed = skew > 1e-4f;

    Vector3f normals[3] = {axes[0], axes[1], axes[2]};
    if (skewed)
    {
        // The face normals of a skewed box: columns of the transposed inverse of the basis.
        Matrix4x4f basis, inverse;
        basis.SetBasis(axes[0], axes[1], axes[2]);
        Matrix4x4f::InvertAffine(basis, inverse);
        inverse.Transpose();
        normals[0] = NormalizeSafe(inverse.GetAxisX());
        normals[1] = NormalizeSafe(inverse.GetAxisY());
        normals[2] = NormalizeSafe(inverse.GetAxisZ());
    }
    const Vector3f columns[3] = {m.GetAxisX(), m.GetAxisY(), m.GetAxisZ()};
    float sum = 0.0f, largest = 0.0f;
    for (int j = 0; j < 3; ++j)
    {
        const float half = skewed ? box.m_Extent[j] * Dot(columns[j], normals[j]) : box.m_Extent[j] * lengths[j];
        const float outside = std::max(std::fabs(Dot(offset, normals[j])) - std::fabs(half), 0.0f);
        sum += outside * outside;
        largest = std::max(largest, outside);
    }
    return skewed ? largest < r : sum < r * r;
}

bool IsCapsuleInsideSphere(const Capsule& capsule, const Sphere& sphere)
{
    const float room = sphere.radius - capsule.radius;
    if (!(capsule.radius < sphere.radius))
        return false;
    return SqrMagnitude(capsule.start - sphere.center) < room * room && SqrMagnitude(capsule.end - sphere.center) < room * room;
}

namespace
{
// n·c + d + |nx|·ex + |ny|·ey + |nz|·ez: negative when the box lies wholly behind the plane.
float BoxPlaneDistance(const AABB& box, const Plane& p)
{
    const Vector3f& n = p.normal;
    return Dot(n, box.m_Center) + p.distance + std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y + std::fabs(n.z) * box.m_Extent.z;
}
}

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
        if (BoxPlaneDistance(box, planes[i]) < 0.0f)
            return false;
    return true;
}

bool IntersectAABBFrustumFull(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlanes(box, planes, 6);
}

bool IntersectAABBPlaneMask(const AABB& box, const Plane* planes, uint32_t mask)
{
    for (int i = 0; i < 32 && (uint64_t(1) << i) <= mask; ++i)
        if ((mask & (1u << i)) != 0 && BoxPlaneDistance(box, planes[i]) < 0.0f)
            return false;
    return true;
}

bool IntersectAABBPlaneCount(const Plane* planes, int count, const AABB& box)
{
    const uint32_t mask = count <= 0 ? 0u : count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1;
    return IntersectAABBPlaneMask(box, planes, mask);
}

float DistanceOutsidePlanes(const Vector3f& p, const Plane* planes, int count)
{
    bool outside = false;
    float largest = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float v = planes[i].GetDistanceToPoint(p);
        if (v < 0.0f && (!outside || v > largest))
        {
            largest = v;
            outside = true;
        }
    }
    return outside ? -largest : 0.0f;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& outT)
{
    const float facing = Dot(plane.normal, ray.direction);
    if (std::fabs(facing) <= 1e-6f)
    {
        outT = 0.0f;
        return false;
    }
    outT = (-Dot(plane.normal, ray.origin) - plane.distance) / facing;
    return outT > 0.0f;
}

bool IntersectRayPlaneFrontFacing(const Ray& ray, const Plane& plane, float& outT)
{
    if (Dot(plane.normal, ray.direction) > 0.0f)
    {
        outT = 0.0f;
        return false;
    }
    return IntersectRayPlane(ray, plane, outT);
}

float RaycastPlanes(const Ray& ray, const Plane* planes, int count, int& outIndex)
{
    float best = -1.0f;
    outIndex = -1;
    for (int i = 0; i < count; ++i)
    {
        float t;
        if (IntersectRayPlaneFrontFacing(ray, planes[i], t) && (outIndex < 0 || t < best))
        {
            best = t;
            outIndex = i;
        }
    }
    return best;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& outPoint)
{
    const Vector3f ab = b - a;
    const float m = Dot(ab, plane.normal);
    if (std::fabs(m) <= 1e-6f)
        return false;
    const float t = (-Dot(plane.normal, a) - plane.distance) / m;
    if (!(t >= 0.0f && t <= 1.0f))
        return false;
    outPoint = a + ab * t;
    return true;
}

bool IntersectSegmentLine2D(const Vector2f& a, const Vector2f& b, const Vector2f& c, const Vector2f& d, Vector2f& outPoint)
{
    const Vector2f r = b - a, s = d - c;
    const float den = r.x * s.y - r.y * s.x;
    if (std::fabs(den) <= 1e-6f)
        return false;
    const float t = ((c.x - a.x) * s.y - s.x * (c.y - a.y)) / den;
    if (!(t >= -1e-5f && t <= 1.00001f))
        return false;
    outPoint = a + r * t;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& v0, const Vector3f& v1, const Vector3f& v2, float& outT)
{
    const Vector3f e1 = v1 - v0, e2 = v2 - v0;
    const Vector3f p = Cross(ray.direction, e2);
    const float det = Dot(e1, p);
    if (std::fabs(det) < 1e-6f)
        return false;
    const Vector3f s = ray.origin - v0;
    const float u = Dot(s, p) / det;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(s, e1);
    const float v = Dot(ray.direction, q) / det;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float t = Dot(e2, q) / det;
    if (t < 0.0f)
        return false;
    outT = t;
    return true;
}

float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5f * Magnitude(Cross(b - a, c - a));
}
