#include "engine/core/geometry/AABBUtility.h"
#include <cmath>
#include "engine/core/math/Matrix3x3.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Rotation.h"

namespace
{
// extent'_i = Σ_j |m_ij · e_j| over a 3x3 part given as element accessor.
template<class M>
Vector3f RotatedExtent(const M& m, const Vector3f& e)
{
    Vector3f r;
    for (int i = 0; i < 3; ++i)
        r[i] = std::fabs(m.Get(i, 0) * e.x) + std::fabs(m.Get(i, 1) * e.y) + std::fabs(m.Get(i, 2) * e.z);
    return r;
}

MinMaxAABB BoxOfTransformedCorners(const Vector3f corners[8], const Matrix4x4f& m)
{
    MinMaxAABB result;
    for (int k = 0; k < 8; ++k)
        result.Encapsulate(m.MultiplyPoint3(corners[k]));
    return result;
}
}

float CalculateSqrDistance(const Vector3f& p, const AABB& box)
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float outside = std::fabs(p[i] - box.m_Center[i]) - box.m_Extent[i];
        if (outside > 0.0f)
            sum += outside * outside;
    }
    return sum;
}

Vector3f CalculateClosestPoint(const Vector3f& p, const AABB& box, float& outSqrDistance)
{
    const Vector3f min = box.CalculateMin(), max = box.CalculateMax();
    Vector3f closest = p;
    outSqrDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        if (p[i] < min[i])
            closest[i] = min[i];
        else if (p[i] > max[i])
            closest[i] = max[i];
        const float d = p[i] - closest[i];
        outSqrDistance += d * d;
    }
    return closest;
}

void GetAABBCorners(const AABB& box, Vector3f corners[8])
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    for (int k = 0; k < 8; ++k)
        corners[k] = Vector3f(c.x + ((k & 1) ? e.x : -e.x), c.y + ((k & 2) ? e.y : -e.y), c.z + ((k & 4) ? e.z : -e.z));
}

AABB TransformAABB(const AABB& box, const Matrix4x4f& m)
{
    return AABB(m.MultiplyPoint3(box.m_Center), RotatedExtent(m, box.m_Extent));
}

AABB TransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix3x3f r;
    QuaternionToMatrix(rotation, r);
    return AABB(r.MultiplyVector3(box.m_Center) + position, RotatedExtent(r, box.m_Extent));
}

AABB InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix3x3f r;
    QuaternionToMatrix(Conjugate(rotation), r);
    return AABB(r.MultiplyVector3(box.m_Center - position), RotatedExtent(r, box.m_Extent));
}

AABB TransformAABBSlow(const AABB& box, const Matrix4x4f& m)
{
    Vector3f corners[8];
    GetAABBCorners(box, corners);
    return BoxOfTransformedCorners(corners, m).ToAABB();
}

MinMaxAABB TransformMinMaxAABB(const MinMaxAABB& box, const Matrix4x4f& m)
{
    Vector3f corners[8];
    for (int k = 0; k < 8; ++k)
        corners[k] = Vector3f((k & 1) ? box.m_Max.x : box.m_Min.x, (k & 2) ? box.m_Max.y : box.m_Min.y, (k & 4) ? box.m_Max.z : box.m_Min.z);
    return BoxOfTransformedCorners(corners, m);
}

bool IsContainedInAABB(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.CalculateMin(), innerMax = inner.CalculateMax();
    const Vector3f outerMin = outer.CalculateMin(), outerMax = outer.CalculateMax();
    return innerMin.x >= outerMin.x && innerMin.y >= outerMin.y && innerMin.z >= outerMin.z && innerMax.x <= outerMax.x &&
           innerMax.y <= outerMax.y && innerMax.z <= outerMax.z;
}
