#include "engine/physics2d/PhysicsQuery2D.h"
#include <algorithm>
#include <cmath>
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/ShapeContact2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/ContactReports2D.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/PhysicsManager2D.h"
#include "engine/physics2d/PhysicsContacts2D.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/PhysicsScene2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/solver/Allocators.h"
#include "engine/physics2d/solver/Distance.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/physics2d/solver/TimeOfImpact.h"

namespace
{
constexpr float kQueryMaxAngle2D = 359.9999f;
constexpr float kQueryFallbackLength2D = 100000.0f;
constexpr float kQueryMinRaySquared2D = 1.4210855e-14f;

PhysicsScene2D* QueryScene2D(PhysicsSceneHandle2D handle)
{
    PhysicsManager2D* manager = GetPhysicsManager2DInstance();
    if (manager == nullptr)
        return nullptr;
    PhysicsScene2D* scene = manager->GetPhysicsScene(handle);
    if (scene == nullptr || scene->IsEmpty())
        return nullptr;
    manager->AutoSyncTransforms();
    return scene;
}

Collider2D* QueryCollider2D(const p2ShapeAttachment* attachment)
{
    return static_cast<Collider2D*>(attachment->userData);
}

float QueryDepth2D(const Collider2D& collider)
{
    Transform* transform = collider.GetGameObject().GetTransform();
    return transform != nullptr ? transform->GetPosition().z : 0.0f;
}

float ClampQueryAngle2D(float angle)
{
    return angle < 0.0f ? 0.0f : (angle > kQueryMaxAngle2D ? kQueryMaxAngle2D : angle);
}

// Filter tests 2-3: layer and depth.
bool PassesLayerAndDepth2D(const ContactFilter& filter, const Collider2D& collider)
{
    if (filter.m_UseLayerMask && (uint32_t(filter.m_LayerMask) & (1u << (collider.GetGameObject().GetLayer() & 31))) == 0)
        return false;
    if (filter.m_UseDepth)
    {
        float z = QueryDepth2D(collider);
        bool inside = filter.m_MinDepth <= z && z <= filter.m_MaxDepth;
        if (inside == bool(filter.m_UseOutsideDepth))
            return false;
    }
    return true;
}

// Filter tests 1-3: triggers, layer and depth.
bool PassesQueryFilter2D(const ContactFilter& filter, const p2ShapeAttachment* attachment)
{
    if (attachment->isSensor)
    {
        Physics2DSettings* settings = GetPhysics2DSettings();
        if (!filter.m_UseTriggers || settings == nullptr || !settings->GetQueriesHitTriggers())
            return false;
    }
    const Collider2D* collider = QueryCollider2D(attachment);
    return collider != nullptr && PassesLayerAndDepth2D(filter, *collider);
}

// Filter test 4, on a hit normal.
bool PassesNormalAngle2D(const ContactFilter& filter, const Vector2f& normal)
{
    if (!filter.m_UseNormalAngle)
        return true;
    float angle = std::atan2(normal.y, normal.x) * 57.29578f;
    angle -= kQueryMaxAngle2D * std::floor(angle / kQueryMaxAngle2D);
    float low = ClampQueryAngle2D(filter.m_MinNormalAngle);
    float high = ClampQueryAngle2D(filter.m_MaxNormalAngle);
    if (low > high)
        std::swap(low, high);
    bool inside = low <= angle && angle <= high;
    return inside != bool(filter.m_UseOutsideNormalAngle);
}

void SortCollidersByDepth2D(dynamic_array<Collider2D*>& colliders)
{
    std::sort(colliders.begin(), colliders.end(), [](Collider2D* a, Collider2D* b) { return QueryDepth2D(*a) < QueryDepth2D(*b); });
}

void SortHitsByFraction2D(dynamic_array<RaycastHit2D>& hits)
{
    std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
}

class Overlap2DQueryBase : public p2QueryCallback
{
public:
    Overlap2DQueryBase(const ContactFilter& filter, dynamic_array<Collider2D*>& results) : m_Filter(filter), m_Results(results) {}

