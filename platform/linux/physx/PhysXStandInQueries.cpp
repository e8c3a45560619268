// Scene queries of the stand-in: rays, sphere sweeps and overlaps against every scene-query box,
// sphere, convex and triangle-mesh shape, in the order the shapes were added, through the
// caller's filter callback.
#include <algorithm>
#include <cmath>
#include <limits>
#include "platform/linux/physx/PhysXStandIn.h"

namespace physx
{
namespace
{
struct Solid
{
    PxGeometryType::Enum type;
    PxVec3 halfExtents;
    float radius;
};

bool SolidOf(const PxGeometry& geometry, Solid& out)
{
    out.type = geometry.getType();
    if (out.type == PxGeometryType::eSPHERE)
    {
        out.radius = static_cast<const PxSphereGeometry&>(geometry).radius;
        return true;
    }
    if (out.type == PxGeometryType::eBOX)
    {
        out.halfExtents = static_cast<const PxBoxGeometry&>(geometry).halfExtents;
        return true;
    }
    return false;
}

// The ray against a box grown by `grow` on every side, in the box's frame; t 0 when it starts inside.
bool RayBox(const PxVec3& origin, const PxVec3& dir, const PxVec3& halfExtents, float grow, const PxTransform& pose, float maxDist, float& t, PxVec3& normal)
{
    const PxVec3 o = pose.transformInv(origin), d = pose.q.rotateInv(dir);
    float enter = -std::numeric_limits<float>::infinity(), leave = std::numeric_limits<float>::infinity();
    int axis = -1;
    bool inside = true;
    for (int i = 0; i < 3; ++i)
    {
        const float h = halfExtents[i] + grow;
        inside = inside && std::fabs(o[i]) <= h;
        if (std::fabs(d[i]) < 1e-12f)
        {
            if (std::fabs(o[i]) > h)
                return false;
            continue;
        }
        float t0 = (-h - o[i]) / d[i], t1 = (h - o[i]) / d[i];
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > enter)
        {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
    }
    if (inside)
    {
        t = 0;
        normal = -dir;
        return true;
    }
    if (axis < 0 || enter > leave || enter < 0 || enter > maxDist)
        return false;
    t = enter;
    PxVec3 local;
    local[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    normal = pose.q.rotate(local);
    return true;
}

bool RaySphere(const PxVec3& origin, const PxVec3& dir, const PxVec3& center, float radius, float maxDist, float& t, PxVec3& normal)
{
    const PxVec3 m = origin - center;
    const float c = m.magnitudeSquared() - radius * radius;
    if (c <= 0)
    {
        t = 0;
        normal = -dir;
        return true;
    }
    const float b = m.dot(dir);
    const float disc = b * b - c;
    if (b > 0 || disc < 0)
        return false;
    t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDist)
        return false;
    normal = (origin + dir * t - center).getNormalized();
    return true;
}

PxVec3 ClosestPointOnBox(const PxVec3& point, const PxVec3& halfExtents, const PxTransform& pose)
{
    PxVec3 local = pose.transformInv(point);
    for (int i = 0; i < 3; ++i)
        local[i] = std::clamp(local[i], -halfExtents[i], halfExtents[i]);
    return pose.transform(local);
}

// How deep a sphere overlapping the box reaches in, and the world direction that takes it out:
// from the nearest surface point when the centre is outside, else through the nearest face.
float BoxPenetration(const PxVec3& center, float radius, const PxVec3& halfExtents, const PxTransform& pose, PxVec3& outNormal)
{
    const PxVec3 closest = ClosestPointOnBox(center, halfExtents, pose);
    const PxVec3 outside = center - closest;
    const float gap = outside.magnitude();
    if (gap > 1e-6f)
    {
        outNormal = outside * (1.0f / gap);
        return radius - gap;
    }
    const PxVec3 local = pose.transformInv(center);
    int axis = 0;
    float least = halfExtents[0] - std::fabs(local[0]);
    for (int i = 1; i < 3; ++i)
        if (halfExtents[i] - std::fabs(local[i]) < least)
            least = halfExtents[i] - std::fabs(local[i]), axis = i;
    PxVec3 direction(0, 0, 0);
    direction[axis] = local[axis] < 0 ? -1.0f : 1.0f;
    outNormal = pose.q.rotate(direction);
    return radius + least;
}

// Separating axes of two boxes: the six face normals and their nine cross products.
bool BoxesOverlap(const PxVec3& ha, const PxTransform& pa, const PxVec3& hb, const PxTransform& pb)
{
    const PxVec3 axesA[3] = {pa.q.rotate({1, 0, 0}), pa.q.rotate({0, 1, 0}), pa.q.rotate({0, 0, 1})};
    const PxVec3 axesB[3] = {pb.q.rotate({1, 0, 0}), pb.q.rotate({0, 1, 0}), pb.q.rotate({0, 0, 1})};
    const PxVec3 between = pb.p - pa.p;
    auto separates = [&](const PxVec3& axis) {
        if (axis.magnitudeSquared() < 1e-12f)
            return false;
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i)
        {
            ra += std::fabs(axesA[i].dot(axis)) * ha[i];
            rb += std::fabs(axesB[i].dot(axis)) * hb[i];
        }
        return std::fabs(between.dot(axis)) > ra + rb;
    };
    for (int i = 0; i < 3; ++i)
        if (separates(axesA[i]) || separates(axesB[i]))
            return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separates(axesA[i].cross(axesB[j])))
                return false;
    return true;
}

