#include "engine/physics2d/ParticleCollisions2D.h"
#include <algorithm>
#include <cmath>
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/PPtr.h"
#include "engine/physics2d/ShapeContact2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/PhysicsManager2D.h"
#include "engine/physics2d/PhysicsScene2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/solver/Allocators.h"
#include "engine/physics2d/solver/Contact.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/physics2d/solver/TimeOfImpact.h"

namespace
{
constexpr float kParticleMinRadius2D = 0.0001f;
constexpr float kParticleMinMotion2D = 0.00001f;

struct ParticleCandidate2D
{
    p2Bounds bounds;
    p2ShapeAttachment* attachment;
    int32_t childIndex;
    bool lanes[4];
};

bool ParticleLaneHolds2D(const ParticlePacket2D& packet, int32_t lane, int32_t particleCount)
{
    return uint32_t(packet.index[lane]) < uint32_t(particleCount);
}

// The box a lane's particle sweeps, grown by a radius.
p2Bounds ParticleLaneBounds2D(const ParticlePacket2D& packet, int32_t lane, float grow)
{
    return p2Bounds{p2Vector2{std::min(packet.startX[lane], packet.endX[lane]) - grow, std::min(packet.startY[lane], packet.endY[lane]) - grow},
                    p2Vector2{std::max(packet.startX[lane], packet.endX[lane]) + grow, std::max(packet.startY[lane], packet.endY[lane]) + grow}};
}

// Collects the shapes near the particles, at most maxCollisionShapes of them, in the order the
// solver's box query reports them.
class FindParticleCollisions : public p2QueryProxyCallback
{
public:
    explicit FindParticleCollisions(const ParticleCollisionSettings2D& settings) : m_Settings(settings), m_Candidates(kMemTempAlloc)
    {
        // The reservation is capped: the count comes from the particle system's settings.
        m_Candidates.reserve(size_t(std::clamp(settings.maxCollisionShapes, 0, 256)));
    }

    bool ReportProxy(p2AttachmentProxy* proxy) override
    {
        p2ShapeAttachment* attachment = proxy->attachment;
        const Collider2D* collider = static_cast<const Collider2D*>(attachment->userData);
        GameObject* gameObject = collider != nullptr ? collider->GetGameObjectPtr() : nullptr;
        bool skipped = attachment->isSensor || (attachment->body->type == kP2DynamicBody && !m_Settings.collidesWithDynamic) ||
                       gameObject == nullptr || (uint32_t(m_Settings.layerMask) & (1u << (gameObject->GetLayer() & 31))) == 0;
        if (!skipped)
            m_Candidates.push_back(ParticleCandidate2D{proxy->bounds, attachment, proxy->childIndex, {false, false, false, false}});
        return int32_t(m_Candidates.size()) < m_Settings.maxCollisionShapes;
    }

    dynamic_array<ParticleCandidate2D>& Candidates() { return m_Candidates; }

private:
    ParticleCollisionSettings2D m_Settings;
    dynamic_array<ParticleCandidate2D> m_Candidates;
};

} // namespace

