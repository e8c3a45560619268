#include "game/world/bodies/BodyPoseMoverElement.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/framework/timing/TimedAction.h"
#include "game/framework/utils/GameUtils.h"
#include "game/framework/utils/CollectionUtil.h"

using RederEngine::Rigidbody2D;
using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
constexpr float kMoverDefaultDuration = 1.5f;
constexpr float kMoverDegreesToRadians = 0.017453292f;
} // namespace

void BodyPoseMoverElement::ctor()
{
    duration = kMoverDefaultDuration;
}

void BodyPoseMoverElement::Awake()
{
    timers = New<TimerService>();
    moving = New<System::Collections::Generic::Dictionary<int32_t, TimerEntry>>();
    set_enabled(false);
}

void BodyPoseMoverElement::Update()
{
    if (timers->get_Count() == 0)
    {
        set_enabled(false);
        return;
    }
    timers->Update(Time::get_deltaTime());
    // An element without wires has nobody to tell.
    if (get_Connections())
        FireOutput(0, nullptr);
}

Ref<System::Object> BodyPoseMoverElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    const int32_t n = CollectionUtil::LengthOrZero(poses);
    if (inputId >= 0 && inputId < n)
        StartMove(inputId, body);
    else if (inputId >= n && inputId < 2 * n)
    {
        body = Cast<Rigidbody2D>(value);
        StopBody(body);
        StartMove(inputId - n, body);
    }
    else if (inputId == kStopAll)
    {
        timers->CompleteAll();
        set_enabled(false);
    }
    else if (inputId == kSetBody)
        body = Cast<Rigidbody2D>(value);
    else if (inputId == kMoveToValue)
        StartMove(RederEngine::Mathf::RoundHalfEvenToInteger(Unbox<float>(value)), body);
    else if (inputId == kJumpToValue)
        JumpTo(RederEngine::Mathf::RoundHalfEvenToInteger(Unbox<float>(value)));
    else if (inputId == kPosePoint)
    {
        Ref<MoverPose> pose = (*poses)[static_cast<int32_t>(Unbox<float>(value))];
        const Vector3 point = get_LocalPoint();
        return Box<Vector3>({pose->x + point.x, pose->y + point.y, point.z});
    }
    return nullptr;
}

Ref<RederEngine::Transform> BodyPoseMoverElement::GetReferenceTransform(Ref<LevelSpace> space)
{
    if (reference)
        return reference->get_transform();
    return PointElement::GetReferenceTransform(space);
}

Vector2 BodyPoseMoverElement::ToWorld(Vector2 point)
{
    return reference ? reference->GetRelativePoint(point) : point;
}

void BodyPoseMoverElement::SetReference(Ref<RederEngine::GameObject> target)
{
    Ref<Rigidbody2D> next = target ? target->GetComponent<Rigidbody2D>() : nullptr;
    if (next.Get() == reference.Get())
        return;
    const Vector3 world = GetWorldPoint(nullptr);
    reference = next;
    SetWorldPoint(nullptr, world);
}

void BodyPoseMoverElement::SetReferenceDirect(Ref<RederEngine::GameObject> target)
{
    reference = target ? target->GetComponent<Rigidbody2D>() : nullptr;
}

void BodyPoseMoverElement::StartMove(int32_t index, Ref<Rigidbody2D> mover)
{
    Ref<PoseMoveRecord> move = New<PoseMoveRecord>();
    move->body = mover;
    move->bodyId = mover->GetInstanceID();
    StopBody(mover);
    set_enabled(true);
    Ref<MoverPose> pose = (*poses)[index];
    move->pose = pose;
    move->start = reference ? reference->GetPoint(mover->get_position()) : mover->get_position();
    const Vector3 point = get_LocalPoint();
    move->delta = Vector2{pose->x + point.x, pose->y + point.y} - move->start;
    if (rotate)
    {
        move->startAngle = mover->get_rotation() - (reference ? reference->get_rotation() : 0.0f);
        move->angleDelta = pose->angle - move->startAngle;
    }
    Ref<BodyPoseMoverElement> self = this;
    Ref<System::Action> completed = pose->next >= 0
        ? System::Action::FromLambda([self, move] {
              if (move->body)
                  self->ScheduleNext(move->pose, move->body);
              else
                  self->Forget(move->bodyId);
          })
        : System::Action::FromLambda([self, move] { self->Halt(move); });
    move->entry = timers->Add(duration, System::ActionOf<float>::FromLambda([self, move](float t) { self->Progress(move, t); }), completed);
    moving->set_Item(move->bodyId, move->entry);
}