    bool ReportAttachment(p2ShapeAttachment* attachment) override
    {
        if (!PassesQueryFilter2D(m_Filter, attachment))
            return true;
        Collider2D* collider = QueryCollider2D(attachment);
        if (std::find(m_Results.begin(), m_Results.end(), collider) != m_Results.end())
            return true;
        if (Test(*attachment))
            m_Results.push_back(collider);
        return true;
    }

    void Run(const p2PhysicsWorld& world)
    {
        p2Bounds box;
        QueryBounds(box);
        world.QueryBounds(*this, box);
        SortCollidersByDepth2D(m_Results);
    }

protected:
    virtual void QueryBounds(p2Bounds& box) const = 0;
    virtual bool Test(const p2ShapeAttachment& attachment) const = 0;

    ContactFilter m_Filter;
    dynamic_array<Collider2D*>& m_Results;
};

class OverlapPointQuery2D : public Overlap2DQueryBase
{
public:
    OverlapPointQuery2D(const ContactFilter& filter, dynamic_array<Collider2D*>& results, const Vector2f& point)
        : Overlap2DQueryBase(filter, results), m_Point{point.x, point.y}
    {
    }

protected:
    void QueryBounds(p2Bounds& box) const override { box = p2Bounds{m_Point, m_Point}; }
    bool Test(const p2ShapeAttachment& attachment) const override { return attachment.shape->ContainsPoint(attachment.body->transform, m_Point); }

private:
    p2Vector2 m_Point;
};

class OverlapCircleQuery2D : public Overlap2DQueryBase
{
public:
    OverlapCircleQuery2D(const ContactFilter& filter, dynamic_array<Collider2D*>& results, const Vector2f& centre, float radius)
        : Overlap2DQueryBase(filter, results)
    {
        m_Circle.center = p2Vector2{centre.x, centre.y};
        m_Circle.radius = radius;
    }

protected:
    void QueryBounds(p2Bounds& box) const override { m_Circle.ComputeBounds(box, p2Pose::Identity(), 0, true); }
    bool Test(const p2ShapeAttachment& attachment) const override
    {
        for (int32_t child = 0; child < attachment.shape->ChildCount(); ++child)
            if (p2ShapesOverlap(m_Circle, 0, *attachment.shape, child, p2Pose::Identity(), attachment.body->transform))
                return true;
        return false;
    }

private:
    p2CircleShape m_Circle;
};

void OverlapPointInScene2D(PhysicsScene2D& scene, const Vector2f& point, const ContactFilter& filter, dynamic_array<Collider2D*>& results)
{
    ContactFilter sanitised = filter;
    sanitised.Sanitise();
    OverlapPointQuery2D query(sanitised, results, point);
    query.Run(*scene.GetWorld());
}

class Raycast2DQuery : public p2RayCastCallback
{
public:
    Raycast2DQuery(PhysicsScene2D& scene, const ContactFilter& filter, const Vector2f& origin, const Vector2f& end, bool startInColliders,
                   dynamic_array<RaycastHit2D>& hits)
        : m_Scene(scene), m_Filter(filter), m_Origin(origin), m_End(end), m_StartInColliders(startInColliders), m_Hits(hits)
    {
        m_Filter.Sanitise();
    }

    void Run()
    {
        Vector2f ray = m_End - m_Origin;
        float raySquared = SqrMagnitude(ray);
        if (m_StartInColliders)
        {
            dynamic_array<Collider2D*> inside(kMemTempAlloc);
            OverlapPointInScene2D(m_Scene, m_Origin, m_Filter, inside);
            Vector2f normal = raySquared > kQueryMinRaySquared2D ? ray * (-1.0f / std::sqrt(raySquared)) : Vector2f(0.0f, 0.0f);
            for (Collider2D* collider : inside)
            {
                RaycastHit2D hit;
                hit.centroid = hit.point = m_Origin;
                hit.normal = normal;
                hit.collider = collider->GetInstanceID();
                m_Hits.push_back(hit);
            }
        }
        if (raySquared > kQueryMinRaySquared2D)
            m_Scene.GetWorld()->QueryRay(*this, p2Vector2{m_Origin.x, m_Origin.y}, p2Vector2{m_End.x, m_End.y});
        SortHitsByFraction2D(m_Hits);
    }

