#include "game/world/bodies/CurveMovers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include "api/core/Application.h"
#include "api/core/Gizmos.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/characters/core/GameMath.h"
#include "game/framework/utils/GameUtils.h"
#include "game/session/wiring/ObjectWiring.h"

using RederEngine::AnimationCurve;
using RederEngine::Rigidbody2D;
using RederEngine::RigidbodyType2D;
using RederEngine::Time;
using RederEngine::Transform;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
constexpr float kRadiansPerDegree = 0.017453292f;

bool MoverAlive(const Ref<RederEngine::Object>& object)
{
    return RederEngine::Object::OperatorBool(object);
}

// The tabular outputs of an element placed without a table reach nobody.
void FireAt(LevelElement* element, int32_t position, Ref<System::Object> value)
{
    Ref<LevelElement::OutputTable> table = element->get_Outputs();
    if (table && table->outputs)
        element->FireOutputAt(position, value);
}

// The velocity that covers the offset in one step; a paused game (step 0) writes none.
void DriveToward(const Ref<Rigidbody2D>& body, Vector2 offset, float step)
{
    if (step > 0.0f)
        body->set_velocity({offset.x / step, offset.y / step});
}

void SetType(const Ref<Rigidbody2D>& body, RigidbodyType2D type)
{
    if (body->get_bodyType() != type)
        body->set_bodyType(type);
}

void SetFreezeRotation(const Ref<Rigidbody2D>& body, bool freeze)
{
    const int32_t bits = static_cast<int32_t>(body->get_constraints());
    const int32_t rotation = static_cast<int32_t>(RederEngine::RigidbodyConstraints2D::FreezeRotation);
    body->set_constraints(static_cast<RederEngine::RigidbodyConstraints2D>(freeze ? bits | rotation : bits & ~rotation));
}
} // namespace

namespace
{
constexpr int32_t kPathSegments = 29;

// A blue point at the path's start, then the path in magenta segments.
template<class PointAt>
void DrawPath(PointAt pointAt)
{
    const Vector2 start = pointAt(0.0f);
    RederEngine::Gizmos::set_color({0.0f, 0.0f, 1.0f, 1.0f});
    RederEngine::Gizmos::DrawSphere({start.x, start.y, 0.0f}, 0.05f);
    RederEngine::Gizmos::set_color({1.0f, 0.0f, 1.0f, 1.0f});
    Vector2 from = start;
    for (int32_t i = 1; i <= kPathSegments; ++i)
    {
        const Vector2 to = pointAt(static_cast<float>(i) / kPathSegments);
        RederEngine::Gizmos::DrawLine({from.x, from.y, 0.0f}, {to.x, to.y, 0.0f});
        from = to;
    }
}
} // namespace

void CurveMover::ctor()
{
    duration = 100.0f;
}

void CurveMover::DrawGizmos()
{
    if (!curves)
    {
        curves = System::Array<CurveHolder>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            (*curves)[i] = New<CurveHolder>();
            (*curves)[i]->curve = New<RederEngine::AnimationCurve>();
        }
    }
    DrawPath([this](float u) { return PathPoint(u); });
}

Vector2 CurveMover::PathPoint(float u)
{
    return {(*curves)[0]->curve->Evaluate(u) + pointX, (*curves)[1]->curve->Evaluate(u) + pointY};
}

Ref<System::Object> CurveMover::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId == 0)
    {
        body = Cast<Rigidbody2D>(value);
        if (snapOnAttach)
            Place(0.0f, true);
        else
        {
            const Vector2 p = body->get_position();
            pointX = p.x;
            pointY = p.y;
            angleOffset = body->get_rotation();
        }
        body->set_velocity({0.0f, 0.0f});
        if (playOnAttach)
            Play(kForward);
    }
    else if (inputId == 1)
        Play(kForward);
    else if (inputId == 2)
        Play(kBackward);
    return nullptr;
}