void PhysicsManager2D::QueryParticleCollisions(PhysicsSceneHandle2D handle, float deltaTime, const ParticlePacket2D* packets,
                                               int32_t particleCount, const ParticleCollisionSettings2D& settings,
                                               dynamic_array<ParticleCollision2D>& collisions, dynamic_array<ParticleForce2D>& forces)
{
    PhysicsScene2D* scene = GetPhysicsScene(handle);
    if (scene == nullptr || scene->IsEmpty() || settings.maxCollisionShapes <= 0 || packets == nullptr || particleCount <= 0)
        return;
    const int32_t packetCount = (particleCount + 3) / 4;

    // Every particle's sweep, grown by the largest radius.
    float largestRadius = 0.0f;
    p2Bounds all{p2Vector2{3.4028235e38f, 3.4028235e38f}, p2Vector2{-3.4028235e38f, -3.4028235e38f}};
    for (int32_t p = 0; p < packetCount; ++p)
        for (int32_t lane = 0; lane < 4; ++lane)
        {
            if (!ParticleLaneHolds2D(packets[p], lane, particleCount))
                continue;
            largestRadius = std::max(largestRadius, packets[p].radius[lane]);
            p2Bounds box = ParticleLaneBounds2D(packets[p], lane, 0.0f);
            all.lowerBound = p2Vector2{std::min(all.lowerBound.x, box.lowerBound.x), std::min(all.lowerBound.y, box.lowerBound.y)};
            all.upperBound = p2Vector2{std::max(all.upperBound.x, box.upperBound.x), std::max(all.upperBound.y, box.upperBound.y)};
        }
    if (all.lowerBound.x > all.upperBound.x)
        return;
    float grow = largestRadius + kParticleMinMotion2D;
    all.lowerBound = p2Vector2{all.lowerBound.x - grow, all.lowerBound.y - grow};
    all.upperBound = p2Vector2{all.upperBound.x + grow, all.upperBound.y + grow};

    FindParticleCollisions query(settings);
    scene->GetWorld()->QueryBoundsProxies(query, all);
    dynamic_array<ParticleCandidate2D>& candidates = query.Candidates();
    if (candidates.empty())
        return;

    Physics2DSettings* physicsSettings = GetPhysics2DSettings();
    const float baumgarte = physicsSettings != nullptr ? physicsSettings->GetBaumgarteScale() : 0.2f;
    const float maxCorrection = physicsSettings != nullptr ? physicsSettings->GetMaxLinearCorrection() : 0.2f;
    p2SmallBlockAllocator allocator(kMemTempAlloc);
    for (int32_t p = 0; p < packetCount; ++p)
    {
        const ParticlePacket2D& packet = packets[p];
        float packetRadius = 0.0f;
        for (int32_t lane = 0; lane < 4; ++lane)
            if (ParticleLaneHolds2D(packet, lane, particleCount))
                packetRadius = std::max(packetRadius, packet.radius[lane]);
        bool laneNearAny[4] = {false, false, false, false};
        for (int32_t lane = 0; lane < 4; ++lane)
        {
            p2Bounds box = ParticleLaneBounds2D(packet, lane, packetRadius);
            for (ParticleCandidate2D& candidate : candidates)
            {
                candidate.lanes[lane] = box.Overlaps(candidate.bounds);
                laneNearAny[lane] = laneNearAny[lane] || candidate.lanes[lane];
            }
        }

        for (int32_t lane = 0; lane < 4; ++lane)
        {
            const float radius = packet.radius[lane];
            if (!ParticleLaneHolds2D(packet, lane, particleCount) || !laneNearAny[lane] || !(radius > kParticleMinRadius2D))
                continue;
            const Vector2f start(packet.startX[lane], packet.startY[lane]);
            const Vector2f end(packet.endX[lane], packet.endY[lane]);
            p2CircleShape circle;
            circle.radius = radius;
            p2SweptPose circleSweep{};
            circleSweep.c0 = p2Vector2{start.x, start.y};
            circleSweep.c = p2Vector2{end.x, end.y};

            float best = 1.0f;
            const ParticleCandidate2D* hit = nullptr;
            for (const ParticleCandidate2D& candidate : candidates)
            {
                if (!candidate.lanes[lane])
                    continue;
                const p2Pose& pose = candidate.attachment->body->transform;
                p2ToiQuery toi;
                toi.proxyA.FromShape(circle, 0);
                toi.proxyB.FromShape(*candidate.attachment->shape, candidate.childIndex);
                toi.sweepA = circleSweep;
                toi.sweepB = p2SweptPose{};
                toi.sweepB.c0 = toi.sweepB.c = pose.p;
                toi.sweepB.a0 = toi.sweepB.a = pose.q.GetAngle();
                toi.tMax = best;
                p2ToiResult result;
                p2ComputeTimeOfImpact(result, toi);
                if ((result.state == p2ToiResult::Touching || result.state == p2ToiResult::Overlapped) && result.t <= best)
                {
                    hit = &candidate;
                    best = result.t;
                }
            }
            if (hit == nullptr)
                continue;

            const Vector2f centre = start + (end - start) * best;
            const p2Pose circlePose{p2Vector2{centre.x, centre.y}, p2Rotation::Identity()};
            ShapeContact2D contact;
            if (!ComputeShapeContact2D(*hit->attachment, hit->childIndex, circle, circlePose, allocator, contact))
                continue;
            const Vector2f normal = contact.normal;
            const float separation = contact.separations[0];
            Vector2f position = centre;
            if (separation < 1.1920929e-6f)
                position -= normal * std::clamp((separation + 0.005f) * baumgarte, -maxCorrection, 0.0f);

            const Vector2f motion = end - start;
            const float motionLength = Magnitude(motion);
            const Vector2f direction = motionLength > kParticleMinMotion2D ? motion / motionLength : Vector2f(0.0f, 0.0f);
            const Collider2D& collider = *static_cast<const Collider2D*>(hit->attachment->userData);
            Rigidbody2D* rigidbody = collider.GetAttachedRigidbody(false);
            collisions.push_back(ParticleCollision2D{packet.index[lane], Vector3f(start.x, start.y, packet.z[lane]),
                                                     Vector3f(direction.x, direction.y, 0.0f), Vector3f(normal.x, normal.y, 0.0f),
                                                     Vector3f(position.x, position.y, packet.z[lane]), collider.GetInstanceID(),
                                                     rigidbody != nullptr ? rigidbody->GetInstanceID() : collider.GetInstanceID()});

            if (!IsWorldPlaying() || rigidbody == nullptr || rigidbody->GetBodyType() != kRigidbodyDynamic ||
                !(settings.colliderForce > 0.0f))
                continue;
            const Vector2f velocity = deltaTime > 0.0f ? motion / deltaTime : Vector2f(0.0f, 0.0f);
            const float speed = Magnitude(velocity);
            const Vector2f pushDirection = speed > 0.0f ? velocity / speed : Vector2f(0.0f, 0.0f);
            float strength = settings.colliderForce;
            if (settings.multiplyColliderForceByCollisionAngle)
                strength *= std::max(0.0f, -Dot(pushDirection, normal));
            if (settings.multiplyColliderForceByParticleSpeed)
                strength *= speed;
            if (settings.multiplyColliderForceByParticleSize)
                strength *= radius * radius * 3.1415927f;
            const Vector2f force = pushDirection * strength;
            const Vector2f point = centre - normal * radius;
            forces.push_back(ParticleForce2D{Vector3f(force.x, force.y, 0.0f), Vector3f(point.x, point.y, 0.0f), rigidbody->GetInstanceID()});
        }
    }
}