    float ReportRayHit(p2ShapeAttachment* attachment, p2Vector2 point, p2Vector2 normal, float fraction) override
    {
        if (!PassesQueryFilter2D(m_Filter, attachment) || !PassesNormalAngle2D(m_Filter, Vector2f(normal.x, normal.y)))
            return -1.0f;
        RaycastHit2D hit;
        hit.centroid = hit.point = Vector2f(point.x, point.y);
        hit.normal = Vector2f(normal.x, normal.y);
        hit.fraction = fraction;
        hit.distance = fraction > 0.0f ? Magnitude(hit.point - m_Origin) : 0.0f;
        hit.collider = QueryCollider2D(attachment)->GetInstanceID();
        for (RaycastHit2D& existing : m_Hits)
        {
            if (existing.collider != hit.collider)
                continue;
            if (fraction < existing.fraction)
                existing = hit;
            return 1.0f;
        }
        m_Hits.push_back(hit);
        return 1.0f;
    }

private:
    PhysicsScene2D& m_Scene;
    ContactFilter m_Filter;
    Vector2f m_Origin;
    Vector2f m_End;
    bool m_StartInColliders;
    dynamic_array<RaycastHit2D>& m_Hits;
};

Vector2f QueryDirection2D(const Vector2f& direction)
{
    float length = Magnitude(direction);
    return length > 0.0f ? direction * (1.0f / length) : Vector2f(0.0f, 0.0f);
}

// All hits of a ray, nearest first; fractions stay those of the cast segment.
void RaycastAll2D(PhysicsScene2D& scene, const Vector2f& origin, const Vector2f& direction, float distance, const ContactFilter& filter,
                  dynamic_array<RaycastHit2D>& hits)
{
    Vector2f unit = QueryDirection2D(direction);
    float length = distance == INFINITY ? kQueryFallbackLength2D : distance;
    Vector2f end = origin + unit * length;
    if (!std::isfinite(Magnitude(end - origin)))
        end = origin + unit * kQueryFallbackLength2D;
    Physics2DSettings* settings = GetPhysics2DSettings();
    Raycast2DQuery query(scene, filter, origin, end, settings != nullptr && settings->GetQueriesStartInColliders(), hits);
    query.Run();
}

int32_t CopyHits2D(const dynamic_array<RaycastHit2D>& hits, float distance, RaycastHit2D* results, int32_t capacity)
{
    int32_t count = std::min(int32_t(hits.size()), capacity);
    for (int32_t i = 0; i < count; ++i)
    {
        results[i] = hits[size_t(i)];
        if (distance == INFINITY)
            results[i].fraction *= kQueryFallbackLength2D;
    }
    return count;
}

struct CastCandidate2D
{
    p2ShapeAttachment* attachment;
    int32_t childIndex;
    float fraction;
    float distance;
    Vector2f centroid;
};

// A shape swept from the origin to the end: candidates from the swept box, the first time each
// is reached, and the contact the shape makes there.
class Cast2DQueryBase : public p2QueryProxyCallback
{
public:
    Cast2DQueryBase(const ContactFilter& filter, const Vector2f& origin, const Vector2f& end)
        : m_Filter(filter), m_Origin(origin), m_End(end), m_Candidates(kMemTempAlloc)
    {
        m_Filter.Sanitise();
    }

    bool ReportProxy(p2AttachmentProxy* proxy) override
    {
        if (PassesQueryFilter2D(m_Filter, proxy->attachment))
            m_Candidates.push_back(CastCandidate2D{proxy->attachment, proxy->childIndex, 3.4028235e38f, 0.0f, Vector2f(0.0f, 0.0f)});
        return true;
    }