template <typename Hit>
class TouchSink
{
public:
    explicit TouchSink(PxHitCallback<Hit>& callback) : m_Callback(callback) { m_Callback.nbTouches = 0; }
    // False when the callback wants no more.
    bool Add(const Hit& hit)
    {
        if (m_Callback.maxNbTouches == 0 || m_Callback.touches == nullptr)
            return true;
        m_Callback.touches[m_Callback.nbTouches++] = hit;
        m_Delivered = true;
        if (m_Callback.nbTouches < m_Callback.maxNbTouches)
            return true;
        return Flush();
    }
    bool Flush()
    {
        if (m_Callback.nbTouches == 0)
            return true;
        const bool more = m_Callback.processTouches(m_Callback.touches, m_Callback.nbTouches);
        m_Callback.nbTouches = 0;
        return more;
    }
    bool Delivered() const { return m_Delivered; }

private:
    PxHitCallback<Hit>& m_Callback;
    bool m_Delivered = false;
};

// Runs the filter and the hit test for each shape; `test` fills the hit and answers whether there is one.
template <typename Hit, typename Test>
bool RunQuery(const std::vector<standin::ShapeImpl*>& shapes, PxHitCallback<Hit>& callback, const PxQueryFilterData& filterData,
              PxQueryFilterCallback* filterCall, Test test)
{
    callback.hasBlock = false;
    TouchSink<Hit> sink(callback);
    for (standin::ShapeImpl* shape : shapes)
    {
        if (!shape->flags.isSet(PxShapeFlag::eSCENE_QUERY_SHAPE) || shape->actor == nullptr)
            continue;
        const bool isDynamic = shape->actor->dynamic;
        if (!(filterData.flags & (isDynamic ? PxQueryFlag::eDYNAMIC : PxQueryFlag::eSTATIC)))
            continue;
        PxQueryHitType::Enum type = PxQueryHitType::eBLOCK;
        if ((filterData.flags & PxQueryFlag::ePREFILTER) && filterCall != nullptr)
        {
            PxU16 flags = filterData.flags;
            type = filterCall->preFilter(filterData.data, shape, shape->actor->self, flags);
            if (type == PxQueryHitType::eNONE)
                continue;
        }
        Hit hit;
        hit.actor = shape->actor->self;
        hit.shape = shape;
        if (!test(*shape, hit))
            continue;
        if ((filterData.flags & PxQueryFlag::ePOSTFILTER) && filterCall != nullptr)
        {
            type = filterCall->postFilter(filterData.data, hit);
            if (type == PxQueryHitType::eNONE)
                continue;
        }
        if (type == PxQueryHitType::eBLOCK)
        {
            if constexpr (std::is_base_of_v<PxLocationHit, Hit>)
            {
                if (!callback.hasBlock || hit.distance < callback.block.distance)
                    callback.block = hit;
            }
            else
                callback.block = hit;
            callback.hasBlock = true;
            if (filterData.flags & PxQueryFlag::eANY_HIT)
                break;
        }
        else if (!sink.Add(hit))
            return true;
    }
    sink.Flush();
    callback.finalizeQuery();
    return callback.hasBlock || sink.Delivered();
}
} // namespace