Ref<System::Object> CurveMover::GetValue(int32_t index)
{
    const Vector2 end = PathPoint(1.0f);
    if (index == 0)
        return Box(Vector3{time + duration, end.y, 0.0f});
    if (index != 1)
        return nullptr;
    if (!MoverAlive(body))
        return Box(Vector3{end.x, end.y, 0.0f});
    body->set_position(end);
    return body;
}

void CurveMover::Play(uint8_t direction)
{
    state = direction;
    if (time > durationInUse)
        time = durationInUse;
    else if (time < 0.0f)
        time = 0.0f;
    durationInUse = duration;
    body->set_bodyType(kinematicWhileMoving ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    SetFreezeRotation(body, !rotate);
    set_enabled(true);
}

void CurveMover::Update()
{
    const float dt = Time::get_deltaTime();
    if (state == kIdle)
    {
        set_enabled(false);
        return;
    }
    bool finished = false;
    if (state == kForward)
    {
        time += dt;
        if (loop && time >= durationInUse)
            time -= durationInUse;
        if (time < durationInUse)
            Advance(time / durationInUse);
        else
        {
            Finish(1.0f);
            finished = true;
        }
    }
    else if (state == kBackward)
    {
        time -= dt;
        if (loop && time < 0.0f)
            time += durationInUse;
        if (time >= 0.0f)
            Advance(time / durationInUse);
        else
        {
            Finish(0.0f);
            finished = true;
        }
    }
    if (finished && !holdAtEnd)
    {
        time = 0.0f;
        state = kIdle;
    }
}

void CurveMover::Advance(float u)
{
    if (kinematicWhileMoving)
    {
        Place(u, false);
        return;
    }
    const float dt = Time::get_deltaTime();
    const Vector2 target = PathPoint(u);
    const Vector2 at = body->get_position();
    DriveToward(body, {target.x - at.x, target.y - at.y}, dt);
    if (rotate && dt > 0.0f)
        body->set_angularVelocity((PathAngle(u) - body->get_rotation()) / dt);
}

void CurveMover::Place(float u, bool direct)
{
    const Vector2 target = PathPoint(u);
    Ref<Transform> tr = body->get_transform();
    // An editor preview has no physics step to move the body through.
    if (direct || !RederEngine::Application::get_isPlaying())
        tr->set_localPosition({target.x, target.y, 0.0f});
    else
    {
        const Vector3 at = tr->get_localPosition();
        DriveToward(body, {target.x - at.x, target.y - at.y}, Time::get_deltaTime());
    }
    if (rotate)
    {
        const float angle = PathAngle(u);
        GameUtils::SetLocalAngleZ(tr, angle * kRadiansPerDegree);
        body->set_rotation(angle);
    }
}

void CurveMover::PlaceAt(float u)
{
    if (MoverAlive(body))
        Place(u, false);
}

void CurveMover::Finish(float u)
{
    Advance(u);
    body->set_bodyType(RigidbodyType2D::Kinematic);
    SetFreezeRotation(body, true);
    FireAt(this, 1, body);
    FireAt(this, 0, Ref<System::Object>(this));
    body->set_velocity({0.0f, 0.0f});
}

void CurveMover::RecordKey(float t)
{
    const Vector2 p = body->get_position();
    (*curves)[0]->curve->AddKey(t, p.x - pointX);
    (*curves)[1]->curve->AddKey(t, p.y - pointY);
    if (rotate)
        angleCurve->AddKey(t, body->get_rotation());
}

void PathMover::ctor()
{
    CurvePathElement::ctor();
    kinematic = true;
}

void PathMover::set_Body(Ref<Rigidbody2D> value)
{
    body = value;
    moved = MoverAlive(body) ? body->get_transform() : nullptr;
}

void PathMover::Attach(Ref<Rigidbody2D> value)
{
    set_Body(value);
    if (!referenceTarget && MoverAlive(target))
    {
        const Vector3 local = target->InverseTransformPoint({pointX, pointY, 0.0f});
        pointX = local.x;
        pointY = local.y;
    }
    Place(t, true);
    if (MoverAlive(body))
        body->set_velocity({0.0f, 0.0f});
    if (playOnAttach)
        Play(1);
}

Ref<System::Object> PathMover::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 0:
        Attach(Cast<Rigidbody2D>(value));
        break;
    case 1:
        Play(1);
        break;
    case 2:
        Play(2);
        break;
    case 3:
        state = 0;
        Arrive(t);
        break;
    case 4:
        moved = Cast<Transform>(value);
        Place(0.0f, true);
        t = 0.0f;
        if (playOnAttach)
            Play(1);
        break;
    case 5:
        parameter = Unbox<float>(value);
        break;
    case 6:
        if (!get_enabled())
            Step(t);
        break;
    case 7:
        if (state == 0)
            Arrive(t);
        break;
    case 8:
        t = Unbox<float>(value);
        if (!get_enabled())
        {
            t = std::clamp(t, 0.0f, 1.0f);
            Step(t);
        }
        break;
    case 9:
        state = 0;
        body->set_bodyType(RigidbodyType2D::Dynamic);
        break;
    case 10:
    {
        const Vector2 at = body->get_position();
        const Vector2 p = EvaluatePosition(t);
        ShiftOrigin({at.x - p.x, at.y - p.y});
        break;
    }
    default:
        break;
    }
    return nullptr;
}