    void Run(const p2PhysicsWorld& world, dynamic_array<RaycastHit2D>& hits)
    {
        const p2Shape& cast = CastShape();
        p2Bounds startBox, endBox;
        cast.ComputeBounds(startBox, PoseAt2D(m_Origin), 0, true);
        cast.ComputeBounds(endBox, PoseAt2D(m_End), 0, true);
        p2Bounds box{p2Vector2{std::min(startBox.lowerBound.x, endBox.lowerBound.x), std::min(startBox.lowerBound.y, endBox.lowerBound.y)},
                     p2Vector2{std::max(startBox.upperBound.x, endBox.upperBound.x), std::max(startBox.upperBound.y, endBox.upperBound.y)}};
        world.QueryBoundsProxies(*this, box);
        Physics2DSettings* settings = GetPhysics2DSettings();
        const bool startIn = settings != nullptr && settings->GetQueriesStartInColliders();

        p2SweptPose castSweep{};
        castSweep.c0 = p2Vector2{m_Origin.x, m_Origin.y};
        castSweep.c = p2Vector2{m_End.x, m_End.y};
        float tMax = 1.0f;
        dynamic_array<CastCandidate2D> accepted(kMemTempAlloc);
        for (CastCandidate2D& candidate : m_Candidates)
        {
            const p2Pose& pose = candidate.attachment->body->transform;
            p2ToiQuery query;
            query.proxyA.FromShape(cast, 0);
            query.proxyB.FromShape(*candidate.attachment->shape, candidate.childIndex);
            query.sweepA = castSweep;
            query.sweepB = p2SweptPose{};
            query.sweepB.c0 = query.sweepB.c = pose.p;
            query.sweepB.a0 = query.sweepB.a = pose.q.GetAngle();
            query.tMax = tMax;
            p2ToiResult result;
            p2ComputeTimeOfImpact(result, query);
            bool accept = false;
            if (result.state == p2ToiResult::Touching)
            {
                if (result.t > 1.1920929e-6f)
                    accept = true;
                else
                {
                    accept = startIn || !p2ShapesOverlap(cast, 0, *candidate.attachment->shape, candidate.childIndex, PoseAt2D(m_Origin), pose);
                }
            }
            else if (result.state == p2ToiResult::Overlapped)
                accept = startIn;
            if (!accept)
                continue;
            const float t = result.t;
            candidate.fraction = t;
            candidate.centroid = m_Origin + (m_End - m_Origin) * t;
            candidate.distance = Magnitude(candidate.centroid - m_Origin);
            tMax = t;
            accepted.push_back(candidate);
        }
        std::sort(accepted.begin(), accepted.end(), [](const CastCandidate2D& a, const CastCandidate2D& b) { return a.fraction < b.fraction; });
        for (const CastCandidate2D& candidate : accepted)
        {
            InstanceID collider = QueryCollider2D(candidate.attachment)->GetInstanceID();
            if (std::any_of(hits.begin(), hits.end(), [collider](const RaycastHit2D& hit) { return hit.collider == collider; }))
                continue;
            RaycastHit2D hit;
            if (!ContactAt(candidate, hit))
                continue;
            hit.fraction = candidate.fraction;
            hit.distance = candidate.distance;
            hit.centroid = candidate.centroid;
            hit.collider = collider;
            hits.push_back(hit);
        }
    }

protected:
    virtual const p2Shape& CastShape() const = 0;

private:
    static p2Pose PoseAt2D(const Vector2f& position) { return p2Pose{p2Vector2{position.x, position.y}, p2Rotation::Identity()}; }

    // The contact between the cast shape at the candidate's centroid and the shape, as the solver
    // would build it.
    bool ContactAt(const CastCandidate2D& candidate, RaycastHit2D& hit) const
    {
        p2SmallBlockAllocator allocator(kMemTempAlloc);
        p2Pose castPose = PoseAt2D(candidate.centroid);
        ShapeContact2D contact;
        if (!ComputeShapeContact2D(*candidate.attachment, candidate.childIndex, CastShape(), castPose, allocator, contact))
            return false;
        if (!PassesNormalAngle2D(m_Filter, contact.normal))
            return false;
        hit.normal = contact.normal;
        hit.point = contact.points[0];
        if (contact.pointCount > 1)
        {
            if (std::fabs(contact.separations[0] - contact.separations[1]) <= 0.000025f)
                hit.point = (contact.points[0] + contact.points[1]) * 0.5f;
            else if (contact.separations[1] < contact.separations[0])
                hit.point = contact.points[1];
        }
        return true;
    }

