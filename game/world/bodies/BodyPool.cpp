#include "game/world/bodies/BodyPool.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/session/wiring/ObjectWiring.h"
#include "engine/scripting/runtime/ManagedStreams.h"
#include "game/world/bodies/PooledRunnerElement.h"

using RederEngine::Rigidbody2D;
using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;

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
    const Vector2 at = body->get_position();
    ObjectWiring::Fire(owner.Get(), 1, Box(Vector3{at.x, at.y, owner->get_transform()->get_position().z}));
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