void PathMover::FireProgress()
{
    ObjectWiring::Fire(this, 2, Box(t));
    if (!HasFlags(kOutputsOnly))
        return;
    const float angle = applyRotation ? rotationCurve->Evaluate(t) : 0.0f;
    ObjectWiring::Fire(this, 3, Box(Vector3{(*axisCurves)[0]->curve->Evaluate(t), (*axisCurves)[1]->curve->Evaluate(t), angle}));
}

void PathMover::Play(uint8_t direction)
{
    state = direction;
    set_enabled(true);
    if (HasFlags(kOutputsOnly))
    {
        FireProgress();
        return;
    }
    if (MoverAlive(body))
    {
        SetType(body, kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
        body->set_velocity({0.0f, 0.0f});
    }
    Place(t, true);
}

bool PathMover::IsReady()
{
    return MoverAlive(moved) && (!MoverAlive(body) || body->get_simulated());
}

void PathMover::FixedUpdate()
{
    if (state == 0)
    {
        set_enabled(false);
        return;
    }
    if (state != 1 && state != 2)
        return;
    const bool outputsOnly = HasFlags(kOutputsOnly);
    if (!outputsOnly && !IsReady())
        return;
    const float h = Time::get_fixedDeltaTime();
    const bool forward = state == 1;
    t += forward ? h / parameter : -h / parameter;
    if (forward ? t > 1.0f : t < 0.0f)
        RunEndMode(forward);
    else if (outputsOnly)
        FireProgress();
    else
        Step(t);
}

void PathMover::RunEndMode(bool forward)
{
    const Vector2 start = EvaluatePosition(0.0f);
    const Vector2 end = EvaluatePosition(1.0f);
    const Vector2 onward = forward ? Vector2{end.x - start.x, end.y - start.y} : Vector2{start.x - end.x, start.y - end.y};
    const float endT = forward ? 1.0f : 0.0f;
    switch (get_EndMode())
    {
    case 0:
        state = 0;
        Arrive(endT);
        break;
    case 2:
        t += forward ? -1.0f : 1.0f;
        break;
    case 3:
        t = 1.0f - endT;
        state = 0;
        Arrive(endT);
        break;
    case 4:
        t += forward ? -1.0f : 1.0f;
        ShiftOrigin(onward);
        break;
    case 5:
        t = 1.0f - endT;
        state = 0;
        Arrive(endT);
        ShiftOrigin(onward);
        break;
    default: // 1 freezes: the body keeps its velocity and t grows on
        break;
    }
}

void PathMover::Step(float at)
{
    const float h = Time::get_fixedDeltaTime();
    if (kinematic)
        Place(at, false);
    else if (MoverAlive(body))
    {
        const Vector2 p = EvaluatePosition(at);
        const Vector3 local = moved->get_localPosition();
        DriveToward(body, {p.x - local.x, p.y - local.y}, h);
        if (applyRotation && h > 0.0f)
            body->set_angularVelocity((rotationCurve->Evaluate(at) * kDegreesPerRadian - body->get_rotation()) / h);
    }
    ObjectWiring::Fire(this, 2, Box(at));
}

void PathMover::Place(float at, bool direct)
{
    if (!MoverAlive(moved))
        return;
    const Vector2 goal = EvaluatePosition(at);
    const float h = Time::get_fixedDeltaTime();
    direct = direct || !MoverAlive(body) || !RederEngine::Application::get_isPlaying();
    if (direct)
        moved->set_position({goal.x, goal.y, moved->get_position().z});
    else
    {
        const Vector2 p = body->get_position();
        const Vector2 v{(goal.x - p.x) / h, (goal.y - p.y) / h};
        if (v.x * v.x + v.y * v.y > kMaxSpeedSquared)
            moved->set_position({goal.x, goal.y, 0.0f});
        else
            DriveToward(body, {goal.x - p.x, goal.y - p.y}, h);
    }
    if (!applyRotation)
        return;
    float angle = rotationCurve->Evaluate(at);
    if (addReferenceAngle && MoverAlive(target))
    {
        const RederEngine::Quaternion q = target->get_localRotation();
        angle += 2.0f * std::atan2(q.z, q.w);
    }
    if (direct)
        moved->set_localRotation(GameUtils::RotationZ(angle));
    else if (h > 0.0f)
        body->set_angularVelocity(GameMath::WrapDegrees(angle * kDegreesPerRadian - body->get_rotation()) / h);
}

void PathMover::Arrive(float at)
{
    if (HasFlags(kOutputsOnly))
    {
        FireProgress();
        return;
    }
    if (MoverAlive(body))
    {
        SetType(body, RigidbodyType2D::Kinematic);
        Place(at, true);
        body->set_velocity({0.0f, 0.0f});
        if (applyRotation)
            body->set_angularVelocity(0.0f);
    }
    else
        Place(at, true);
    ObjectWiring::Fire(this, 1, body);
    ObjectWiring::Fire(this, 0, Ref<System::Object>(this));
}

void PathMover::ShiftOrigin(Vector2 offset)
{
    pointX += offset.x;
    pointY += offset.y;
}

Vector2 PathMover::MoveWorldPoint(Ref<LevelSpace> space, Vector3 world)
{
    const Vector2 before = get_Origin();
    const float x = pointX;
    const float y = pointY;
    SetWorldPoint(space, world);
    const Vector2 after = get_Origin();
    return {after.x + pointX - before.x - x, after.y + pointY - before.y - y};
}

Ref<System::String> PathMover::get_OriginText()
{
    const Vector2 origin = get_Origin();
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", origin.x + pointX, origin.y + pointY);
    return Str(text);
}

void PathMover::DrawGizmos()
{
    DrawPath([this](float t) { return EvaluatePosition(t); });
}

void PathMover::ShiftCurves(float dx, float dy)
{
    const float shifts[2] = {dx, dy};
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        Ref<AnimationCurve> curve = (*axisCurves)[axis]->curve;
        Ref<System::Array<RederEngine::Keyframe>> keys = curve->get_keys();
        for (int32_t i = 0; i < keys->get_Length(); ++i)
            (*keys)[i].value += shifts[axis];
        curve->set_keys(keys);
    }
}

