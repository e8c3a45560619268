#include "game/characters/core/GroundBody.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collision2D.h"
#include "api/physics2d/Physics2D.h"

using RederEngine::Object;
using RederEngine::Physics2D;
using RederEngine::RaycastHit2D;
using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
constexpr float kGroundRadToDeg = 57.29578f;
constexpr int32_t kGroundContactCapacity = 16;

Vector2 GroundUp(Ref<RederEngine::Transform> transform)
{
    const Vector3 up = transform->get_upDirection();
    return {up.x, up.y};
}
} // namespace

void GroundBody::ctor()
{
    CharacterBody::ctor();
    groundMask = -1;
}

void GroundBody::LeaveGround(float seconds)
{
    const float now = Time::get_time();
    if (grounded)
        groundedUntil = now - 0.001f;
    groundCollider = nullptr;
    grounded = false;
    suspendedUntil = std::fmax(suspendedUntil, now + seconds);
}

void GroundBody::UpdateGround(bool align)
{
    const float now = Time::get_time();
    if (!(now > suspendedUntil))
    {
        lastAirborneTime = now;
        return;
    }
    groundNormal = {0.0f, 1.0f};
    grounded = false;
    ProbeGround();
    if (align)
    {
        float d = -std::atan2(groundNormal.x, groundNormal.y) * kGroundRadToDeg - body->get_rotation();
        d = std::fmod(d + 180.0f, 360.0f);
        d = (d < 0.0f ? d + 360.0f : d) - 180.0f;
        if (std::fabs(d) > 0.001f)
            body->set_rotation(body->get_rotation() + d * 0.1f);
    }
    if (now < groundedUntil)
        grounded = true; // grace time after the last accepted hit
    else
    {
        lastAirborneTime = now;
        if (!grounded)
            groundCollider = nullptr;
    }
    RefreshSideContacts();
}

void GroundBody::RefreshSideContacts()
{
    if (contactBuffer.Get() == nullptr)
        contactBuffer = System::Array<RederEngine::ContactPoint2D>::New(kGroundContactCapacity);
    int32_t flags = contactFlags & ~(kBlockedRight | kBlockedLeft);
    const int32_t count = body->GetContacts(contactBuffer);
    for (int32_t i = 0; i < count; ++i)
    {
        const float nx = (*contactBuffer)[i].normal.x;
        if (nx < -0.7f)
            flags |= kBlockedRight;
        else if (nx > 0.7f)
            flags |= kBlockedLeft;
    }
    contactFlags = flags;
}

namespace
{
// The platform probe that both ground bodies share: a ray or a circle down the body's up axis,
// then the impulse that matches a moving platform's velocity with a spring to the rest depth.
template<class Body>
void ProbePlatformGround(Body& self, bool circle, bool pushBack)
{
    Ref<RederEngine::Rigidbody2D> body = self.body;
    Ref<RederEngine::Transform> transform = self.get_Transform();
    Vector2 origin = self.get_FootPoint();
    const Vector2 up = GroundUp(transform);
    const float dt = Time::get_deltaTime();
    const bool startInColliders = Physics2D::get_queriesStartInColliders();
    Physics2D::set_queriesStartInColliders(false);
    const Vector2 v = body->get_velocity();
    const float fall = self.extendByFall ? std::fmax(0.0f, dt * -v.y) : 0.0f;
    self.probeExtension = std::fmax(self.probeExtension * 0.95f, fall);
    Ref<RederEngine::Rigidbody2D> lastGround = self.GetGroundBody();
    if (Object::OperatorBool(lastGround))
        origin = origin + lastGround->get_velocity() * dt; // follow the platform stood on
    origin = origin + up * self.probeExtension;
    const float length = self.probeLength + self.probeExtension;
    const RaycastHit2D hit = circle ? Physics2D::CircleCast(origin, self.probeWidth * 0.5f, -up, length, self.get_GroundMask())
                                    : Physics2D::Raycast(origin, -up, length, self.get_GroundMask());
    Physics2D::set_queriesStartInColliders(startInColliders);

    if (!RaycastHit2D::ToBool(hit))
        return;
    Ref<RederEngine::Collider2D> collider = hit.get_collider();
    if (collider->get_isTrigger() || !(hit.normal.y > self.minGroundNormalY))
        return;
    Ref<RederEngine::Rigidbody2D> platform = collider->get_attachedRigidbody();
    self.onPlatform = self.IsPlatformLayer(collider);
    // A platform layer without a body has no point velocity to match: plain ground.
    if (self.onPlatform && Object::OperatorBool(platform))
    {
        const float scale = body->get_gravityScale();
        const Vector2 gStep = Physics2D::get_gravity() * dt * scale;
        const Vector2 pv = platform->GetPointVelocity(hit.point);
        if (v.y + gStep.y >= pv.y)
        {
            // Moving up and away: keep the ground only when it is the same one, without a refresh.
            if (!Object::OperatorEquals(collider, self.groundCollider))
                return;
            self.groundCollider = collider;
            self.groundNormal = hit.normal;
            self.grounded = true;
            return;
        }
        float targetX = v.x;
        if (self.IsGripEnabled())
        {
            const float friction = Object::OperatorBool(self.groundMaterial) ? self.groundMaterial->get_friction() : 0.4f;
            const float maxDelta = friction * dt * -Physics2D::get_gravity().y * scale;
            const float d = pv.x - v.x;
            targetX = (-maxDelta < d && d < maxDelta) ? pv.x : (d > 0.0f ? v.x + maxDelta : v.x - maxDelta);
        }
        const float depth = hit.distance - self.probeLength * 0.5f;
        const float k = depth / (self.probeLength + self.probeExtension) * -20.0f + 1.0f;
        Vector2 impulse = Vector2{targetX - v.x, pv.y - v.y} - gStep * k;
        if (platform->IsKinematic())
            impulse = impulse * body->get_mass();
        else
        {
            impulse = impulse * std::fmin(platform->get_mass(), body->get_mass());
            if (pushBack)
                platform->AddForceAtPosition(-impulse, hit.point, RederEngine::ForceMode2D::Impulse);
        }
        body->AddForce(impulse, RederEngine::ForceMode2D::Impulse);
    }
    self.RefreshGrounded();
    self.groundCollider = collider;
    self.groundNormal = hit.normal;
    self.grounded = true;
}
} // namespace

