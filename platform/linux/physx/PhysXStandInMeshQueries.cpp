// Queries against cooked meshes, in the mesh's local space. Hulls: the ray clipped by the face
// planes, the closest point of the surface, separating axes against a box. Triangle meshes: the
// closest point of the surface and separating axes against a box, walking the mesh's tree.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include "platform/linux/physx/PhysXStandIn.h"

namespace physx
{
namespace standin
{
namespace
{
PxVec3 ClosestPointOnTriangle(const PxVec3& p, const PxVec3& a, const PxVec3& b, const PxVec3& c)
{
    const PxVec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    const PxVec3 bp = p - b;
    const float d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + ab * (d1 / (d1 - d3));
    const PxVec3 cp = p - c;
    const float d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denominator = 1.0f / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

// The interval of the points' projections on the axis.
void Project(const std::vector<PxVec3>& points, const PxVec3& axis, float& low, float& high)
{
    low = std::numeric_limits<float>::max();
    high = -low;
    for (const PxVec3& p : points)
    {
        const float d = axis.dot(p);
        low = std::min(low, d);
        high = std::max(high, d);
    }
}
} // namespace

namespace
{
// Separating axes between one triangle and a box (the box's axes, the triangle's normal, and
// their edges crossed).
bool TriangleOverlapsBox(const PxVec3& a, const PxVec3& b, const PxVec3& c, const PxVec3& halfExtents, const PxTransform& boxPose)
{
    const PxVec3 corners[3] = {boxPose.transformInv(a), boxPose.transformInv(b), boxPose.transformInv(c)};
    const PxVec3 edges[3] = {corners[1] - corners[0], corners[2] - corners[1], corners[0] - corners[2]};
    std::vector<PxVec3> axes = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, edges[0].cross(edges[1])};
    for (const PxVec3& edge : edges)
        for (const PxVec3& boxAxis : {PxVec3(1, 0, 0), PxVec3(0, 1, 0), PxVec3(0, 0, 1)})
            axes.push_back(edge.cross(boxAxis));
    for (const PxVec3& axis : axes)
    {
        if (axis.magnitudeSquared() < 1e-12f)
            continue;
        float low, high;
        Project({corners[0], corners[1], corners[2]}, axis, low, high);
        const float radius = halfExtents.x * std::fabs(axis.x) + halfExtents.y * std::fabs(axis.y) + halfExtents.z * std::fabs(axis.z);
        if (low > radius || high < -radius)
            return false;
    }
    return true;
}

float SquaredDistanceToNode(const TriangleTree::Node& node, const PxVec3& point)
{
    float sum = 0;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float outside = std::max({node.low[axis] - point[axis], 0.0f, point[axis] - node.high[axis]});
        sum += outside * outside;
    }
    return sum;
}

// Calls visit(triangle) for every triangle in a leaf whose box passes keep(node).
template<typename Keep, typename Visit>
void WalkTree(const CookedTriangleMesh& mesh, Keep keep, Visit visit)
{
    if (mesh.tree.nodes.empty())
        return;
    std::vector<PxU32> stack{0};
    while (!stack.empty())
    {
        const TriangleTree::Node& node = mesh.tree.nodes[stack.back()];
        stack.pop_back();
        if (!keep(node))
            continue;
        if (node.count == 0)
        {
            stack.push_back(node.left);
            stack.push_back(node.left + 1);
            continue;
        }
        for (PxU32 i = node.left; i < node.left + node.count; ++i)
            if (!visit(mesh.tree.order[i]))
                return;
    }
}
} // namespace

bool ClosestPointOnTriangleMesh(const CookedTriangleMesh& mesh, const PxVec3& point, float maxDistance, PxVec3& closest)
{
    float best = maxDistance * maxDistance;
    bool found = false;
    WalkTree(
        mesh, [&](const TriangleTree::Node& node) { return SquaredDistanceToNode(node, point) <= best; },
        [&](PxU32 t) {
            const PxVec3 candidate = ClosestPointOnTriangle(point, mesh.vertices[mesh.indices[t * 3]], mesh.vertices[mesh.indices[t * 3 + 1]],
                                                            mesh.vertices[mesh.indices[t * 3 + 2]]);
            const float d = (candidate - point).magnitudeSquared();
            if (d <= best)
                best = d, closest = candidate, found = true;
            return true;
        });
    return found;
}

bool TriangleMeshOverlapsBox(const CookedTriangleMesh& mesh, const PxVec3& halfExtents, const PxTransform& boxPose)
{
    PxVec3 reach;
    const PxVec3 ax = boxPose.q.rotate({1, 0, 0}), ay = boxPose.q.rotate({0, 1, 0}), az = boxPose.q.rotate({0, 0, 1});
    for (int i = 0; i < 3; ++i)
        reach[i] = std::fabs(ax[i]) * halfExtents.x + std::fabs(ay[i]) * halfExtents.y + std::fabs(az[i]) * halfExtents.z;
    bool overlaps = false;
    WalkTree(
        mesh,
        [&](const TriangleTree::Node& node) {
            for (int axis = 0; axis < 3; ++axis)
                if (node.low[axis] > boxPose.p[axis] + reach[axis] || node.high[axis] < boxPose.p[axis] - reach[axis])
                    return false;
            return true;
        },
        [&](PxU32 t) {
            overlaps = TriangleOverlapsBox(mesh.vertices[mesh.indices[t * 3]], mesh.vertices[mesh.indices[t * 3 + 1]], mesh.vertices[mesh.indices[t * 3 + 2]],
                                           halfExtents, boxPose);
            return !overlaps;
        });
    return overlaps;
}

bool RaycastConvexMesh(const CookedConvexMesh& mesh, const PxVec3& origin, const PxVec3& dir, float maxDist, float& distance, PxVec3& normal)
{
    float enter = 0, leave = maxDist;
    int enterPlane = -1;
    bool inside = true;
    for (size_t i = 0; i < mesh.planes.size(); ++i)
    {
        const CookedConvexMesh::Plane& plane = mesh.planes[i];
        const float height = plane.normal.dot(origin) - plane.offset;
        const float speed = plane.normal.dot(dir);
        inside = inside && height <= 0;
        if (std::fabs(speed) < 1e-12f)
        {
            if (height > 0)
                return false;
            continue;
        }
        const float t = -height / speed;
        if (speed < 0)
        {
            if (t > enter || enterPlane < 0)
            {
                enter = std::max(enter, t);
                enterPlane = static_cast<int>(i);
            }
        }
        else
            leave = std::min(leave, t);
        if (enter > leave)
            return false;
    }
    if (inside || enterPlane < 0 || enter > maxDist)
        return false;
    distance = enter;
    normal = mesh.planes[static_cast<size_t>(enterPlane)].normal;
    return true;
}

bool ClosestPointOnConvexMesh(const CookedConvexMesh& mesh, const PxVec3& point, PxVec3& closest)
{
    bool outside = false;
    for (const CookedConvexMesh::Plane& plane : mesh.planes)
        outside = outside || plane.normal.dot(point) - plane.offset > 0;
    if (!outside)
        return false;
    float best = std::numeric_limits<float>::max();
    for (size_t f = 0; f < mesh.indices.size(); f += 3)
    {
        const PxVec3 candidate = ClosestPointOnTriangle(point, mesh.vertices[mesh.indices[f]], mesh.vertices[mesh.indices[f + 1]], mesh.vertices[mesh.indices[f + 2]]);
        const float d = (candidate - point).magnitudeSquared();
        if (d < best)
            best = d, closest = candidate;
    }
    return true;
}

bool ConvexMeshOverlapsBox(const CookedConvexMesh& mesh, const PxVec3& halfExtents, const PxTransform& boxPose)
{
    const PxVec3 boxAxes[3] = {boxPose.q.rotate({1, 0, 0}), boxPose.q.rotate({0, 1, 0}), boxPose.q.rotate({0, 0, 1})};
    std::vector<PxVec3> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(boxPose.p + boxAxes[0] * ((i & 1) ? halfExtents.x : -halfExtents.x) + boxAxes[1] * ((i & 2) ? halfExtents.y : -halfExtents.y) +
                          boxAxes[2] * ((i & 4) ? halfExtents.z : -halfExtents.z));
    std::vector<PxVec3> axes(boxAxes, boxAxes + 3);
    for (const CookedConvexMesh::Plane& plane : mesh.planes)
        axes.push_back(plane.normal);
    std::set<std::pair<PxU32, PxU32>> edges;
    for (size_t f = 0; f < mesh.indices.size(); f += 3)
        for (int e = 0; e < 3; ++e)
        {
            const PxU32 a = mesh.indices[f + e], b = mesh.indices[f + (e + 1) % 3];
            if (edges.insert({std::min(a, b), std::max(a, b)}).second)
                for (const PxVec3& boxAxis : boxAxes)
                    axes.push_back((mesh.vertices[b] - mesh.vertices[a]).cross(boxAxis));
        }
    for (const PxVec3& axis : axes)
    {
        if (axis.magnitudeSquared() < 1e-12f)
            continue;
        float hullLow, hullHigh, boxLow, boxHigh;
        Project(mesh.vertices, axis, hullLow, hullHigh);
        Project(corners, axis, boxLow, boxHigh);
        if (hullHigh < boxLow || boxHigh < hullLow)
            return false;
    }
    return true;
}
} // namespace standin
} // namespace physx