namespace
{
// The nearest triangle the ray crosses (either side), in the mesh's local space.
bool RayTriangleMesh(const PxVec3& origin, const PxVec3& dir, const PxTriangleMesh& mesh, const PxTransform& pose, float maxDist, PxRaycastHit& out)
{
    const PxVec3 localDir = pose.q.rotateInv(dir);
    const auto& cooked = static_cast<const standin::CookedTriangleMesh&>(mesh);
    PxU32 t = 0;
    const bool found = standin::RaycastTriangleMesh(cooked, pose.transformInv(origin), localDir, maxDist, t, out.distance, out.u, out.v);
    if (found)
    {
        const PxVec3* points = cooked.vertices.data();
        const PxU32* indices = cooked.indices.data();
        const PxVec3& a = points[indices[t * 3]];
        PxVec3 normal = (points[indices[t * 3 + 1]] - a).cross(points[indices[t * 3 + 2]] - a).getNormalized();
        if (normal.dot(localDir) > 0)
            normal = -normal;
        out.normal = pose.q.rotate(normal);
        out.faceIndex = t;
        out.position = origin + dir * out.distance;
        out.flags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE;
    }
    return found;
}
} // namespace

namespace
{
// A sphere against a hull: inside or touching, or a box in the hull's space by separating axes.
bool OverlapConvex(const standin::CookedConvexMesh& mesh, const PxTransform& hullPose, const PxGeometry& other, const PxTransform& otherPose)
{
    Solid solid;
    if (!SolidOf(other, solid))
        return false;
    if (solid.type == PxGeometryType::eSPHERE)
    {
        const PxVec3 center = hullPose.transformInv(otherPose.p);
        PxVec3 closest;
        return !standin::ClosestPointOnConvexMesh(mesh, center, closest) || (closest - center).magnitudeSquared() <= solid.radius * solid.radius;
    }
    const PxTransform local(hullPose.transformInv(otherPose.p), hullPose.q.getConjugate() * otherPose.q);
    return standin::ConvexMeshOverlapsBox(mesh, solid.halfExtents, local);
}

// A sphere touches the surface, or a box crosses a triangle.
bool OverlapTriangleMesh(const standin::CookedTriangleMesh& mesh, const PxTransform& meshPose, const PxGeometry& other, const PxTransform& otherPose)
{
    Solid solid;
    if (!SolidOf(other, solid))
        return false;
    if (solid.type == PxGeometryType::eSPHERE)
    {
        PxVec3 closest;
        return standin::ClosestPointOnTriangleMesh(mesh, meshPose.transformInv(otherPose.p), solid.radius, closest);
    }
    const PxTransform local(meshPose.transformInv(otherPose.p), meshPose.q.getConjugate() * otherPose.q);
    return standin::TriangleMeshOverlapsBox(mesh, solid.halfExtents, local);
}

// The same advancement against a triangle mesh's surface; a sphere touching it at the start hits at 0.
bool SweepSphereTriangleMesh(const standin::CookedTriangleMesh& mesh, const PxTransform& pose, float radius, const PxVec3& start, const PxVec3& unitDir,
                             float distance, PxSweepHit& hit)
{
    const PxVec3 origin = pose.transformInv(start), dir = pose.q.rotateInv(unitDir);
    const float reach = distance + radius;
    float t = 0, gap = 0;
    PxVec3 closest;
    for (int step = 0; step < 64; ++step)
    {
        if (!standin::ClosestPointOnTriangleMesh(mesh, origin + dir * t, reach, closest))
            return false;
        gap = (closest - (origin + dir * t)).magnitude() - radius;
        if (gap <= 1e-5f)
            break;
        t += gap;
        if (t > distance)
            return false;
    }
    if (gap > 1e-3f)
        return false; // still creeping along the surface without touching it
    const PxVec3 toCenter = origin + dir * t - closest;
    hit.distance = t;
    hit.normal = pose.q.rotate(t == 0 || toCenter.magnitudeSquared() < 1e-12f ? -dir : toCenter.getNormalized());
    hit.position = pose.transform(closest);
    hit.faceIndex = 0xFFFFFFFFu;
    hit.flags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE;
    return true;
}

// Conservative advancement: the sphere moves by its gap to the hull until it touches; it can never
// pass through, as no point of the hull is nearer than the gap.
bool SweepSphereConvex(const standin::CookedConvexMesh& mesh, const PxTransform& pose, float radius, const PxVec3& start, const PxVec3& unitDir,
                       float distance, PxSweepHit& hit)
{
    const PxVec3 origin = pose.transformInv(start), dir = pose.q.rotateInv(unitDir);
    float t = 0, gap = 0;
    PxVec3 closest;
    for (int step = 0; step < 64; ++step)
    {
        const PxVec3 center = origin + dir * t;
        if (!standin::ClosestPointOnConvexMesh(mesh, center, closest))
        {
            gap = 0; // the centre is inside
            break;
        }
        gap = (closest - center).magnitude() - radius;
        if (gap <= 1e-5f)
            break;
        t += gap;
        if (t > distance)
            return false;
    }
    if (gap > 1e-3f)
        return false; // still creeping along the hull without touching it
    const PxVec3 center = origin + dir * t;
    const bool inside = !standin::ClosestPointOnConvexMesh(mesh, center, closest);
    PxVec3 normal = inside || t == 0 ? -dir : (center - closest).getNormalized();
    if (inside)
        closest = center;
    hit.distance = t;
    hit.normal = pose.q.rotate(normal);
    hit.position = pose.transform(closest);
    hit.faceIndex = 0xFFFFFFFFu;
    hit.flags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE;
    return true;
}
} // namespace