    ContactFilter m_Filter;
    Vector2f m_Origin;
    Vector2f m_End;
    dynamic_array<CastCandidate2D> m_Candidates;
};

class CircleCast2DQuery : public Cast2DQueryBase
{
public:
    CircleCast2DQuery(const ContactFilter& filter, const Vector2f& origin, const Vector2f& end, float radius)
        : Cast2DQueryBase(filter, origin, end)
    {
        m_Circle.radius = radius;
    }

protected:
    const p2Shape& CastShape() const override { return m_Circle; }

private:
    p2CircleShape m_Circle;
};
} // namespace

void ContactFilter::Sanitise()
{
    if (std::isinf(m_MinDepth))
        m_MinDepth = -3.4028235e38f;
    if (std::isinf(m_MaxDepth))
        m_MaxDepth = 3.4028235e38f;
    if (m_MinDepth > m_MaxDepth)
        std::swap(m_MinDepth, m_MaxDepth);
    m_MinNormalAngle = !std::isfinite(m_MinNormalAngle) || m_MinNormalAngle < 0.0f ? 0.0f : std::min(m_MinNormalAngle, kQueryMaxAngle2D);
    if (!std::isfinite(m_MaxNormalAngle))
        m_MaxNormalAngle = kQueryMaxAngle2D;
    else
        m_MaxNormalAngle = m_MaxNormalAngle < 0.0f ? 0.0f : std::min(m_MaxNormalAngle, kQueryMaxAngle2D);
    if (m_MinNormalAngle > m_MaxNormalAngle)
        std::swap(m_MinNormalAngle, m_MaxNormalAngle);
}

RaycastHit2D PhysicsQuery2D::Raycast_Binding(PhysicsSceneHandle2D scene, const Vector2f& origin, const Vector2f& direction, float distance,
                                             const ContactFilter& filter)
{
    RaycastHit2D hit;
    RaycastNonAlloc_Binding(scene, origin, direction, distance, filter, &hit, 1);
    return hit;
}

int32_t PhysicsQuery2D::RaycastNonAlloc_Binding(PhysicsSceneHandle2D scene, const Vector2f& origin, const Vector2f& direction, float distance,
                                                const ContactFilter& filter, RaycastHit2D* results, int32_t capacity)
{
    PhysicsScene2D* physicsScene = capacity > 0 && results != nullptr ? QueryScene2D(scene) : nullptr;
    if (physicsScene == nullptr)
        return 0;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    RaycastAll2D(*physicsScene, origin, direction, distance, filter, hits);
    return CopyHits2D(hits, distance, results, capacity);
}

RaycastHit2D PhysicsQuery2D::CircleCast_Binding(PhysicsSceneHandle2D scene, const Vector2f& origin, float radius, const Vector2f& direction,
                                                float distance, const ContactFilter& filter)
{
    RaycastHit2D hit;
    PhysicsScene2D* physicsScene = radius > 0.0001f ? QueryScene2D(scene) : nullptr;
    if (physicsScene == nullptr)
        return hit;
    Vector2f end = origin + QueryDirection2D(direction) * (distance == INFINITY ? kQueryFallbackLength2D : distance);
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    CircleCast2DQuery query(filter, origin, end, radius);
    query.Run(*physicsScene->GetWorld(), hits);
    CopyHits2D(hits, distance, &hit, 1);
    return hit;
}

