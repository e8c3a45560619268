#include "game/world/bodies/BodySequenceElement.h"

#include "game/world/bodies/PooledRunnerElement.h"
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/session/wiring/ObjectWiring.h"
#include "engine/scripting/runtime/ManagedStreams.h"

using RederEngine::Rigidbody2D;
using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
bool RunnerAlive(const Ref<RederEngine::Object>& object)
{
    return RederEngine::Object::OperatorBool(object);
}

// Writes the velocity that reaches the point in one frame; a paused frame writes none.
void DriveTo(const Ref<Rigidbody2D>& body, Vector2 target)
{
    const float dt = Time::get_deltaTime();
    if (dt <= 0.0f)
        return;
    const Vector2 p = body->get_position();
    body->set_velocity({(target.x - p.x) / dt, (target.y - p.y) / dt});
}

} // namespace
void ActorMove::Tick(float t)
{
    DriveTo(body, {start.x + delta.x * t, start.y + delta.y * t});
}

void ActorMove::End()
{
    body->set_velocity({0.0f, 0.0f});
    const Vector2 at = body->get_position();
    ObjectWiring::Fire(owner.Get(), outputId, Box(Vector3{at.x, at.y, 0.0f}));
    if (then)
        then->Invoke();
}

void SequenceWalk::Go()
{
    owner->WalkNow(point, then);
}

void BodySequenceElement::ctor()
{
    riseHeight = 5.0f;
    dropHeight = 12.0f;
    startAnimation = -1;
    arrivalAnimation = -1;
    arrivalLead = 0.5f;
    pauseTime = 0.5f;
    moveTimeScale = 1.0f;
    timers = New<TimerService>();
}

Ref<System::Action> BodySequenceElement::Continue(void (BodySequenceElement::*method)())
{
    return System::Action::Bind(Ref<BodySequenceElement>(this), method);
}

Ref<System::Object> BodySequenceElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 1:
        characterBody = Cast<Rigidbody2D>(value);
        character = RunnerAlive(characterBody) ? characterBody->GetComponent<Character>() : nullptr;
        break;
    case 2:
        NextStep();
        break;
    case 3:
        ObjectWiring::Fire(this, 4, nullptr);
        timers->Add(pauseTime, nullptr, nullptr);
        break;
    default:
        basePoint = Unbox<Vector3>(value);
        set_enabled(true);
        PlaceActors();
        timers->Add(kStartDelay, nullptr, Continue(&BodySequenceElement::Restart));
        break;
    }
    return nullptr;
}

void BodySequenceElement::Update()
{
    timers->Update(Time::get_deltaTime());
}

void BodySequenceElement::PlaceActors()
{
    const Vector2 anchor{area.get_x() + area.get_width() * 0.5f + pointX, area.get_minY() + pointY};
    for (int32_t i = 0; actors && i < actors->get_Length(); ++i)
    {
        Ref<SequenceActor> actor = (*actors)[i];
        const Vector2 p = actor->body->get_position();
        actor->offset = {p.x - anchor.x, p.y - anchor.y, 0.0f};
        actor->body->set_position({basePoint.x + actor->offset.x, basePoint.y + dropHeight + actor->offset.y});
    }
}

void BodySequenceElement::NextStep()
{
    if (!actors || currentActor >= actors->get_Length())
        return; // the sequence has ended: a late input 2 changes nothing
    int32_t n = currentStep + 1;
    if (n >= (*actors)[currentActor]->steps->get_Length())
    {
        currentActor += 1;
        n = 0;
    }
    if (currentActor >= actors->get_Length())
    {
        ObjectWiring::Fire(this, 5, nullptr);
        ReportHeight(area.get_height());
        set_enabled(false);
        return;
    }
    currentStep = n;
    RunStep((*(*actors)[currentActor]->steps)[n]);
}

Vector3 BodySequenceElement::ActorPoint(Ref<SequenceActor> actor, Ref<ActorStep> step)
{
    const Vector2 p = actor->body->GetRelativePoint({step->point.x, step->point.y});
    return {p.x, p.y, 0.0f};
}

void BodySequenceElement::RunStep(Ref<ActorStep> step)
{
    Ref<SequenceActor> actor = (*actors)[currentActor];
    Ref<System::Action> next = Continue(&BodySequenceElement::NextStep);
    switch (step->type)
    {
    case 0:
        WalkTo(ActorPoint(actor, step), next);
        break;
    case 1:
    {
        const float wait = Unbox<float>(ObjectWiring::Fire(this, 0, Box(ActorPoint(actor, step))));
        timers->Add(wait + kReplyMargin, nullptr, next);
        break;
    }
    case 2:
        Pause(next);
        break;
    case 3:
        Pause(Continue(&BodySequenceElement::Drop));
        break;
    case 5:
        ObjectWiring::Fire(this, step->outputId, Box(actor->body->get_transform()->TransformPoint(step->point)));
        NextStep();
        break;
    case 6:
        ReportHeight(ActorPoint(actor, step).y - basePoint.y);
        NextStep();
        break;
    case 7:
        timers->Add(step->point.z, nullptr, next);
        break;
    default: // 4 waits for input 2; other types do nothing
        break;
    }
}

void BodySequenceElement::PlayAnimation(int32_t animation)
{
    if (!RunnerAlive(character))
        return;
    if (Ref<AnimStatePlayer> player = character->get_AnimStatePlayer(); RunnerAlive(player))
        player->Play(animation);
}