namespace PxGeometryQuery
{
PxU32 raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometry& geometry, const PxTransform& pose, PxReal maxDist, PxU16,
              PxU32 maxHits, PxRaycastHit* rayHits)
{
    if (maxHits == 0 || rayHits == nullptr)
        return 0;
    if (geometry.getType() == PxGeometryType::eTRIANGLEMESH)
    {
        const PxTriangleMesh* mesh = static_cast<const PxTriangleMeshGeometry&>(geometry).triangleMesh;
        return mesh != nullptr && RayTriangleMesh(origin, unitDir, *mesh, pose, maxDist, rayHits[0]) ? 1 : 0;
    }
    if (geometry.getType() == PxGeometryType::eCONVEXMESH)
    {
        const auto* mesh = static_cast<const standin::CookedConvexMesh*>(static_cast<const PxConvexMeshGeometry&>(geometry).convexMesh);
        PxRaycastHit& out = rayHits[0];
        PxVec3 normal;
        if (mesh == nullptr || !standin::RaycastConvexMesh(*mesh, pose.transformInv(origin), pose.q.rotateInv(unitDir), maxDist, out.distance, normal))
            return 0;
        out.position = origin + unitDir * out.distance;
        out.normal = pose.q.rotate(normal);
        out.faceIndex = 0xFFFFFFFFu;
        out.flags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE;
        return 1;
    }
    Solid solid;
    if (!SolidOf(geometry, solid))
        return 0;
    float t;
    PxVec3 normal;
    const bool hit = solid.type == PxGeometryType::eSPHERE ? RaySphere(origin, unitDir, pose.p, solid.radius, maxDist, t, normal)
                                                          : RayBox(origin, unitDir, solid.halfExtents, 0, pose, maxDist, t, normal);
    if (!hit)
        return 0;
    PxRaycastHit& out = rayHits[0];
    out.distance = t;
    out.position = origin + unitDir * t;
    out.normal = normal;
    out.faceIndex = 0xFFFFFFFFu;
    out.flags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE;
    return 1;
}