void RayGroundBody::ProbeGround()
{
    ProbePlatformGround(*this, false, pushPlatform);
}

void RayGroundBody::ctor()
{
    GroundBody::ctor();
    platformMask = kDefaultPlatformMask;
}

void RayGroundBody::UpdateGround(bool align)
{
    if (sleeping)
    {
        Ref<RederEngine::Rigidbody2D> ground = GetGroundBody();
        if (body->IsAwake() || (Object::OperatorBool(ground) && ground->IsAwake()))
        {
            sleeping = false;
            GroundBody::UpdateGround(align);
        }
        else if (get_IsGrounded())
            groundedUntil = Time::get_time() + kGraceTime;
        return;
    }
    if (body->IsSleeping())
    {
        sleeping = true;
        return;
    }
    GroundBody::UpdateGround(align);
}

bool RayGroundBody::DetachFromPlatform()
{
    if (!onPlatform || !(Time::get_time() < groundedUntil + 0.1f))
        return false;
    LeaveGround(0.3f);
    probeExtension = 0.0f;
    return true;
}

bool RayGroundBody::IsPlatformLayer(Ref<RederEngine::Collider2D> collider)
{
    return (platformMask & (1 << collider->get_gameObject()->get_layer())) != 0;
}

void RayGroundBody::RefreshGrounded()
{
    groundedUntil = Time::get_time() + kGraceTime;
}

void CircleGroundBody::ctor()
{
    GroundBody::ctor();
    platformMask = RayGroundBody::kDefaultPlatformMask;
}

void CircleGroundBody::ProbeGround()
{
    ProbePlatformGround(*this, true, true);
}

bool CircleGroundBody::DetachFromPlatform()
{
    if (!onPlatform || !(Time::get_time() < groundedUntil + 0.1f))
        return false;
    LeaveGround(0.3f);
    probeExtension = 0.0f;
    return true;
}

bool CircleGroundBody::IsPlatformLayer(Ref<RederEngine::Collider2D> collider)
{
    return (platformMask & (1 << collider->get_gameObject()->get_layer())) != 0;
}

bool RayGroundBody::IsAtRest()
{
    const float linear = Physics2D::get_linearSleepTolerance();
    return body->get_velocity().get_squaredLength() <= linear * linear && std::fabs(body->get_angularVelocity()) <= Physics2D::get_angularSleepTolerance();
}

void RayProbeBody::ctor()
{
    CharacterBody::ctor();
    rayMask = 0x7fffffff;
}

void RayProbeBody::ProbeGround()
{
    const RaycastHit2D hit = Physics2D::Raycast(get_FootPoint(), -GroundUp(get_Transform()), rayLength, rayMask);
    rayHit = RaycastHit2D::ToBool(hit);
    if (!rayHit)
        return;
    groundCollider = hit.get_collider();
    groundNormal = hit.normal;
}

REDER_CLASS_BEGIN(GroundBody, "", "GroundBody")
    REDER_FIELD(probeLength);
    REDER_FIELD(probeWidth);
    REDER_FIELD(grounded);
    REDER_FIELD(suspendedUntil);
    REDER_FIELD_ACCESS(contactBuffer, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_GroundMask);
    REDER_METHOD(RefreshSideContacts);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RayGroundBody, "", "RayGroundBody")
    REDER_FIELD(platformMask);
    REDER_FIELD(pushPlatform);
    REDER_FIELD(groundMaterial);
    REDER_FIELD(onPlatform);
    REDER_FIELD(extendByFall);
    REDER_FIELD(probeExtension);
    REDER_FIELD(sleeping);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(DetachFromPlatform);
    REDER_METHOD(IsPlatformLayer);
    REDER_METHOD(RefreshGrounded);
    REDER_METHOD(IsAtRest);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CircleGroundBody, "", "CircleGroundBody")
    REDER_FIELD(platformMask);
    REDER_FIELD(onPlatform);
    REDER_FIELD(groundMaterial);
    REDER_FIELD(extendByFall);
    REDER_FIELD(probeExtension);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(DetachFromPlatform);
    REDER_METHOD(IsPlatformLayer);
    REDER_METHOD(RefreshGrounded);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RayProbeBody, "", "RayProbeBody")
    REDER_FIELD(rayHit);
    REDER_FIELD(rayLength);
    REDER_FIELD(rayMask);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