void BodySequenceElement::PlayArrival()
{
    PlayAnimation(arrivalAnimation);
}

void BodySequenceElement::WalkTo(Vector3 point, Ref<System::Action> then)
{
    if (startAnimation < 0)
    {
        WalkNow(point, then);
        return;
    }
    ObjectWiring::Fire(this, 3, Box(point.x - characterBody->get_position().x));
    PlayAnimation(startAnimation);
    Ref<SequenceWalk> walk = New<SequenceWalk>();
    walk->owner = this;
    walk->point = point;
    walk->then = then;
    timers->Add(turnDelay, nullptr, System::Action::Bind(walk, &SequenceWalk::Go));
}

void BodySequenceElement::WalkNow(Vector3 point, Ref<System::Action> then)
{
    const float w = Unbox<float>(ObjectWiring::Fire(this, 1, Box(point)));
    if (arrivalAnimation >= 0)
        timers->Add(w + kWalkMargin - arrivalLead, nullptr, Continue(&BodySequenceElement::PlayArrival));
    timers->Add(w + kWalkMargin, nullptr, then);
}

void BodySequenceElement::Pause(Ref<System::Action> then)
{
    ObjectWiring::Fire(this, 4, nullptr);
    timers->Add(pauseTime, nullptr, then);
}

void BodySequenceElement::ReportHeight(float height)
{
    ObjectWiring::Fire(this, 6, Box(height - lastHeight));
    lastHeight = height;
}

void BodySequenceElement::MoveActor(Ref<SequenceActor> actor, Vector3 target, float time, int32_t outputId, Ref<System::Action> then)
{
    Ref<ActorMove> move = New<ActorMove>();
    move->owner = this;
    move->body = actor->body;
    move->start = actor->body->get_position();
    move->delta = {target.x - move->start.x, target.y - move->start.y};
    move->outputId = outputId;
    move->then = then;
    timers->Add(time, System::ActionOf<float>::Bind(move, &ActorMove::Tick), System::Action::Bind(move, &ActorMove::End));
}

void BodySequenceElement::RaiseActor(int32_t index, float factor, Ref<System::Action> then)
{
    Ref<SequenceActor> actor = (*actors)[index];
    const Vector3 target{basePoint.x + actor->offset.x, basePoint.y + actor->offset.y + riseHeight, 0.0f};
    MoveActor(actor, target, moveTimeScale * factor, 8, then);
}

void BodySequenceElement::DropIntoPlace(float factor)
{
    if (currentActor + 1 < actors->get_Length())
        RaiseActor(currentActor + 1, 1.0f, nullptr);
    Ref<SequenceActor> actor = (*actors)[currentActor];
    const Vector2 at = actor->body->get_position();
    ObjectWiring::Fire(this, 7, Box(Vector3{at.x, at.y, 0.0f}));
    const Vector3 target{basePoint.x + actor->offset.x, basePoint.y + actor->offset.y, 0.0f};
    MoveActor(actor, target, moveTimeScale * factor, 9, Continue(&BodySequenceElement::NextStep));
}

void BodySequenceElement::WalkToBase()
{
    WalkTo(basePoint, Continue(&BodySequenceElement::NextStep));
}

void BodySequenceElement::Restart()
{
    ReportHeight(0.0f);
    currentActor = 0;
    currentStep = -1;
    Pause(Continue(&BodySequenceElement::RaiseFirst));
}

REDER_CLASS_BEGIN(ActorMove, "", "ActorMove")
    REDER_FIELD(owner);
    REDER_FIELD(body);
    REDER_FIELD(start);
    REDER_FIELD(delta);
    REDER_FIELD(outputId);
    REDER_FIELD(then);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Tick);
    REDER_METHOD(End);
REDER_CLASS_END()
REDER_CLASS_BEGIN(SequenceWalk, "", "SequenceWalk")
    REDER_FIELD(owner);
    REDER_FIELD(point);
    REDER_FIELD(then);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Go);
REDER_CLASS_END()
REDER_CLASS_BEGIN(BodySequenceElement, "", "BodySequenceElement")
    REDER_FIELD(area);
    REDER_FIELD(riseHeight);
    REDER_FIELD(dropHeight);
    REDER_FIELD(basePoint);
    REDER_FIELD(currentActor);
    REDER_FIELD(currentStep);
    REDER_FIELD(startAnimation);
    REDER_FIELD(turnDelay);
    REDER_FIELD(arrivalAnimation);
    REDER_FIELD(arrivalLead);
    REDER_FIELD(pauseTime);
    REDER_FIELD(moveTimeScale);
    REDER_FIELD(characterBody);
    REDER_FIELD(character);
    REDER_FIELD(actors);
    REDER_FIELD(lastHeight);
    REDER_FIELD(timers);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
    REDER_METHOD(Update);
    REDER_METHOD(PlaceActors);
    REDER_METHOD(NextStep);
    REDER_METHOD(RunStep);
    REDER_METHOD(WalkTo);
    REDER_METHOD(WalkNow);
    REDER_METHOD(Pause);
    REDER_METHOD(ReportHeight);
    REDER_METHOD(MoveActor);
    REDER_METHOD(RaiseActor);
    REDER_METHOD(DropIntoPlace);
    REDER_METHOD(WalkToBase);
    REDER_METHOD(Restart);
    REDER_METHOD(RaiseFirst);
    REDER_METHOD(Drop);
    REDER_METHOD(DropSlowly);
REDER_CLASS_END()
