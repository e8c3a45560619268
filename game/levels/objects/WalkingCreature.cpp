#include "game/levels/objects/WalkingCreature.h"

#include <cmath>
#include "api/core/Gizmos.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/rig/PoseRig.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
constexpr int32_t kContactCapacity = 8;
constexpr float kStallFraction = 0.333f;
}

void WalkingCreature::TouchGround()
{
    if (groundTimer >= 0.0f || groundTimer < -kGroundGrace)
        groundTimer = kGroundGrace;
}

void WalkingCreature::Step()
{
    if (body.Get() == nullptr)
        ThrowNew<System::NullReferenceException>(Str("a walker without a body"));
    if (body->IsSleeping())
        TouchGround();
    groundTimer -= Time::get_deltaTime();
    bool groundedNow = groundTimer >= 0.0f;
    if (Object::OperatorBool(groundCheck))
    {
        Ref<IGroundCheck> check = Cast<IGroundCheck>(groundCheck);
        check->PrepareCheck(true);
        groundedNow = check->get_IsGroundedNow();
    }
    if (mode == kIdle)
        UpdateIdle();
    else if (mode == kWalking)
        UpdateWalking(groundedNow != wasGrounded);
    wasGrounded = groundTimer >= 0.0f;
}

void WalkingCreature::OnContacts(Ref<RederEngine::Collision2D> collision)
{
    if (!contacts)
        contacts = System::Array<RederEngine::ContactPoint2D>::New(kContactCapacity);
    const int32_t count = collision->GetContacts(contacts);
    bool noted = false;
    for (int32_t i = 0; i < count; ++i)
    {
        if (std::fabs((*contacts)[i].normal.y) <= minGroundNormal)
            continue;
        if (get_transform()->get_upDirection().y > minGroundNormal)
        {
            TouchGround();
            return;
        }
        noted = true;
    }
    if (noted)
        groundTimer += 0.5f * Time::get_deltaTime();
}

void WalkingCreature::UpdateIdle()
{
    if (!rig->get_CurrentEntry() && idleEntries && idleEntries->get_Count() > 0)
        PlayRandomEntry(idleEntries, true, 1.0f);
}

void WalkingCreature::PlayAlone(const Ref<PoseClipEntry>& entry)
{
    Ref<System::Collections::Generic::List<PoseClipEntry>> one = New<System::Collections::Generic::List<PoseClipEntry>>();
    one->Add(entry);
    PlayRandomEntry(one, false, 1.0f);
}

bool WalkingCreature::PlaysLandRange()
{
    Ref<PosePlayEntry> current = rig->get_CurrentEntry();
    return landEntry && current && current->rangeIndex == landEntry->rangeIndex;
}

void WalkingCreature::UpdateWalking(bool changed)
{
    if (groundTimer < 0.0f)
    {
        if (changed && leaveGroundEntry && leaveGroundEntry->rangeIndex >= 0)
            PlayAlone(leaveGroundEntry);
        return;
    }
    const float vx = body->get_velocity().x;
    AnimateWalk(changed, vx);
    Drive(vx);
    TurnIfStopped(vx);
}

void WalkingCreature::AnimateWalk(bool changed, float vx)
{
    if (changed && landEntry && landEntry->rangeIndex >= 0)
    {
        PlayAlone(landEntry);
        return;
    }
    if (!rig->get_CurrentEntry() && walkEntries && walkEntries->get_Count() > 0)
        PlayRandomEntry(walkEntries, false, std::fabs(vx));
    Ref<PosePlayEntry> current = rig->get_CurrentEntry();
    if (current && !PlaysLandRange())
        current->range->speed = std::fmax(0.01f, std::fabs(vx) * animSpeedFactor);
}

void WalkingCreature::Drive(float vx)
{
    Vector2 force{0.0f, 0.0f};
    if (targetSpeed > 0.0f && vx <= targetSpeed)
        force.x = pushForce;
    else if (targetSpeed < 0.0f && vx > targetSpeed)
        force.x = -pushForce;
    body->AddForceAtPosition(force, WorldForcePoint(), RederEngine::ForceMode2D::Force);
}

void WalkingCreature::TurnIfStopped(float vx)
{
    if (!turnWhenStalled || Time::get_time() - lastTurnTime <= kTurnInterval)
        return;
    bool turn = targetSpeed >= 0.0f ? vx < kStallFraction * targetSpeed : vx > kStallFraction * targetSpeed;
    if (!turn && minGroundNormal > 0.0f)
        turn = !RederEngine::Physics2D::Raycast(WorldForcePoint(), {0.0f, -1.0f}, std::fabs(forcePoint.x)).get_collider();
    if (turn)
    {
        SetDirection(-targetSpeed);
        lastTurnTime = Time::get_time();
    }
}

void WalkingCreature::PlayRandomEntry(Ref<System::Collections::Generic::List<PoseClipEntry>> entries, bool crossFade, float factor)
{
    Ref<PoseClipEntry> e = (*entries)[RederEngine::Random::Range(0, entries->get_Count())];
    if (crossFade)
        rig->PlayBlended(e->rangeIndex, 0, kCrossFade);
    else
    {
        rig->Stop();
        rig->Enqueue(e->rangeIndex, 0);
    }
    if (Ref<PosePlayEntry> current = rig->get_CurrentEntry())
        current->range->speed = std::fmax(0.01f, e->speed * factor);
    animSpeedFactor = e->speed;
}

