#include "game/world/bodies/BodyPool.h"
#include "game/world/bodies/PooledRunnerElement.h"
#include "game/world/bodies/BodySequenceElement.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/ObjectWiring.h"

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

Ref<System::Object> BoxAt(Vector2 p, float z)
{
    return Box(Vector3{p.x, p.y, z});
}
} // namespace

void BodyPool::Fill()
{
    free = New<System::Collections::Generic::Stack<Rigidbody2D>>();
    Ref<RederEngine::GameObject> original = templateBody->get_gameObject();
    original->SetActive(false);
    Ref<RederEngine::Transform> source = templateBody->get_transform();
    const Vector3 local = source->get_localPosition();
    for (int32_t i = 1; i < size; ++i)
    {
        Ref<RederEngine::GameObject> copy = Cast<RederEngine::GameObject>(RederEngine::Object::Instantiate(original, source->get_parent(), false));
        copy->get_transform()->set_localPosition({local.x, local.y, local.z + static_cast<float>(i) * kCloneDepthStep});
        free->Push(copy->GetComponent<Rigidbody2D>());
    }
    free->Push(templateBody);
}

Ref<Rigidbody2D> BodyPool::Take()
{
    if (!free || free->get_Count() == 0)
        return nullptr;
    Ref<Rigidbody2D> body = free->Pop();
    body->get_gameObject()->SetActive(true);
    return body;
}

void BodyPool::Return(Ref<Rigidbody2D> body)
{
    body->get_gameObject()->SetActive(false);
    free->Push(body);
}

void RunnerRun::Tick(float t)
{
    if (ended)
        return;
    const float c = owner->runCurve->Evaluate(t);
    const float dt = Time::get_deltaTime();
    if (dt > 0.0f)
        body->set_velocity({((endX - startX) * c + startX - body->get_position().x) / dt, 0.0f});
}

void RunnerRun::End()
{
    if (ended)
        return;
    ended = true;
    ObjectWiring::Fire(owner.Get(), 1, BoxAt(body->get_position(), owner->get_transform()->get_position().z));
    ObjectWiring::Fire(owner.Get(), 3, Box(static_cast<float>(pool)));
    (*owner->pools)[pool]->Return(body);
}

void RunnerLaunch::Go()
{
    Ref<Rigidbody2D> body = (*owner->pools)[pool]->Take();
    if (!body)
        return;
    Ref<RederEngine::Transform> transform = body->get_transform();
    Vector3 scale = transform->get_localScale();
    if ((owner->runsRight && scale.x < 0.0f) || (!owner->runsRight && scale.x > 0.0f))
        scale.x = -scale.x;
    transform->set_localScale(scale);
    body->set_velocity({0.0f, 0.0f});
    transform->set_position({startX, y, transform->get_position().z});
    Ref<RunnerRun> run = New<RunnerRun>();
    run->owner = owner;
    run->body = body;
    run->pool = pool;
    run->startX = startX;
    run->endX = endX;
    run->entry = owner->timers->Add(owner->runTime, System::ActionOf<float>::Bind(run, &RunnerRun::Tick), System::Action::Bind(run, &RunnerRun::End));
    owner->runs->Add(run);
}

void PooledRunnerElement::ctor()
{
    runTime = 2.0f;
    launches = New<System::Collections::Generic::List<TimerEntry>>();
    runs = New<System::Collections::Generic::List<RunnerRun>>();
}

void PooledRunnerElement::Start()
{
    set_enabled(false);
    for (int32_t i = 0; pools && i < pools->get_Length(); ++i)
        (*pools)[i]->Fill();
}

void PooledRunnerElement::StartInLevel(Ref<LevelRuntime> runtime)
{
    timers = runtime->frameTimers;
}

Ref<System::Object> PooledRunnerElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 1:
        selectedPool = ObjectWiring::ReadInteger(value);
        break;
    case 2:
        Prune();
        Launch(ObjectWiring::ReadInteger(value));
        break;
    case 3:
    {
        const Vector3 p = Unbox<Vector3>(value);
        pointX = p.x;
        pointY = p.y;
        break;
    }
    case 4:
        StopAll();
        break;
    default:
        runsRight = Unbox<float>(value) > 0.0f;
        break;
    }
    return nullptr;
}