void BodyPoseMoverElement::Progress(const Ref<PoseMoveRecord>& move, float t)
{
    Ref<Rigidbody2D> mover = move->body;
    if (!mover)
    {
        move->entry->elapsed = kForceEnd;
        return;
    }
    const float dt = Time::get_deltaTime();
    if (!mover->get_simulated())
    {
        // Frozen while switched off: the move lasts that much longer.
        move->entry->elapsed -= dt;
        return;
    }
    // The timers run on while the game clock is stopped; a step of no time has no velocity.
    if (dt <= 0.0f)
        return;
    const float e = TimedAction::Ease(ease, t);
    const Vector2 target = ToWorld(move->start + move->delta * e);
    mover->set_velocity((target - mover->get_position()) / dt);
    if (rotate)
    {
        const float angle = move->startAngle + e * move->angleDelta + (reference ? reference->get_rotation() : 0.0f);
        mover->set_angularVelocity((angle - mover->get_rotation()) / dt);
    }
}

void BodyPoseMoverElement::Halt(const Ref<PoseMoveRecord>& move)
{
    Ref<Rigidbody2D> mover = move->body;
    if (mover)
    {
        mover->set_velocity({0.0f, 0.0f});
        if (rotate)
            mover->set_angularVelocity(0.0f);
    }
    Forget(move->bodyId);
}

void BodyPoseMoverElement::ScheduleNext(Ref<MoverPose> pose, Ref<Rigidbody2D> mover)
{
    if (!mover)
        return;
    if (pose->delay < Time::get_deltaTime())
    {
        StartMove(pose->next, mover);
        return;
    }
    Ref<BodyPoseMoverElement> self = this;
    const int32_t bodyId = mover->GetInstanceID();
    const int32_t next = pose->next;
    moving->set_Item(bodyId, timers->Add(pose->delay, nullptr, System::Action::FromLambda([self, mover, bodyId, next] {
        if (mover)
            self->StartMove(next, mover);
        else
            self->Forget(bodyId);
    })));
}

bool BodyPoseMoverElement::StopBody(Ref<Rigidbody2D> mover)
{
    Ref<TimerEntry> entry;
    if (!mover || !moving->TryGetValue(mover->GetInstanceID(), entry))
        return false;
    entry->Stop();
    return true;
}

void BodyPoseMoverElement::JumpTo(int32_t index)
{
    StopBody(body);
    Ref<MoverPose> pose = (*poses)[index];
    const Vector3 point = get_LocalPoint();
    const Vector2 world = ToWorld({pose->x + point.x, pose->y + point.y});
    Ref<RederEngine::Transform> transform = body->get_transform();
    transform->set_position({world.x, world.y, transform->get_position().z});
    if (rotate)
        transform->set_rotation(GameUtils::RotationZ(pose->angle * kMoverDegreesToRadians));
    if (pose->next >= 0)
        ScheduleNext(pose, body);
}

REDER_CLASS_BEGIN(PoseMoveRecord, "", "PoseMoveRecord")
    REDER_FIELD(pose);
    REDER_FIELD(body);
    REDER_FIELD(bodyId);
    REDER_FIELD(entry);
    REDER_FIELD(start);
    REDER_FIELD(delta);
    REDER_FIELD(startAngle);
    REDER_FIELD(angleDelta);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BodyPoseMoverElement, "", "BodyPoseMoverElement")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(poses);
    REDER_FIELD(rotate);
    REDER_FIELD(duration);
    REDER_FIELD(body);
    REDER_FIELD_ACCESS(timers, kFieldPrivate);
    REDER_FIELD(ease);
    REDER_FIELD_ACCESS(moving, kFieldPrivate);
    REDER_FIELD(reference);
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(OnInput);
    REDER_METHOD(StartMove);
    REDER_METHOD(ScheduleNext);
    REDER_METHOD(StopBody);
    REDER_METHOD(JumpTo);
    REDER_METHOD(ToWorld);
    REDER_METHOD(SetReference);
    REDER_METHOD(SetReferenceDirect);
REDER_CLASS_END()
