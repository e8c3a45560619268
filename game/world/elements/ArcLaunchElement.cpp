#include "game/world/elements/ArcLaunchElement.h"

#include "api/core/Object.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/actions/ArcMoveAction.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

void ArcLaunchElement::ctor()
{
    duration = 1.0f;
    gravityScale = 1.0f;
}

void ArcLaunchElement::StartInLevel(Ref<LevelRuntime> level)
{
    runtime = level;
    if (trackLaunches)
        launches = New<System::Collections::Generic::List<TimerEntry>>();
}

Ref<System::Object> ArcLaunchElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 0:
        movedTransform = Cast<RederEngine::Transform>(value);
        break;
    case 1:
        Launch(Unbox<Vector3>(value));
        break;
    case 2:
    {
        const Vector3 point = Unbox<Vector3>(value);
        if (RederEngine::Object::OperatorBool(body))
            body->set_position({point.x, point.y});
        else
            movedTransform->set_position(point);
        break;
    }
    case 3:
        if (launches)
        {
            for (int32_t i = 0; i < launches->get_Count(); ++i)
                (*launches)[i]->Stop();
            launches->Clear();
        }
        break;
    case 4:
        duration = Unbox<float>(value);
        break;
    case 5:
        body = Cast<RederEngine::Rigidbody2D>(value);
        break;
    default:
        break;
    }
    return nullptr;
}

Ref<TimerEntry> ArcLaunchElement::Launch(Vector3 target)
{
    // No flight time gives no start velocity: such a launch, like one with nothing to move, is none.
    const bool hasBody = RederEngine::Object::OperatorBool(body);
    if (!(duration > 0.0f) || (!hasBody && !RederEngine::Object::OperatorBool(movedTransform)))
        return nullptr;
    const Vector2 gravity = RederEngine::Physics2D::get_gravity();
    Ref<ArcLaunch> launch = New<ArcLaunch>();
    launch->element = this;
    launch->gravity = {gravity.x * gravityScale, gravity.y * gravityScale, 0.0f};
    launch->seconds = duration;
    if (hasBody)
    {
        const Vector2 start = body->get_position();
        launch->body = body;
        // The path runs in the body's plane; output 0 still reports the whole target.
        launch->target = target;
        launch->velocity = ArcMoveAction::StartVelocity({start.x, start.y, 0.0f}, {target.x, target.y, 0.0f}, launch->gravity, duration);
        launch->entry = runtime->AddFixedTimer(System::ActionOf<float>::Bind(launch, &ArcLaunch::StepBody), System::Action::Bind(launch, &ArcLaunch::Finish), duration);
    }
    else
    {
        launch->moved = movedTransform;
        launch->target = target;
        launch->velocity = ArcMoveAction::StartVelocity(movedTransform->get_position(), target, launch->gravity, duration);
        launch->entry = runtime->AddFrameTimer(System::ActionOf<float>::Bind(launch, &ArcLaunch::StepTransform), System::Action::Bind(launch, &ArcLaunch::Finish), duration);
    }
    if (trackLaunches && launches)
        launches->Add(launch->entry);
    return launch->entry;
}

void ArcLaunchElement::Complete(Ref<TimerEntry> entry, Vector3 target)
{
    if (trackLaunches && launches)
        launches->Remove(entry);
    FireOutput(0, Box(target));
}

void ArcLaunch::StepBody(float progress)
{
    const Vector3 wanted = ArcMoveAction::PathPoint(target, gravity, velocity, (1.0f - progress) * seconds);
    const Vector2 at = body->get_position();
    const float step = RederEngine::Time::get_fixedDeltaTime();
    body->set_velocity({(wanted.x - at.x) / step, (wanted.y - at.y) / step});
}

void ArcLaunch::StepTransform(float progress)
{
    moved->set_position(ArcMoveAction::PathPoint(target, gravity, velocity, (1.0f - progress) * seconds));
}

void ArcLaunch::Finish()
{
    if (body)
        body->set_velocity({0.0f, 0.0f});
    element->Complete(entry, target);
}

REDER_CLASS_BEGIN(ArcLaunch, "", "ArcLaunch")
    REDER_FIELD(element);
    REDER_FIELD(body);
    REDER_FIELD(moved);
    REDER_FIELD(target);
    REDER_FIELD(gravity);
    REDER_FIELD(velocity);
    REDER_FIELD(seconds);
    REDER_FIELD(entry);
    REDER_METHOD(StepBody);
    REDER_METHOD(StepTransform);
    REDER_METHOD(Finish);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ArcLaunchElement, "", "ArcLaunchElement")
    REDER_FIELD(movedTransform);
    REDER_FIELD(duration);
    REDER_FIELD(trackLaunches);
    REDER_FIELD_ACCESS(launches, kFieldPrivate);
    REDER_FIELD(gravityScale);
    REDER_FIELD(body);
    REDER_FIELD_ACCESS(runtime, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInLevel);
    REDER_METHOD(OnInput);
    REDER_METHOD(Launch);
    REDER_METHOD(Complete);
REDER_CLASS_END()
