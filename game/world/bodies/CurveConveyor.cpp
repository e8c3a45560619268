#include "game/world/bodies/CurveConveyor.h"

#include <cmath>
#include "api/core/Gizmos.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/GameUtils.h"

using RederEngine::Object;
using RederEngine::Vector2;

void CurveConveyor::ctor()
{
    CurvePathElement::ctor();
    period = 4.0f;
    applyRotation = true;
    unused = 1;
}

Ref<System::String> CurveConveyor::get_ClassText()
{
    return Str("curve conveyor");
}

Ref<System::Object> CurveConveyor::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId == 0 || inputId == 1)
        SetDirection(inputId == 0 ? kForward : kBackward);
    else if (inputId == 2)
        Stop();
    else if (inputId >= kFirstRiderInput)
    {
        const int32_t slot = inputId - kFirstRiderInput;
        if (!riders || slot >= riders->get_Length())
            ThrowNew<System::IndexOutOfRangeException>();
        Ref<RederEngine::Rigidbody2D> body = Cast<RederEngine::Rigidbody2D>(value);
        if (value && !body)
            ThrowNew<System::InvalidCastException>();
        ConveyorRider& rider = (*riders)[slot];
        if (!Object::OperatorBool(rider.body))
        {
            rider.body = body;
            PlaceRider(rider);
        }
    }
    return nullptr;
}

void CurveConveyor::SetDirection(uint8_t value)
{
    direction = value;
    set_enabled(true);
    PlaceAll();
}

float CurveConveyor::ParameterOf(const ConveyorRider& rider) const
{
    const float t = rider.phase + cycle;
    return t - std::floor(t);
}

void CurveConveyor::PlaceRider(const ConveyorRider& rider)
{
    if (!Object::OperatorBool(rider.body))
        return;
    const float t = ParameterOf(rider);
    const Vector2 p = GetPosition(t);
    Ref<RederEngine::Transform> moved = rider.body->get_transform();
    moved->set_position({p.x, p.y, moved->get_position().z});
    if (applyRotation)
        moved->set_rotation(GameUtils::RotationZ(GetRotation(t) * 0.017453292f));
}

void CurveConveyor::PlaceAll()
{
    for (int32_t i = 0; riders && i < riders->get_Length(); ++i)
    {
        const ConveyorRider& rider = (*riders)[i];
        if (!Object::OperatorBool(rider.body))
            continue;
        const float t = ParameterOf(rider);
        rider.body->set_position(GetPosition(t));
        if (applyRotation)
            rider.body->set_rotation(GetRotation(t));
    }
}

void CurveConveyor::Advance()
{
    if (direction == kStopped)
    {
        set_enabled(false);
        return;
    }
    const float deltaTime = RederEngine::Time::get_deltaTime();
    // A zero step would divide the drive velocities by zero.
    if (deltaTime <= 0.0f || !DriveAll())
        return;
    cycle += (direction == kForward ? deltaTime : -deltaTime) / period;
}

bool CurveConveyor::DriveAll()
{
    const float deltaTime = RederEngine::Time::get_deltaTime();
    bool driven = false;
    bool anyAlive = false;
    for (int32_t i = 0; riders && i < riders->get_Length(); ++i)
    {
        const ConveyorRider& rider = (*riders)[i];
        if (!Object::OperatorBool(rider.body))
            continue;
        anyAlive = true;
        if (rider.body->get_simulated())
        {
            DriveRider(rider, deltaTime);
            driven = true;
        }
    }
    if (!anyAlive)
        set_enabled(false);
    return driven;
}

void CurveConveyor::DriveRider(const ConveyorRider& rider, float deltaTime)
{
    const float t = ParameterOf(rider);
    const Vector2 target = GetPosition(t);
    const Vector2 at = rider.body->get_position();
    const Vector2 v{(target.x - at.x) / deltaTime, (target.y - at.y) / deltaTime};
    if (v.x * v.x + v.y * v.y > kMaxDriveSpeedSquared)
    {
        Ref<RederEngine::Transform> moved = rider.body->get_transform();
        moved->set_position({target.x, target.y, moved->get_position().z});
    }
    else
        rider.body->set_velocity(v);
    if (applyRotation)
        rider.body->set_angularVelocity((GetRotation(t) - rider.body->get_rotation()) / deltaTime);
}

void CurveConveyor::DrawGizmos()
{
    if (!axisCurves)
    {
        axisCurves = System::Array<CurveHolder>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            (*axisCurves)[i] = New<CurveHolder>();
            (*axisCurves)[i]->curve = New<RederEngine::AnimationCurve>();
        }
    }
    RederEngine::Gizmos::set_color({1.0f, 0.0f, 1.0f, 1.0f});
    Vector2 from = GetPosition(0.0f);
    for (int32_t i = 1; i <= kGizmoSegments; ++i)
    {
        const Vector2 to = GetPosition(static_cast<float>(i) / kGizmoSegments);
        RederEngine::Gizmos::DrawLine({from.x, from.y, 0.0f}, {to.x, to.y, 0.0f});
        from = to;
    }
    RederEngine::Gizmos::set_color({0.0f, 0.0f, 1.0f, 1.0f});
    const Vector2 start = GetPosition(0.0f);
    RederEngine::Gizmos::DrawWireSphere({start.x, start.y, 0.0f}, 0.2f);
}

void CurveConveyor::Stop()
{
    for (int32_t i = 0; riders && i < riders->get_Length(); ++i)
    {
        const ConveyorRider& rider = (*riders)[i];
        if (!Object::OperatorBool(rider.body))
            continue;
        rider.body->set_velocity({0.0f, 0.0f});
        rider.body->set_angularVelocity(0.0f);
    }
    set_enabled(false);
}

// Stored with the conveyor, so a level places its riders.
REDER_VALUE_TYPE_BEGIN(ConveyorRider, "", "ConveyorRider")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(body);
    REDER_FIELD(phase);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(CurveConveyor, "", "CurveConveyor")
    REDER_FIELD(period);
    REDER_FIELD(riders);
    REDER_FIELD(unused);
    REDER_FIELD(cycle);
    REDER_FIELD(direction);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_ClassNumber);
    REDER_METHOD(SetDirection);
    REDER_METHOD(Update);
    REDER_METHOD(ParameterOf);
    REDER_METHOD(PlaceRider);
    REDER_METHOD(PlaceAll);
    REDER_METHOD(Advance);
    REDER_METHOD(DriveAll);
    REDER_METHOD(DriveRider);
    REDER_METHOD(Stop);
REDER_CLASS_END()
