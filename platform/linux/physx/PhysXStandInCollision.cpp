// Contacts between spheres and boxes: closest points for spheres, separating axes and face clipping
// for two boxes (at most four points).
#include <algorithm>
#include <cfloat>
#include "platform/linux/physx/PhysXStandIn.h"

namespace physx
{
namespace standin
{
namespace
{
bool SphereSphere(const PxVec3& ca, float ra, const PxVec3& cb, float rb, float margin, Manifold& out)
{
    const PxVec3 d = cb - ca;
    const float dist = d.magnitude();
    const float separation = dist - ra - rb;
    if (separation > margin)
        return false;
    const PxVec3 n = dist > 1e-6f ? d * (1.0f / dist) : PxVec3(0, 1, 0);
    out.normal = n;
    out.count = 1;
    out.points[0].position = ca + n * (ra + separation * 0.5f);
    out.points[0].normal = n;
    out.points[0].separation = separation;
    return true;
}

// Normal points from the sphere towards the box.
bool SphereBox(const PxVec3& center, float radius, const PxTransform& box, const PxVec3& h, float margin, Manifold& out)
{
    const PxVec3 local = box.transformInv(center);
    PxVec3 closest(std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y), std::clamp(local.z, -h.z, h.z));
    PxVec3 outward; // from the box towards the sphere, box space
    float separation;
    const PxVec3 d = local - closest;
    const float dist = d.magnitude();
    if (dist > 1e-6f)
    {
        outward = d * (1.0f / dist);
        separation = dist - radius;
    }
    else
    {
        // Centre inside: leave through the nearest face.
        int axis = 0;
        float best = FLT_MAX;
        for (int i = 0; i < 3; ++i)
        {
            const float gap = h[i] - std::fabs(local[i]);
            if (gap < best)
            {
                best = gap;
                axis = i;
            }
        }
        outward[axis] = local[axis] < 0 ? -1.0f : 1.0f;
        closest[axis] = outward[axis] * h[axis];
        separation = -best - radius;
    }
    if (separation > margin)
        return false;
    const PxVec3 n = -box.q.rotate(outward);
    out.normal = n;
    out.count = 1;
    out.points[0].position = box.transform(closest);
    out.points[0].normal = n;
    out.points[0].separation = separation;
    return true;
}

struct Box
{
    PxVec3 c, axis[3], h;
};

Box MakeBox(const PxTransform& pose, const PxVec3& h)
{
    return {pose.p, {pose.q.rotate({1, 0, 0}), pose.q.rotate({0, 1, 0}), pose.q.rotate({0, 0, 1})}, h};
}

float Radius(const Box& b, const PxVec3& n)
{
    return b.h.x * std::fabs(b.axis[0].dot(n)) + b.h.y * std::fabs(b.axis[1].dot(n)) + b.h.z * std::fabs(b.axis[2].dot(n));
}

// Clips the incident face of inc against the side planes of ref's face along n (pointing from ref into inc).
int FaceContacts(const Box& ref, int refAxis, const Box& inc, const PxVec3& n, float margin, Contact* out, bool flip)
{
    // Reference face.
    const PxVec3 refNormal = ref.axis[refAxis] * (ref.axis[refAxis].dot(n) > 0 ? 1.0f : -1.0f);
    const PxVec3 refCenter = ref.c + refNormal * ref.h[refAxis];
    const int u = (refAxis + 1) % 3, v = (refAxis + 2) % 3;
    // Incident face: the face of inc most against n.
    int incAxis = 0;
    float most = -1;
    for (int i = 0; i < 3; ++i)
    {
        const float a = std::fabs(inc.axis[i].dot(n));
        if (a > most)
        {
            most = a;
            incAxis = i;
        }
    }
    const PxVec3 incNormal = inc.axis[incAxis] * (inc.axis[incAxis].dot(n) > 0 ? -1.0f : 1.0f);
    const PxVec3 incCenter = inc.c + incNormal * inc.h[incAxis];
    const int iu = (incAxis + 1) % 3, iv = (incAxis + 2) % 3;
    std::vector<PxVec3> poly = {incCenter + inc.axis[iu] * inc.h[iu] + inc.axis[iv] * inc.h[iv], incCenter - inc.axis[iu] * inc.h[iu] + inc.axis[iv] * inc.h[iv],
                                incCenter - inc.axis[iu] * inc.h[iu] - inc.axis[iv] * inc.h[iv], incCenter + inc.axis[iu] * inc.h[iu] - inc.axis[iv] * inc.h[iv]};
    const PxVec3 planes[4] = {ref.axis[u], -ref.axis[u], ref.axis[v], -ref.axis[v]};
    const float limits[4] = {ref.h[u], ref.h[u], ref.h[v], ref.h[v]};
    for (int p = 0; p < 4 && !poly.empty(); ++p)
    {
        std::vector<PxVec3> clipped;
        for (size_t i = 0; i < poly.size(); ++i)
        {
            const PxVec3& a = poly[i];
            const PxVec3& b = poly[(i + 1) % poly.size()];
            const float da = (a - ref.c).dot(planes[p]) - limits[p];
            const float db = (b - ref.c).dot(planes[p]) - limits[p];
            if (da <= 0)
                clipped.push_back(a);
            if ((da < 0) != (db < 0) && da != db)
                clipped.push_back(a + (b - a) * (da / (da - db)));
        }
        poly.swap(clipped);
    }
    std::vector<Contact> found;
    for (const PxVec3& p : poly)
    {
        const float separation = (p - refCenter).dot(refNormal);
        if (separation <= margin)
        {
            Contact c;
            c.position = p - refNormal * (separation * 0.5f);
            c.separation = separation;
            c.normal = flip ? -refNormal : refNormal;
            found.push_back(c);
        }
    }
    // Keep the deepest point and the ones spreading farthest from it.
    if (found.size() > 4)
    {
        std::stable_sort(found.begin(), found.end(), [](const Contact& a, const Contact& b) { return a.separation < b.separation; });
        std::vector<Contact> kept = {found[0]};
        while (kept.size() < 4)
        {
            size_t best = 0;
            float bestDistance = -1;
            for (size_t i = 1; i < found.size(); ++i)
            {
                float nearest = FLT_MAX;
                for (const Contact& k : kept)
                    nearest = std::min(nearest, (found[i].position - k.position).magnitudeSquared());
                if (nearest > bestDistance)
                {
                    bestDistance = nearest;
                    best = i;
                }
            }
            kept.push_back(found[best]);
        }
        found.swap(kept);
    }
    for (size_t i = 0; i < found.size(); ++i)
        out[i] = found[i];
    return static_cast<int>(found.size());
}

PxVec3 SupportEdgeCenter(const Box& b, int edgeAxis, const PxVec3& dir)
{
    PxVec3 p = b.c;
    for (int i = 0; i < 3; ++i)
        if (i != edgeAxis)
            p += b.axis[i] * (b.axis[i].dot(dir) > 0 ? b.h[i] : -b.h[i]);
    return p;
}

bool BoxBox(const PxTransform& poseA, const PxVec3& ha, const PxTransform& poseB, const PxVec3& hb, float margin, Manifold& out)
{
    const Box a = MakeBox(poseA, ha), b = MakeBox(poseB, hb);
    const PxVec3 d = b.c - a.c;
    float bestSeparation = -FLT_MAX;
    int bestAxis = -1;
    PxVec3 bestNormal;
    for (int i = 0; i < 15; ++i)
    {
        PxVec3 axis;
        if (i < 3)
            axis = a.axis[i];
        else if (i < 6)
            axis = b.axis[i - 3];
        else
        {
            axis = a.axis[(i - 6) / 3].cross(b.axis[(i - 6) % 3]);
            const float length = axis.magnitude();
            if (length < 1e-4f)
                continue;
            axis *= 1.0f / length;
        }
        const float distance = d.dot(axis);
        const float separation = std::fabs(distance) - Radius(a, axis) - Radius(b, axis);
        if (separation > margin)
            return false;
        // Faces win ties so that resting boxes keep whole faces in touch.
        const float bias = i < 6 ? 0.0f : 1e-3f;
        if (separation > bestSeparation + bias)
        {
            bestSeparation = separation;
            bestAxis = i;
            bestNormal = distance < 0 ? -axis : axis;
        }
    }
    out.normal = bestNormal;
    if (bestAxis < 3)
        out.count = FaceContacts(a, bestAxis, b, bestNormal, margin, out.points, false);
    else if (bestAxis < 6)
        out.count = FaceContacts(b, bestAxis - 3, a, -bestNormal, margin, out.points, true);
    else
    {
        // Edge against edge: closest points of the two supporting edges.
        const int ea = (bestAxis - 6) / 3, eb = (bestAxis - 6) % 3;
        const PxVec3 pa = SupportEdgeCenter(a, ea, bestNormal), pb = SupportEdgeCenter(b, eb, -bestNormal);
        const PxVec3 da = a.axis[ea], db = b.axis[eb];
        const PxVec3 r = pa - pb;
        const float dd = da.dot(db), e = da.dot(r), f = db.dot(r);
        const float denom = 1.0f - dd * dd;
        float s = denom > 1e-6f ? (dd * f - e) / denom : 0.0f;
        s = std::clamp(s, -a.h[ea], a.h[ea]);
        float t = std::clamp(dd * s + f, -b.h[eb], b.h[eb]);
        const PxVec3 ca = pa + da * s, cb = pb + db * t;
        out.count = 1;
        out.points[0].position = (ca + cb) * 0.5f;
        out.points[0].normal = bestNormal;
        out.points[0].separation = bestSeparation;
    }
    return out.count > 0;
}
} // namespace

bool CollideShapes(const ShapeImpl& a, const PxTransform& poseA, const ShapeImpl& b, const PxTransform& poseB, float margin, Manifold& out)
{
    out.count = 0;
    const bool sphereA = a.type == PxGeometryType::eSPHERE, sphereB = b.type == PxGeometryType::eSPHERE;
    const bool boxA = a.type == PxGeometryType::eBOX, boxB = b.type == PxGeometryType::eBOX;
    if (sphereA && sphereB)
        return SphereSphere(poseA.p, a.radius, poseB.p, b.radius, margin, out);
    if (sphereA && boxB)
        return SphereBox(poseA.p, a.radius, poseB, b.halfExtents, margin, out);
    if (boxA && sphereB)
    {
        if (!SphereBox(poseB.p, b.radius, poseA, a.halfExtents, margin, out))
            return false;
        out.normal = -out.normal;
        out.points[0].normal = out.normal;
        return true;
    }
    if (boxA && boxB)
        return BoxBox(poseA, a.halfExtents, poseB, b.halfExtents, margin, out);
    return false; // meshes pair but never touch in the stand-in
}
} // namespace standin
} // namespace physx