void PhysicsManager2D::ApplyParticleForces(const dynamic_array<ParticleForce2D>& forces)
{
    for (const ParticleForce2D& record : forces)
    {
        Rigidbody2D* rigidbody = PPtr<Rigidbody2D>::FromInstanceID(record.rigidbody).Resolve();
        p2RigidBody* body = rigidbody != nullptr ? rigidbody->GetBody() : nullptr;
        if (body == nullptr || body->type != kP2DynamicBody)
            continue;
        if (!body->IsAwake())
            body->Wake();
        p2Vector2 centre = body->GetWorldCenter();
        body->force += p2Vector2{record.force.x, record.force.y};
        body->torque += (record.point.x - centre.x) * record.force.y - (record.point.y - centre.y) * record.force.x;
    }
}

void PhysicsManager2D::TestParticleTriggers(ParticleTriggerPacket2D* packets, int32_t packetCount, Collider2D* const* colliders, int32_t colliderCount)
{
    if (packets == nullptr || colliders == nullptr)
        return;
    for (int32_t p = 0; p < packetCount; ++p)
    {
        ParticleTriggerPacket2D& packet = packets[p];
        for (int32_t lane = 0; lane < 4; ++lane)
        {
            const p2Vector2 start{packet.particles.startX[lane], packet.particles.startY[lane]};
            const p2Vector2 end{packet.particles.endX[lane], packet.particles.endY[lane]};
            for (int32_t c = 0; c < colliderCount && packet.inside[lane] == 0; ++c)
            {
                const Collider2D* collider = colliders[c];
                if (collider == nullptr || collider->GetIsTrigger())
                    continue;
                for (const p2ShapeAttachment* attachment : collider->GetShapes())
                {
                    const p2Pose& pose = attachment->body->transform;
                    p2RayHit rayHit;
                    bool moved = start.x != end.x || start.y != end.y;
                    if (attachment->shape->ContainsPoint(pose, start) ||
                        (moved && attachment->shape->CastRay(rayHit, p2RayInput{start, end, 1.0f}, pose, 0)))
                    {
                        packet.inside[lane] = 1;
                        break;
                    }
                }
            }
        }
    }
}
