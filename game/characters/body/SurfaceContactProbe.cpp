#include "game/characters/body/SurfaceContactProbe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include "api/core/Debug.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/GameMath.h"

using RederEngine::Object;
using RederEngine::Vector2;
using RederEngine::Vector3;

void SurfaceContactProbe::ctor()
{
    layerMask = -1;
    contactNormal = {0.0f, 1.0f};
}

void SurfaceContactProbe::UpdateProbe(bool align)
{
    const float now = RederEngine::Time::get_time();
    if (suspendedUntil >= now)
    {
        lastFreeTime = now;
        return;
    }
    contactNormal = {0.0f, 1.0f};
    inContact = false;
    Probe();
    if (align)
        AlignRotation();
    if (holdUntil > now)
        inContact = true;
    else
    {
        lastFreeTime = now;
        contact = nullptr;
    }
    EndUpdate();
}

void SurfaceContactProbe::Probe()
{
    const Vector3 from = probeTransform->TransformPoint({probeOffset.x, probeOffset.y, 0.0f});
    const Vector3 up = probeTransform->get_upDirection();
    const Vector2 origin{from.x, from.y};
    const RederEngine::RaycastHit2D hit = RederEngine::Physics2D::Raycast(origin, {-up.x, -up.y}, rayLength, get_EffectiveMask());
    if (!RederEngine::RaycastHit2D::ToBool(hit))
        return;
    Ref<RederEngine::Collider2D> collider = hit.get_collider();
    // A ray that starts inside a collider would hold on to it from below.
    if (collider->get_isTrigger() || hit.get_normal().y <= minNormalY || collider->OverlapPoint(origin))
        return;
    contact = collider;
    contactNormal = hit.get_normal();
    holdUntil = RederEngine::Time::get_time() + kHoldTime;
}

void SurfaceContactProbe::AlignRotation()
{
    const float tilt = std::atan2(contactNormal.x, contactNormal.y);
    const float target = -tilt * 57.29578f;
    const float d = GameMath::WrapDegrees(target - body->get_rotation());
    if (std::fabs(d) > 0.001f)
        body->set_rotation(body->get_rotation() + 0.1f * d);
}

void SurfaceContactProbe::Suspend(float seconds)
{
    const float now = RederEngine::Time::get_time();
    if (inContact)
        holdUntil = now - 0.001f;
    contact = nullptr;
    inContact = false;
    suspendedUntil = std::max(suspendedUntil, now + seconds);
}

void SurfaceContactProbe::FreezeRotation()
{
    if (!Object::OperatorBool(body))
        return;
    body->set_constraints(RederEngine::RigidbodyConstraints2D(int32_t(body->get_constraints()) | int32_t(RederEngine::RigidbodyConstraints2D::FreezeRotation)));
}

void SurfaceContactProbe::DebugLog(Ref<RederEngine::Object> object, Ref<System::String> message)
{
    if (!Object::OperatorBool(object))
        return;
    std::string name = object->get_name()->ToUtf8();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (name.find(kDebugMarker) != std::string::npos)
        RederEngine::Debug::Log(message);
}

REDER_CLASS_BEGIN(SurfaceContactProbe, "", "SurfaceContactProbe")
    REDER_FIELD(body);
    REDER_FIELD(probeTransform);
    REDER_FIELD(probeOffset);
    REDER_FIELD(rayLength);
    REDER_FIELD(minNormalY);
    REDER_FIELD(layerMask);
    REDER_FIELD(contact);
    REDER_FIELD(contactNormal);
    REDER_FIELD(holdUntil);
    REDER_FIELD(inContact);
    REDER_FIELD(lastFreeTime);
    REDER_FIELD(suspendedUntil);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_SurfaceLayers);
    REDER_METHOD(UpdateProbe);
    REDER_METHOD(Probe);
    REDER_METHOD(AlignRotation);
    REDER_METHOD(Suspend);
    REDER_METHOD(get_InContact);
    REDER_METHOD(get_SuspendedUntil);
    REDER_METHOD(set_SuspendedUntil);
    REDER_METHOD(FreezeRotation);
    REDER_METHOD(get_ProbeSetting);
    REDER_METHOD(get_ProbeFlag);
    REDER_METHOD(DebugLog);
REDER_CLASS_END()
