#include "game/world/contraptions/ExplodingProjectile.h"

#include <cmath>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Gizmos.h"
#include "api/core/Renderer.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/pools/PoolSlot.h"

using RederEngine::Mathf;
using RederEngine::Rigidbody2D;
using RederEngine::Time;
using RederEngine::Vector2;

namespace
{
float PlaneLength(Vector2 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float PushMassFactor(const Ref<Rigidbody2D>& body)
{
    return std::fmin(1.0f, body->get_mass());
}
} // namespace
void WindArea::ctor()
{
    maxDrag = 5.0f;
    force = 100.0f;
    windVelocity = {5.0f, 0.0f};
}

bool WindArea::RemainingToward(float& v, float target)
{
    if (Mathf::NearlyEqual(target, 0.0f))
    {
        v = 0.0f;
        return false;
    }
    if ((target > 0.0f && v < target) || (target < 0.0f && target < v))
    {
        const float r = target - v;
        if (Mathf::NearlyEqual(r, 0.0f))
        {
            v = 0.0f;
            return false;
        }
        v = r;
        return true;
    }
    v = 0.0f;
    return false;
}

void WindArea::OnBodyStay(Ref<RederEngine::Collider2D> collider)
{
    lastBody = collider->get_attachedRigidbody();
    if (!RederEngine::Object::OperatorBool(lastBody) || lastBody->IsKinematic() || collider->get_isTrigger())
        return;
    float a = force;
    if (!Mathf::NearlyEqual(dragInfluence, 0.0f))
        a = force * ((1.0f - dragInfluence) + dragInfluence * std::fmin(lastBody->get_drag(), maxDrag) / maxDrag);
    if (Mathf::NearlyEqual(a, 0.0f))
        return;
    Vector2 v = lastBody->get_velocity();
    const bool ry = RemainingToward(v.y, windVelocity.y);
    const bool rx = RemainingToward(v.x, windVelocity.x);
    if (!rx && !ry)
        return;
    const float length = PlaneLength(v);
    lastBody->AddForce({v.x / length * a, v.y / length * a}, RederEngine::ForceMode2D::Force);
}

void WindArea::LogIfNamed(Ref<System::String> message)
{
    if (RederEngine::Object::OperatorBool(lastBody) && lastBody->get_gameObject()->get_name()->ToUtf8() == kLoggedName)
        RederEngine::Debug::Log(message);
}

void WindArea::DrawGizmos()
{
    RederEngine::Bounds bounds = GetComponent<RederEngine::Collider2D>()->get_bounds();
    RederEngine::Gizmos::set_color({0.0f, 1.0f, 0.0f, 0.5f});
    RederEngine::Gizmos::DrawWireCube(bounds.get_center(), bounds.get_size());
}

void ExplodingProjectile::ctor()
{
    ProjectileBase::ctor();
    blastImpulse = 18.0f;
}

void ExplodingProjectile::Start()
{
    owner = this;
    blastTrigger->set_enabled(false);
    bodies = New<System::Collections::Generic::HashSet<Rigidbody2D>>();
    if (RederEngine::Object::OperatorBool(effectPool))
        effectPool->EnsureContainer();
}

void ExplodingProjectile::Update()
{
    if (!(timer > 0.0f))
        return;
    timer -= Time::get_deltaTime();
    if (!blastTrigger->get_enabled() && timer <= kPrimeTime)
    {
        blastTrigger->set_enabled(true);
        bodies->Clear();
        if (RederEngine::Object::OperatorBool(effectPool))
        {
            const Vector2 p = body->get_position();
            effectPool->Spawn(static_cast<int32_t>(effectIndex), get_transform()->get_parent(), p.x, p.y, 0.0f);
        }
    }
    if (timer <= 0.0f)
        Explode();
}

void ExplodingProjectile::Explode()
{
    blastTrigger->set_enabled(false);
    const Vector2 centre = body->get_position();
    for (const auto& b : *bodies)
    {
        if (!RederEngine::Object::OperatorBool(b) || b->IsKinematic())
            continue;
        const Vector2 p = b->get_position();
        const Vector2 d{p.x - centre.x, p.y - centre.y};
        const float length = PlaneLength(d);
        if (length <= 0.0f)
            continue;
        const float scale = blastImpulse * PushMassFactor(b) / length;
        b->AddForce({d.x * scale, d.y * scale}, RederEngine::ForceMode2D::Impulse);
    }
    SpawnImpact();
    Finish();
    timer = -1.0f;
}

void ExplodingProjectile::OnBodyEnter(Ref<RederEngine::Collider2D> collider)
{
    bodies->Add(collider->get_attachedRigidbody());
}

REDER_CLASS_BEGIN(WindArea, "", "WindArea")
    REDER_FIELD(dragInfluence);
    REDER_FIELD(maxDrag);
    REDER_FIELD(force);
    REDER_FIELD(windVelocity);
    REDER_FIELD(lastBody);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnBodyStay);
    REDER_METHOD(OnTriggerStay2D);
    REDER_METHOD(RemainingToward);
    REDER_METHOD(LogIfNamed);
    REDER_METHOD(DrawGizmos);
REDER_CLASS_END()
REDER_CLASS_BEGIN(ExplodingProjectile, "", "ExplodingProjectile")
    REDER_FIELD(effectPool);
    REDER_FIELD(effectIndex);
    REDER_FIELD(blastTrigger);
    REDER_FIELD(blastImpulse);
    REDER_FIELD(bodies);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(OnBodyEnter);
    REDER_METHOD(OnTriggerEnter2D);
REDER_CLASS_END()