void PhysicsQuery2D::GetRayIntersectionAll_Binding(PhysicsSceneHandle2D scene, const Vector3f& origin, const Vector3f& direction, float distance,
                                                   int32_t layerMask, dynamic_array<RaycastHit2D>& results)
{
    results.clear();
    PhysicsScene2D* physicsScene = QueryScene2D(scene);
    if (physicsScene == nullptr)
        return;
    float length3 = Magnitude(direction);
    Vector3f unit = length3 > 0.0f ? direction * (1.0f / length3) : Vector3f(0.0f, 0.0f, 0.0f);
    float length = distance == INFINITY ? kQueryFallbackLength2D : distance;
    float z0 = origin.z;
    float z1 = z0 + unit.z * length;
    if (std::fabs(z0 - z1) <= 0.000001f)
        return;

    ContactFilter filter;
    Physics2DSettings* settings = GetPhysics2DSettings();
    filter.m_UseTriggers = settings != nullptr && settings->GetQueriesHitTriggers();
    filter.m_UseLayerMask = 1;
    filter.m_LayerMask = layerMask;
    filter.m_UseDepth = 1;
    filter.m_MinDepth = std::min(z0, z1);
    filter.m_MaxDepth = std::max(z0, z1);
    Vector2f origin2(origin.x, origin.y);
    Vector2f end2(origin.x + unit.x * length, origin.y + unit.y * length);
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    Raycast2DQuery query(*physicsScene, filter, origin2, end2, true, hits);
    query.Run();

    const bool forward = z1 > z0;
    auto depthOf = [](const RaycastHit2D& hit) {
        Collider2D* collider = ObjectCast<Collider2D>(ResolveInstanceID(hit.collider));
        return collider != nullptr ? QueryDepth2D(*collider) : 0.0f;
    };
    std::sort(hits.begin(), hits.end(), [&](const RaycastHit2D& a, const RaycastHit2D& b) {
        return forward ? depthOf(a) < depthOf(b) : depthOf(a) > depthOf(b);
    });
    for (const RaycastHit2D& hit : hits)
    {
        Collider2D* collider = ObjectCast<Collider2D>(ResolveInstanceID(hit.collider));
        if (collider == nullptr)
            continue;
        // The plane z = depth, facing along the ray.
        float planeZ = QueryDepth2D(*collider);
        float cosine = forward ? unit.z : -unit.z;
        if (std::fabs(cosine) <= 0.000001f)
            continue;
        float along = (planeZ - origin.z) / unit.z;
        if (!(along > 0.0f))
            continue;
        Vector2f point(origin.x + unit.x * along, origin.y + unit.y * along);
        if (!collider->OverlapPoint(point))
            continue;
        RaycastHit2D result = hit;
        result.point = point;
        result.distance = along;
        result.fraction = distance == INFINITY ? along : along / distance;
        results.push_back(result);
    }
}

int32_t PhysicsQuery2D::GetRayIntersectionNonAlloc_Binding(PhysicsSceneHandle2D scene, const Vector3f& origin, const Vector3f& direction,
                                                           float distance, int32_t layerMask, RaycastHit2D* results, int32_t capacity)
{
    if (capacity <= 0 || results == nullptr)
        return 0;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    GetRayIntersectionAll_Binding(scene, origin, direction, distance, layerMask, hits);
    int32_t count = std::min(int32_t(hits.size()), capacity);
    std::copy(hits.begin(), hits.begin() + count, results);
    return count;
}

void PhysicsQuery2D::OverlapPointAll_Binding(PhysicsSceneHandle2D scene, const Vector2f& point, const ContactFilter& filter,
                                             dynamic_array<Collider2D*>& results)
{
    results.clear();
    if (PhysicsScene2D* physicsScene = QueryScene2D(scene))
        OverlapPointInScene2D(*physicsScene, point, filter, results);
}

Collider2D* PhysicsQuery2D::OverlapPoint_Binding(PhysicsSceneHandle2D scene, const Vector2f& point, const ContactFilter& filter)
{
    dynamic_array<Collider2D*> results(kMemTempAlloc);
    OverlapPointAll_Binding(scene, point, filter, results);
    return results.empty() ? nullptr : results[0];
}

void PhysicsQuery2D::OverlapCircleAll_Binding(PhysicsSceneHandle2D scene, const Vector2f& centre, float radius, const ContactFilter& filter,
                                              dynamic_array<Collider2D*>& results)
{
    results.clear();
    PhysicsScene2D* physicsScene = QueryScene2D(scene);
    if (physicsScene == nullptr)
        return;
    if (!(radius >= 0.00001f))
    {
        OverlapPointInScene2D(*physicsScene, centre, filter, results);
        return;
    }
    ContactFilter sanitised = filter;
    sanitised.Sanitise();
    OverlapCircleQuery2D query(sanitised, results, centre, radius);
    query.Run(*physicsScene->GetWorld());
}

