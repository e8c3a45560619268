#include "game/world/bodies/FallingBody.h"

#include <cmath>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics3d/Physics.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"

using RederEngine::Vector3;

Ref<FallingBody> FallingBody::Attach(Ref<RederEngine::Transform> target, float gravityScale, float vx, float vy, float vz)
{
    Ref<FallingBody> falling = target->get_gameObject()->AddComponent<FallingBody>();
    falling->velocity = {vx, vy, vz};
    falling->gravityScale = gravityScale;
    falling->target = target;
    return falling;
}

void FallingBody::Advance(float dt)
{
    const Vector3 g = RederEngine::Physics::get_gravity();
    velocity = {velocity.x + g.x * gravityScale * dt, velocity.y + g.y * gravityScale * dt, velocity.z + g.z * gravityScale * dt};
    velocity = {velocity.x * (1.0f - damping), velocity.y * (1.0f - damping), velocity.z * (1.0f - damping)};
    const Vector3 p = target->get_localPosition();
    target->set_localPosition({p.x + velocity.x * dt, p.y + velocity.y * dt, p.z + velocity.z * dt});
}

void FallingBody::Update()
{
    Advance(RederEngine::Time::get_deltaTime());
}

Ref<BoxStretcher> BoxStretcher::Attach(Ref<RederEngine::Rigidbody> body, Ref<RederEngine::BoxCollider> box, float divisor)
{
    if (divisor == 0.0f)
    {
        RederEngine::Debug::LogError(Str("BoxStretcher: a divisor of 0 would stretch the box without end; not attached"), box);
        return nullptr;
    }
    Ref<BoxStretcher> stretcher = box->get_gameObject()->AddComponent<BoxStretcher>();
    stretcher->body = body;
    stretcher->box = box;
    stretcher->velocityScale = 1.0f / divisor;
    stretcher->restSize = box->get_size();
    stretcher->restCentre = box->get_center();
    return stretcher;
}

void BoxStretcher::Stretch(float dt)
{
    const Vector3 b = body->get_velocity();
    const Vector3 v{b.x * velocityScale, b.y * velocityScale, b.z * velocityScale};
    const Vector3 s{std::fabs(v.x) * dt, std::fabs(v.y) * dt, std::fabs(v.z) * dt};
    if (s.x > restSize.x * 0.5f || s.y > restSize.y * 0.5f)
    {
        box->set_size({restSize.x + s.x, restSize.y + s.y, restSize.z + s.z});
        box->set_center({restCentre.x + v.x * dt * 0.5f, restCentre.y + v.y * dt * 0.5f, restCentre.z + v.z * dt * 0.5f});
        return;
    }
    box->set_size(restSize);
    box->set_center(restCentre);
}

void BoxStretcher::Update()
{
    Stretch(RederEngine::Time::get_deltaTime());
}

Vector3 PointList::get_Item(int32_t index)
{
    Ref<PointRecord> p = points->get_Item(index);
    return {p->x, p->y, p->z};
}

void PointList::set_Item(int32_t index, Vector3 value)
{
    Ref<PointRecord> p = New<PointRecord>();
    p->x = value.x;
    p->y = value.y;
    p->z = value.z;
    points->set_Item(index, p);
}

REDER_CLASS_BEGIN(FallingBody, "", "FallingBody")
    REDER_FIELD(velocity);
    REDER_FIELD(gravityScale);
    REDER_FIELD(target);
    REDER_FIELD(damping);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Attach);
    REDER_METHOD(Advance);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BoxStretcher, "", "BoxStretcher")
    REDER_FIELD(body);
    REDER_FIELD(box);
    REDER_FIELD(velocityScale);
    REDER_FIELD(restSize);
    REDER_FIELD(restCentre);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Attach);
    REDER_METHOD(Stretch);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PointRecord, "", "PointRecord")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(x);
    REDER_FIELD(y);
    REDER_FIELD(z);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(PointList, "", "PointList")
    REDER_FIELD(points);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Item);
    REDER_METHOD(At);
    REDER_METHOD(set_Item);
REDER_CLASS_END()
