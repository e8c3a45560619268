#include "game/characters/creatures/WalkingCreature.h"

#include <cmath>
#include "api/core/Gizmos.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "api/physics2d/Collider2D.h"
#include "game/characters/pose/PosePlayEntry.h"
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
        if (std::fabs((*contacts)[i].normal.y) <= normalLimit)
            continue;
        if (get_View()->get_upDirection().y > normalLimit)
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
    if (!poses->get_CurrentEntry() && idleClips && idleClips->get_Count() > 0)
        PlayRandomEntry(idleClips, true, 1.0f);
}

void WalkingCreature::PlayAlone(const Ref<PoseClipEntry>& entry)
{
    Ref<System::Collections::Generic::List<PoseClipEntry>> one = New<System::Collections::Generic::List<PoseClipEntry>>();
    one->Add(entry);
    PlayRandomEntry(one, false, 1.0f);
}

bool WalkingCreature::HasLandClip()
{
    return landClip && landClip->rangeIndex >= 0;
}

bool WalkingCreature::PlaysLandRange()
{
    Ref<PosePlayEntry> current = poses->get_CurrentEntry();
    return HasLandClip() && current && current->rangeIndex == landClip->rangeIndex;
}

void WalkingCreature::UpdateWalking(bool changed)
{
    if (groundTimer < 0.0f)
    {
        if (changed && fallClip && fallClip->rangeIndex >= 0)
            PlayAlone(fallClip);
        return;
    }
    const float vx = body->get_velocity().x;
    AnimateWalk(changed, vx);
    Drive(vx);
    TurnIfStopped(vx);
}

void WalkingCreature::AnimateWalk(bool changed, float vx)
{
    // Just landed: the landing clip, or nothing new until the next frame.
    if (changed)
    {
        if (HasLandClip())
            PlayAlone(landClip);
        return;
    }
    if (!poses->get_CurrentEntry() && walkClips && walkClips->get_Count() > 0)
        PlayRandomEntry(walkClips, false, std::fabs(vx));
    Ref<PosePlayEntry> current = poses->get_CurrentEntry();
    if (current && !PlaysLandRange())
        current->range->speed = std::fmax(0.01f, std::fabs(vx) * clipSpeed);
}

void WalkingCreature::Drive(float vx)
{
    Vector2 force{0.0f, 0.0f};
    if (targetSpeed > 0.0f && vx <= targetSpeed)
        force.x = driveForce;
    else if (targetSpeed < 0.0f && vx > targetSpeed)
        force.x = -driveForce;
    body->AddForceAtPosition(force, WorldForcePoint(), RederEngine::ForceMode2D::Force);
}

void WalkingCreature::TurnIfStopped(float vx)
{
    if (!edgeCheck || Time::get_time() - lastTurn <= kTurnInterval)
        return;
    bool turn = targetSpeed >= 0.0f ? vx < kStallFraction * targetSpeed : vx > kStallFraction * targetSpeed;
    if (!turn && normalLimit > 0.0f)
        turn = !RederEngine::Physics2D::Raycast(WorldForcePoint(), {0.0f, -1.0f}, std::fabs(drivePoint.x)).get_collider();
    if (turn)
    {
        SetTarget(-targetSpeed);
        lastTurn = Time::get_time();
    }
}

void WalkingCreature::PlayRandomEntry(Ref<System::Collections::Generic::List<PoseClipEntry>> entries, bool crossFade, float factor)
{
    Ref<PoseClipEntry> e = (*entries)[RederEngine::Random::Range(0, entries->get_Count())];
    if (crossFade)
        poses->PlayBlended(e->rangeIndex, 0, kCrossFade);
    else
    {
        poses->Stop();
        poses->Enqueue(e->rangeIndex, 0);
    }
    if (Ref<PosePlayEntry> current = poses->get_CurrentEntry())
        current->range->speed = std::fmax(0.01f, e->speed * factor);
    clipSpeed = e->speed;
}

void WalkingCreature::Walk(float speed)
{
    if (mode == kWalking)
        UpdateWalking(false);
    else
    {
        poses->Stop();
        UpdateWalking(groundTimer < 0.0f);
    }
    SetTarget(speed);
}

void WalkingCreature::SetTarget(float speed)
{
    Ref<RederEngine::Transform> transform = get_View();
    Vector3 scale = transform->get_localScale();
    const bool facesLeft = invertFacing ? scale.x > 0.0f : scale.x < 0.0f;
    if ((facesLeft && speed >= 0.0f) || (!facesLeft && speed < 0.0f))
    {
        scale.x = -scale.x;
        transform->set_localScale(scale);
    }
    mode = kWalking;
    targetSpeed = speed;
}

void WalkingCreature::Stop()
{
    mode = kIdle;
    poses->Stop();
}

float WalkingCreature::get_CurrentDuration()
{
    Ref<PosePlayEntry> current = poses->get_CurrentEntry();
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
    const Vector3 p = get_transform()->TransformPoint({drivePoint.x, drivePoint.y, 0.0f});
    return {p.x, p.y};
}

Ref<RederEngine::Transform> WalkingCreature::get_View()
{
    if (!Object::OperatorBool(view))
        view = get_transform();
    return view;
}

void WalkingCreature::DrawGuides()
{
    get_View();
    if (!Object::OperatorBool(collider))
        collider = GetComponent<RederEngine::Collider2D>();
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
    REDER_FIELD(poses);
    REDER_FIELD(view);
    REDER_FIELD(walkClips);
    REDER_FIELD(idleClips);
    REDER_FIELD(landClip);
    REDER_FIELD(fallClip);
    REDER_FIELD(drivePoint);
    REDER_FIELD(invertFacing);
    REDER_FIELD(normalLimit);
    REDER_FIELD(body);
    REDER_FIELD(groundCheck);
    REDER_FIELD(driveForce);
    REDER_FIELD(wasGrounded);
    REDER_FIELD(collider);
    REDER_FIELD(centreOfMass);
    REDER_FIELD(setCentreOfMass);
    REDER_FIELD(edgeCheck);
    REDER_FIELD(lastTurn);
    REDER_FIELD(mode);
    REDER_FIELD(targetSpeed);
    REDER_FIELD(groundTimer);
    REDER_FIELD(clipSpeed);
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
    REDER_METHOD(SetTarget);
    REDER_METHOD(Stop);
    REDER_METHOD(Hold);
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