void PooledRunnerElement::Launch(int32_t lane)
{
    Ref<RunnerLaunch> launch = New<RunnerLaunch>();
    launch->owner = this;
    launch->pool = selectedPool;
    launch->y = pointY + (static_cast<float>(lane) + 0.5f) * area.get_height() / static_cast<float>(laneCount);
    if (runsRight)
    {
        launch->startX = area.get_minX() + pointX + startOffset;
        launch->endX = area.get_maxX() + pointX + endOffset;
    }
    else
    {
        launch->startX = area.get_maxX() + pointX - startOffset;
        launch->endX = area.get_minX() + pointX - endOffset;
    }
    ObjectWiring::Fire(this, 0, BoxAt({launch->startX, launch->y}, get_transform()->get_position().z));
    ObjectWiring::Fire(this, 2, Box(static_cast<float>(selectedPool)));
    launches->Add(timers->Add(launchDelay, nullptr, System::Action::Bind(launch, &RunnerLaunch::Go)));
}

void PooledRunnerElement::StopAll()
{
    for (int32_t i = 0; i < launches->get_Count(); ++i)
        launches->get_Item(i)->Stop();
    for (int32_t i = 0; i < runs->get_Count(); ++i)
    {
        Ref<RunnerRun> run = runs->get_Item(i);
        run->entry->Stop();
        run->End();
    }
    launches->Clear();
    runs->Clear();
}

void PooledRunnerElement::Prune()
{
    const float now = Time::get_time();
    if (now - lastPrune < kPruneInterval)
        return;
    lastPrune = now;
    for (int32_t i = launches->get_Count() - 1; i >= 0; --i)
        if (launches->get_Item(i)->get_IsDone())
            launches->RemoveAt(i);
    for (int32_t i = runs->get_Count() - 1; i >= 0; --i)
        if (runs->get_Item(i)->ended)
            runs->RemoveAt(i);
}

void ActorMove::Tick(float t)
{
    DriveTo(body, {start.x + delta.x * t, start.y + delta.y * t});
}

void ActorMove::End()
{
    body->set_velocity({0.0f, 0.0f});
    ObjectWiring::Fire(owner.Get(), outputId, BoxAt(body->get_position(), 0.0f));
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
    ObjectWiring::Fire(this, 7, BoxAt(actor->body->get_position(), 0.0f));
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

REDER_CLASS_BEGIN(BodyPool, "", "BodyPool")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(templateBody);
    REDER_FIELD(size);
    REDER_FIELD_ACCESS(free, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Fill);
    REDER_METHOD(Take);
    REDER_METHOD(Return);
    REDER_METHOD(get_Count);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RunnerRun, "", "RunnerRun")
    REDER_FIELD(owner);
    REDER_FIELD(body);
    REDER_FIELD(pool);
    REDER_FIELD(startX);
    REDER_FIELD(endX);
    REDER_FIELD(ended);
    REDER_FIELD(entry);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Tick);
    REDER_METHOD(End);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RunnerLaunch, "", "RunnerLaunch")
    REDER_FIELD(owner);
    REDER_FIELD(pool);
    REDER_FIELD(startX);
    REDER_FIELD(endX);
    REDER_FIELD(y);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Go);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PooledRunnerElement, "", "PooledRunnerElement")
    REDER_FIELD(area);
    REDER_FIELD(laneCount);
    REDER_FIELD(startOffset);
    REDER_FIELD(endOffset);
    REDER_FIELD(launchDelay);
    REDER_FIELD(runsRight);
    REDER_FIELD(pools);
    REDER_FIELD(selectedPool);
    REDER_FIELD(timers);
    REDER_FIELD(runTime);
    REDER_FIELD(runCurve);
    REDER_FIELD(launches);
    REDER_FIELD(runs);
    REDER_FIELD(lastPrune);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(StartInLevel);
    REDER_METHOD(OnInput);
    REDER_METHOD(Launch);
    REDER_METHOD(StopAll);
    REDER_METHOD(Prune);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ActorStep, "", "ActorStep")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(point);
    REDER_FIELD(type);
    REDER_FIELD(outputId);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(SequenceActor, "", "SequenceActor")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(body);
    REDER_FIELD(steps);
    REDER_FIELD(offset);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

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