bool sweep(const PxVec3& unitDir, PxReal distance, const PxSphereGeometry& sphere, const PxTransform& spherePose, const PxGeometry& geometry,
           const PxTransform& pose, PxSweepHit& hit, PxU16 hitFlags)
{
    if (geometry.getType() == PxGeometryType::eCONVEXMESH)
    {
        const auto* mesh = static_cast<const standin::CookedConvexMesh*>(static_cast<const PxConvexMeshGeometry&>(geometry).convexMesh);
        return mesh != nullptr && SweepSphereConvex(*mesh, pose, sphere.radius, spherePose.p, unitDir, distance, hit);
    }
    if (geometry.getType() == PxGeometryType::eTRIANGLEMESH)
    {
        const auto* mesh = static_cast<const standin::CookedTriangleMesh*>(static_cast<const PxTriangleMeshGeometry&>(geometry).triangleMesh);
        return mesh != nullptr && SweepSphereTriangleMesh(*mesh, pose, sphere.radius, spherePose.p, unitDir, distance, hit);
    }
    Solid solid;
    if (!SolidOf(geometry, solid))
        return false;
    const bool mtd = (hitFlags & PxHitFlag::eMTD) != 0;
    float t;
    PxVec3 normal;
    // The moving sphere is its centre's ray against the target grown by the radius (a box's
    // rounded edges count as the grown box's).
    if (solid.type == PxGeometryType::eSPHERE)
    {
        if (!RaySphere(spherePose.p, unitDir, pose.p, solid.radius + sphere.radius, distance, t, normal))
            return false;
        const PxVec3 center = spherePose.p + unitDir * t;
        hit.normal = t > 0 ? (center - pose.p).getNormalized() : -unitDir;
        if (t <= 0 && mtd)
        {
            const PxVec3 apart = spherePose.p - pose.p;
            const float length = apart.magnitude();
            hit.normal = length > 1e-6f ? apart * (1.0f / length) : PxVec3(0, 1, 0);
            t = length - (solid.radius + sphere.radius);
        }
        hit.position = pose.p + hit.normal * solid.radius;
    }
    else
    {
        const PxVec3 closest = ClosestPointOnBox(spherePose.p, solid.halfExtents, pose);
        const bool overlapping = (closest - spherePose.p).magnitudeSquared() <= sphere.radius * sphere.radius;
        if (overlapping && mtd)
            t = -BoxPenetration(spherePose.p, sphere.radius, solid.halfExtents, pose, normal);
        else if (overlapping)
            t = 0, normal = -unitDir;
        else if (!RayBox(spherePose.p, unitDir, solid.halfExtents, sphere.radius, pose, distance, t, normal))
            return false;
        hit.normal = normal;
        hit.position = ClosestPointOnBox(spherePose.p + unitDir * std::max(t, 0.0f), solid.halfExtents, pose);
    }
    hit.distance = t;
    hit.faceIndex = 0xFFFFFFFFu;
    hit.flags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE;
    return true;
}

bool overlap(const PxGeometry& a, const PxTransform& poseA, const PxGeometry& b, const PxTransform& poseB)
{
    if (a.getType() == PxGeometryType::eCONVEXMESH || b.getType() == PxGeometryType::eCONVEXMESH)
    {
        const bool convexFirst = a.getType() == PxGeometryType::eCONVEXMESH;
        const PxGeometry& other = convexFirst ? b : a;
        const PxTransform& hullPose = convexFirst ? poseA : poseB;
        const PxTransform& otherPose = convexFirst ? poseB : poseA;
        const auto* mesh = static_cast<const standin::CookedConvexMesh*>(static_cast<const PxConvexMeshGeometry&>(convexFirst ? a : b).convexMesh);
        return mesh != nullptr && OverlapConvex(*mesh, hullPose, other, otherPose);
    }
    if (a.getType() == PxGeometryType::eTRIANGLEMESH || b.getType() == PxGeometryType::eTRIANGLEMESH)
    {
        const bool meshFirst = a.getType() == PxGeometryType::eTRIANGLEMESH;
        const auto* mesh = static_cast<const standin::CookedTriangleMesh*>(static_cast<const PxTriangleMeshGeometry&>(meshFirst ? a : b).triangleMesh);
        return mesh != nullptr && OverlapTriangleMesh(*mesh, meshFirst ? poseA : poseB, meshFirst ? b : a, meshFirst ? poseB : poseA);
    }
    Solid sa, sb;
    if (!SolidOf(a, sa) || !SolidOf(b, sb))
        return false;
    if (sa.type == PxGeometryType::eSPHERE && sb.type == PxGeometryType::eSPHERE)
        return (poseA.p - poseB.p).magnitudeSquared() <= (sa.radius + sb.radius) * (sa.radius + sb.radius);
    if (sa.type == PxGeometryType::eBOX && sb.type == PxGeometryType::eBOX)
        return BoxesOverlap(sa.halfExtents, poseA, sb.halfExtents, poseB);
    const bool sphereFirst = sa.type == PxGeometryType::eSPHERE;
    const Solid& sphere = sphereFirst ? sa : sb;
    const Solid& box = sphereFirst ? sb : sa;
    const PxTransform& spherePose = sphereFirst ? poseA : poseB;
    const PxTransform& boxPose = sphereFirst ? poseB : poseA;
    return (ClosestPointOnBox(spherePose.p, box.halfExtents, boxPose) - spherePose.p).magnitudeSquared() <= sphere.radius * sphere.radius;
}