void WalkingCreature::Walk(float speed)
{
    if (mode == kWalking)
        UpdateWalking(false);
    else
    {
        rig->Stop();
        UpdateWalking(groundTimer < 0.0f);
    }
    SetDirection(speed);
}

void WalkingCreature::SetDirection(float speed)
{
    Ref<RederEngine::Transform> transform = get_transform();
    Vector3 scale = transform->get_localScale();
    const bool facesLeft = artFacesLeft ? scale.x > 0.0f : scale.x < 0.0f;
    if ((facesLeft && speed >= 0.0f) || (!facesLeft && speed < 0.0f))
    {
        scale.x = -scale.x;
        transform->set_localScale(scale);
    }
    mode = kWalking;
    targetSpeed = speed;
}

void WalkingCreature::StopWalking()
{
    mode = kIdle;
    rig->Stop();
}

float WalkingCreature::get_CurrentDuration()
{
    Ref<PosePlayEntry> current = rig->get_CurrentEntry();
    if (!current)
        return 0.0f;
    return static_cast<float>(current->range->last - current->range->first + 1) / (current->range->speed * 60.0f);
}

void WalkingCreature::ApplyCentreOfMass()
{
    if (setCentreOfMass && Object::OperatorBool(body))
        body->set_centerOfMass(centreOfMass);
}

Vector2 WalkingCreature::WorldForcePoint()
{
    const Vector3 p = get_transform()->TransformPoint({forcePoint.x, forcePoint.y, 0.0f});
    return {p.x, p.y};
}

void WalkingCreature::DrawGuides()
{
    if (!Object::OperatorBool(cachedTransform))
        cachedTransform = get_transform();
    if (!Object::OperatorBool(bodyCollider))
        bodyCollider = GetComponent<RederEngine::Collider2D>();
    if (!Object::OperatorBool(body))
        body = GetComponent<RederEngine::Rigidbody2D>();
    const Vector2 at = WorldForcePoint();
    RederEngine::Gizmos::set_color({1.0f, 1.0f, 1.0f, 1.0f});
    RederEngine::Gizmos::DrawSphere({at.x, at.y, 0.0f}, 0.03f);
    if (!Object::OperatorBool(body))
        return;
    const Vector2 centre = body->get_worldCenterOfMass();
    RederEngine::Gizmos::set_color({1.0f, 0.0f, 0.0f, 1.0f});
    RederEngine::Gizmos::DrawSphere({centre.x, centre.y, 0.0f}, 0.03f);
}

REDER_CLASS_BEGIN(IGroundCheck, "", "IGroundCheck")
    REDER_METHOD(PrepareCheck);
    REDER_METHOD(get_IsGroundedNow);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseClipEntry, "", "PoseClipEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(rangeIndex);
    REDER_FIELD(speed);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(WalkingCreature, "", "WalkingCreature")
    REDER_FIELD(rig);
    REDER_FIELD(cachedTransform);
    REDER_FIELD(walkEntries);
    REDER_FIELD(idleEntries);
    REDER_FIELD(landEntry);
    REDER_FIELD(leaveGroundEntry);
    REDER_FIELD(forcePoint);
    REDER_FIELD(artFacesLeft);
    REDER_FIELD(minGroundNormal);
    REDER_FIELD(body);
    REDER_FIELD(groundCheck);
    REDER_FIELD(pushForce);
    REDER_FIELD(wasGrounded);
    REDER_FIELD(bodyCollider);
    REDER_FIELD(centreOfMass);
    REDER_FIELD(setCentreOfMass);
    REDER_FIELD(turnWhenStalled);
    REDER_FIELD(lastTurnTime);
    REDER_FIELD(mode);
    REDER_FIELD(targetSpeed);
    REDER_FIELD(groundTimer);
    REDER_FIELD(animSpeedFactor);
    REDER_FIELD_ACCESS(contacts, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Step);
    REDER_METHOD(TouchGround);
    REDER_METHOD(OnCollisionStay2D);
    REDER_METHOD(OnContacts);
    REDER_METHOD(UpdateIdle);
    REDER_METHOD(UpdateWalking);
    REDER_METHOD(AnimateWalk);
    REDER_METHOD(Drive);
    REDER_METHOD(TurnIfStopped);
    REDER_METHOD(Resume);
    REDER_METHOD(PlayRandomEntry);
    REDER_METHOD_SIGNATURE(Walk, void(float));
    REDER_METHOD(SetDirection);
    REDER_METHOD(StopWalking);
    REDER_METHOD(Halt);
    REDER_METHOD(get_IsWalking);
    REDER_METHOD(GetSpeed);
    REDER_METHOD(get_IsGrounded);
    REDER_METHOD(get_MovesRight);
    REDER_METHOD(get_CurrentDuration);
    REDER_METHOD(Start);
    REDER_METHOD(ApplyCentreOfMass);
    REDER_METHOD(DrawGuides);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DrivenPhysicsWalker, "", "DrivenPhysicsWalker")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(FixedUpdate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FramePhysicsWalker, "", "FramePhysicsWalker")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Update);
REDER_CLASS_END()