Ref<PathLibrary> PathLibrary::get_Instance()
{
    Statics& statics = StaticsOf<PathLibrary>();
    if (!MoverAlive(statics.instance))
        statics.instance = GameUtils::LoadAsset<PathLibrary>(Str(kAssetName));
    return statics.instance;
}

Ref<PathLibrary> PathLibrary::Create()
{
    Ref<PathLibrary> library = RederEngine::ScriptableObject::CreateInstanceGeneric<PathLibrary>();
    library->paths = New<System::Collections::Generic::List<System::Array<CurveHolder>>>();
    return library;
}

Ref<AnimationCurve> PathLibrary::CopyCurve(Ref<AnimationCurve> curve)
{
    if (!curve)
        return nullptr;
    Ref<AnimationCurve> copy = New<AnimationCurve>(curve->get_keys());
    copy->set_preWrapMode(curve->get_preWrapMode());
    copy->set_postWrapMode(curve->get_postWrapMode());
    return copy;
}

Ref<CurveHolder> PathLibrary::CloneHolder(Ref<CurveHolder> holder)
{
    Ref<CurveHolder> clone = New<CurveHolder>();
    clone->curve = CopyCurve(holder->curve);
    return clone;
}

Ref<System::Array<CurveHolder>> PathLibrary::CloneAll(Ref<System::Array<CurveHolder>> holders)
{
    Ref<System::Array<CurveHolder>> clones = System::Array<CurveHolder>::New(holders->get_Length());
    for (int32_t i = 0; i < holders->get_Length(); ++i)
        (*clones)[i] = CloneHolder((*holders)[i]);
    return clones;
}