PxBounds3 getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, float inflation)
{
    if (geometry.getType() == PxGeometryType::eCONVEXMESH && static_cast<const PxConvexMeshGeometry&>(geometry).convexMesh != nullptr)
    {
        const PxBounds3 local = static_cast<const PxConvexMeshGeometry&>(geometry).convexMesh->getLocalBounds();
        const PxVec3 center = (local.minimum + local.maximum) * 0.5f, half = (local.maximum - local.minimum) * 0.5f;
        const PxVec3 ax = pose.q.rotate({1, 0, 0}), ay = pose.q.rotate({0, 1, 0}), az = pose.q.rotate({0, 0, 1});
        PxVec3 extent;
        for (int i = 0; i < 3; ++i)
            extent[i] = (std::fabs(ax[i]) * half.x + std::fabs(ay[i]) * half.y + std::fabs(az[i]) * half.z) * inflation;
        return {pose.transform(center) - extent, pose.transform(center) + extent};
    }
    Solid solid;
    PxVec3 extent(1e9f, 1e9f, 1e9f);
    if (SolidOf(geometry, solid))
    {
        if (solid.type == PxGeometryType::eSPHERE)
            extent = {solid.radius, solid.radius, solid.radius};
        else
        {
            const PxVec3 ax = pose.q.rotate({1, 0, 0}), ay = pose.q.rotate({0, 1, 0}), az = pose.q.rotate({0, 0, 1});
            for (int i = 0; i < 3; ++i)
                extent[i] = std::fabs(ax[i]) * solid.halfExtents.x + std::fabs(ay[i]) * solid.halfExtents.y + std::fabs(az[i]) * solid.halfExtents.z;
        }
    }
    extent = extent * inflation;
    return {pose.p - extent, pose.p + extent};
}
} // namespace PxGeometryQuery

namespace standin
{
namespace
{
// The shape's geometry as the kit's geometry objects.
template <typename Visit>
auto WithGeometry(const ShapeImpl& shape, Visit visit)
{
    if (shape.type == PxGeometryType::eSPHERE)
        return visit(PxSphereGeometry(shape.radius));
    if (shape.type == PxGeometryType::eBOX)
        return visit(PxBoxGeometry(shape.halfExtents));
    if (shape.type == PxGeometryType::eCONVEXMESH)
        return visit(PxConvexMeshGeometry(shape.convexMesh));
    return visit(PxTriangleMeshGeometry(shape.triangleMesh));
}
} // namespace

bool SceneImpl::raycast(const PxVec3& origin, const PxVec3& unitDir, PxReal distance, PxRaycastCallback& hits, PxU16 hitFlags,
                        const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const
{
    return RunQuery(shapes, hits, filterData, filterCall, [&](const ShapeImpl& shape, PxRaycastHit& hit) {
        PxRaycastHit found;
        const PxU32 count = WithGeometry(shape, [&](const PxGeometry& geometry) {
            return PxGeometryQuery::raycast(origin, unitDir, geometry, shape.worldPose(), distance, hitFlags, 1, &found);
        });
        if (count == 0)
            return false;
        found.actor = hit.actor;
        found.shape = hit.shape;
        hit = found;
        return true;
    });
}

bool SceneImpl::sweep(const PxGeometry& geometry, const PxTransform& pose, const PxVec3& unitDir, PxReal distance, PxSweepCallback& hits, PxU16,
                      const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const
{
    if (geometry.getType() != PxGeometryType::eSPHERE)
        return false; // only spheres are swept
    const PxSphereGeometry& sphere = static_cast<const PxSphereGeometry&>(geometry);
    return RunQuery(shapes, hits, filterData, filterCall, [&](const ShapeImpl& shape, PxSweepHit& hit) {
        return WithGeometry(shape, [&](const PxGeometry& target) { return PxGeometryQuery::sweep(unitDir, distance, sphere, pose, target, shape.worldPose(), hit); });
    });
}

bool SceneImpl::overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hits, const PxQueryFilterData& filterData,
                        PxQueryFilterCallback* filterCall) const
{
    return RunQuery(shapes, hits, filterData, filterCall, [&](const ShapeImpl& shape, PxOverlapHit&) {
        return WithGeometry(shape, [&](const PxGeometry& target) { return PxGeometryQuery::overlap(geometry, pose, target, shape.worldPose()); });
    });
}
} // namespace standin
} // namespace physx