Collider2D* PhysicsQuery2D::OverlapCircle_Binding(PhysicsSceneHandle2D scene, const Vector2f& centre, float radius, const ContactFilter& filter)
{
    dynamic_array<Collider2D*> results(kMemTempAlloc);
    OverlapCircleAll_Binding(scene, centre, radius, filter, results);
    return results.empty() ? nullptr : results[0];
}

namespace
{
// Writes the touching, non-trigger contacts of the pairs the side test picks, seen from that side.
template<class IsOwnSide>
int32_t WriteSideContacts2D(GameObject* gameObject, const ContactFilter& filter, ScriptingContactPoint2D* results, int32_t capacity,
                            IsOwnSide isOwnSide)
{
    PhysicsManager2D* manager = GetPhysicsManager2DInstance();
    if (results == nullptr || capacity <= 0 || manager == nullptr || gameObject == nullptr)
        return 0;
    PhysicsScene2D* scene = manager->GetPhysicsScene(*gameObject);
    if (scene == nullptr)
        return 0;
    ContactFilter sanitised = filter;
    sanitised.Sanitise();
    const PhysicsContacts2D& contacts = scene->GetContacts();
    int32_t written = 0;
    for (int32_t i = 0; i < contacts.GetPairCount() && written < capacity; ++i)
    {
        const ContactPair2D& pair = *contacts.GetPair(i);
        const bool sideA = isOwnSide(pair, true);
        if (pair.isTrigger || pair.touchingCount == 0 || (!sideA && !isOwnSide(pair, false)))
            continue;
        bool fromB = !sideA;
        if (!PassesLayerAndDepth2D(sanitised, *(fromB ? pair.colliderA : pair.colliderB)))
            continue;
        ContactReportIds2D ids = GetContactReportIds2D(pair, fromB);
        for (int32_t s = 0; s < pair.slotCount && written < capacity; ++s)
        {
            const ContactSlot2D& slot = pair.slots[s];
            if (PassesNormalAngle2D(sanitised, fromB ? -slot.normal : slot.normal))
                written += WriteSlotContactPoints2D(slot, fromB, ids, slot.enabled, results + written, capacity - written);
        }
    }
    return written;
}
} // namespace

int32_t PhysicsQuery2D::GetRigidbodyContacts_Binding(const Rigidbody2D& rigidbody, const ContactFilter& filter, ScriptingContactPoint2D* results,
                                                     int32_t capacity)
{
    return WriteSideContacts2D(rigidbody.GetGameObjectPtr(), filter, results, capacity,
                               [&](const ContactPair2D& pair, bool a) { return (a ? pair.rigidbodyA : pair.rigidbodyB) == &rigidbody; });
}

int32_t PhysicsQuery2D::GetColliderContacts_Binding(const Collider2D& collider, const ContactFilter& filter, ScriptingContactPoint2D* results,
                                                    int32_t capacity)
{
    return WriteSideContacts2D(collider.GetGameObjectPtr(), filter, results, capacity,
                               [&](const ContactPair2D& pair, bool a) { return (a ? pair.colliderA : pair.colliderB) == &collider; });
}

bool PhysicsManager2D::GetRayIntersection(PhysicsSceneHandle2D scene, const Ray& ray, int32_t layerMask, RaycastHit2D& hit, float distance)
{
    hit = RaycastHit2D();
    return PhysicsQuery2D::GetRayIntersectionNonAlloc_Binding(scene, ray.origin, ray.direction, distance, layerMask, &hit, 1) == 1;
}

GameObject* PhysicsManager2D::GetCollisionGameObject(const RaycastHit2D& hit)
{
    Collider2D* collider = ObjectCast<Collider2D>(ResolveInstanceID(hit.collider));
    if (collider == nullptr)
        return nullptr;
    if (Rigidbody2D* body = collider->GetAttachedRigidbody(true))
        return &body->GetGameObject();
    return &collider->GetGameObject();
}