REDER_CLASS_BEGIN(CurveMover, "", "CurveMover")
    REDER_FIELD(duration);
    REDER_FIELD(curves);
    REDER_FIELD(angleCurve);
    REDER_FIELD(rotate);
    REDER_FIELD(loop);
    REDER_FIELD(playOnAttach);
    REDER_FIELD(kinematicWhileMoving);
    REDER_FIELD(holdAtEnd);
    REDER_FIELD(snapOnAttach);
    REDER_FIELD(state);
    REDER_FIELD(durationInUse);
    REDER_FIELD(time);
    REDER_FIELD(body);
    REDER_FIELD(angleOffset);
    REDER_FIELD(extra);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
    REDER_METHOD(GetValue);
    REDER_METHOD(Play);
    REDER_METHOD(Update);
    REDER_METHOD(Rewind);
    REDER_METHOD(get_Time);
    REDER_METHOD(SetSnapOnAttach);
    REDER_METHOD(PlaceAt);
    REDER_METHOD(RecordKey);
    REDER_METHOD(PathPoint);
    REDER_METHOD(DrawGizmos);
    REDER_METHOD(PathAngle);
    REDER_METHOD(get_Extra);
    REDER_METHOD(set_Extra);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PathMover, "", "PathMover")
    REDER_FIELD(flags);
    REDER_FIELD(kinematic);
    REDER_FIELD(playOnAttach);
    REDER_FIELD(addReferenceAngle);
    REDER_FIELD(state);
    REDER_FIELD(t);
    REDER_FIELD(body);
    REDER_FIELD(moved);
    REDER_FIELD(extra);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
    REDER_METHOD(GetValue);
    REDER_METHOD(get_MovedTransform);
    REDER_METHOD(get_Body);
    REDER_METHOD(set_Body);
    REDER_METHOD(get_EndMode);
    REDER_METHOD(set_EndMode);
    REDER_METHOD(HasFlags);
    REDER_METHOD(SetFlags);
    REDER_METHOD(ClearFlags);
    REDER_METHOD(Play);
    REDER_METHOD(FixedUpdate);
    REDER_METHOD(Step);
    REDER_METHOD(Place);
    REDER_METHOD(Arrive);
    REDER_METHOD(ShiftOrigin);
    REDER_METHOD(ShiftCurves);
    REDER_METHOD(DrawGizmos);
    REDER_METHOD(MoveWorldPoint);
    REDER_METHOD(get_OriginText);
    REDER_METHOD(get_Extra);
    REDER_METHOD(set_Extra);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PathLibrary, "", "PathLibrary")
    REDER_STATICS();
    REDER_FIELD(paths);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Instance);
    REDER_METHOD(Create);
    REDER_METHOD(CopyCurve);
    REDER_METHOD(CloneHolder);
    REDER_METHOD(CloneAll);
REDER_CLASS_END()
