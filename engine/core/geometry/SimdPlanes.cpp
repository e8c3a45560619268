#include "engine/core/geometry/SimdPlanes.h"
#include "engine/core/kernels/SimdFloat4.h"

using namespace simd4;

int PrepareSimdPlanes(const Plane* planes, int count, SimdPlaneGroup* out)
{
    if (count <= 0)
        return 0;
    const int padded = (count + 3) & ~3;
    for (int i = 0; i < padded; ++i)
    {
        const Plane& p = planes[i < count ? i : count - 1];
        SimdPlaneGroup& g = out[i / 4];
        g.nx[i % 4] = p.normal.x;
        g.ny[i % 4] = p.normal.y;
        g.nz[i % 4] = p.normal.z;
        g.d[i % 4] = p.distance;
    }
    return padded;
}

bool IntersectAABBSimdPlanes(const AABB& box, const SimdPlaneGroup* groups, int paddedCount)
{
    const Float4 cx = Splat(box.m_Center.x), cy = Splat(box.m_Center.y), cz = Splat(box.m_Center.z);
    const Float4 ex = Splat(box.m_Extent.x), ey = Splat(box.m_Extent.y), ez = Splat(box.m_Extent.z);
    const Float4 zero = Splat(0.0f);
    for (int g = 0; g < paddedCount / 4; ++g)
    {
        const Float4 nx = Load4(groups[g].nx), ny = Load4(groups[g].ny), nz = Load4(groups[g].nz);
        const Float4 centre = ((nx * cx + ny * cy) + nz * cz) + Load4(groups[g].d);
        const Float4 radius = (Abs(nx) * ex + Abs(ny) * ey) + Abs(nz) * ez;
        if (LessMask(centre + radius, zero) != 0)
            return false;
    }
    return true;
}

bool IntersectSphereSimdPlanes(const Sphere& sphere, const SimdPlaneGroup* groups, int paddedCount)
{
    const Float4 cx = Splat(sphere.center.x), cy = Splat(sphere.center.y), cz = Splat(sphere.center.z);
    const Float4 minusRadius = Splat(-sphere.radius);
    for (int g = 0; g < paddedCount / 4; ++g)
    {
        const Float4 nx = Load4(groups[g].nx), ny = Load4(groups[g].ny), nz = Load4(groups[g].nz);
        const Float4 distance = ((nx * cx + ny * cy) + nz * cz) + Load4(groups[g].d);
        if (LessMask(distance, minusRadius) != 0)
            return false;
    }
    return true;
}

bool IntersectAnyAABBSimd4(const SimdAABBGroup& group, const AABB* boxes, int count)
{
    const Float4 cx = Load4(group.cx), cy = Load4(group.cy), cz = Load4(group.cz);
    const Float4 ex = Load4(group.ex), ey = Load4(group.ey), ez = Load4(group.ez);
    for (int i = 0; i < count; ++i)
    {
        const AABB& b = boxes[i];
        const int overlap = LessEqualMask(Abs(cx - Splat(b.m_Center.x)), ex + Splat(b.m_Extent.x)) &
                            LessEqualMask(Abs(cy - Splat(b.m_Center.y)), ey + Splat(b.m_Extent.y)) &
                            LessEqualMask(Abs(cz - Splat(b.m_Center.z)), ez + Splat(b.m_Extent.z));
        if (overlap != 0)
            return true;
    }
    return false;
}
