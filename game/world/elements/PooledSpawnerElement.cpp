#include "game/world/elements/PooledSpawnerElement.h"

#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/level/LevelRuntime.h"

using RederEngine::Object;
using RederEngine::Vector3;

Ref<RederEngine::Transform> PooledSpawnerElement::GetReferenceTransform(Ref<LevelSpace> given)
{
    if (Object::OperatorBool(reference))
        return reference;
    if (!given)
    {
        Ref<LevelRuntime> level = get_gameObject()->GetComponentInParent<LevelRuntime>();
        if (!Object::OperatorBool(level))
            return get_transform()->get_parent();
        given = level;
    }
    return given->get_SpaceRoot();
}

Vector3 PooledSpawnerElement::GetWorldPoint(Ref<LevelSpace> given)
{
    return GetReferenceTransform(given)->TransformPoint({point.x, point.y, 0.0f});
}

void PooledSpawnerElement::SetWorldPoint(Ref<LevelSpace> given, Vector3 world)
{
    const Vector3 local = GetReferenceTransform(given)->InverseTransformPoint(world);
    point = {local.x, local.y};
}

void PooledSpawnerElement::StartInSpace(Ref<LevelSpace> given)
{
    space = Cast<LevelRuntime>(given);
    if (Object::OperatorBool(templateElement))
        BuildPool(templateElement);
    if (startDisabled)
        set_enabled(false);
}

Ref<System::Object> PooledSpawnerElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 0:
        set_enabled(true);
        break;
    case 1:
        set_enabled(false);
        break;
    case 2:
        if (keepSpawnedList)
            SpawnOnDemand();
        break;
    case 3:
        SetReference(value);
        break;
    case 4:
    {
        Ref<RederEngine::Rigidbody2D> body = Cast<RederEngine::Rigidbody2D>(value);
        BuildPool(body->get_gameObject()->GetComponent<ObjectOperationsElement>());
        break;
    }
    default:
        break;
    }
    return nullptr;
}

void PooledSpawnerElement::BuildPool(Ref<ObjectOperationsElement> from)
{
    if (pool)
        return;
    pool = New<System::Collections::Generic::Stack<ObjectOperationsElement>>(capacity);
    if (keepSpawnedList)
        spawned = New<System::Collections::Generic::List<ObjectOperationsElement>>(capacity);
    templateElement = from;
    from->get_gameObject()->SetActive(false);
    activeCount = 0;
    for (int32_t i = 0; i < prewarmCount; ++i)
        CreateCopy();
    countdown = interval;
}

Ref<ObjectOperationsElement> PooledSpawnerElement::CreateCopy()
{
    Ref<ObjectOperationsElement> copy = Cast<ObjectOperationsElement>(Object::Instantiate(templateElement));
    copy->get_TargetTransform()->SetParent(space->get_SpaceRoot(), false);
    copy->get_gameObject()->SetActive(false);
    pool->Push(copy);
    return copy;
}

Ref<ObjectOperationsElement> PooledSpawnerElement::Spawn()
{
    if (pool->get_Count() == 0)
        CreateCopy();
    Ref<ObjectOperationsElement> copy = pool->Pop();
    copy->get_gameObject()->SetActive(true);
    Ref<RederEngine::Transform> t = copy->get_TargetTransform();
    t->SetParent(space->get_SpaceRoot(), false);
    // A world position written as the local position under the root.
    t->set_localPosition(GetReferenceTransform(space)->TransformPoint({point.x, point.y, 0.0f}));
    if (resetRotation)
        t->set_localRotation(RederEngine::Quaternion::get_identity());
    if (velocity.x * velocity.x + velocity.y * velocity.y > kLeastVelocitySquared)
        copy->get_Body()->set_velocity(velocity);
    ++activeCount;
    space->boundsWatcher->Add(t, OffscreenCallback::Bind(Ref<PooledSpawnerElement>(this), &PooledSpawnerElement::OnCopyLost), kTrackedSize, kTrackedSize);
    if (keepSpawnedList)
        spawned->Add(copy);
    FireOutput(0, copy->get_Body());
    return copy;
}

void PooledSpawnerElement::ReturnCopy(Ref<ObjectOperationsElement> copy, bool keepActive)
{
    if (!keepActive)
        copy->get_gameObject()->SetActive(false);
    pool->Push(copy);
    --activeCount;
    if (keepSpawnedList)
        spawned->Remove(copy);
}

void PooledSpawnerElement::OnCopyLost(OffscreenEntry entry)
{
    ReturnCopy(entry.target->get_gameObject()->GetComponent<ObjectOperationsElement>(), false);
}

void PooledSpawnerElement::SpawnOnDemand()
{
    if (pool->get_Count() == 0 && spawned->get_Count() > 0)
    {
        Ref<ObjectOperationsElement> oldest = (*spawned)[0];
        space->boundsWatcher->Remove(oldest->get_TargetTransform());
        ReturnCopy(oldest, true);
    }
    Spawn();
}

void PooledSpawnerElement::SetReference(Ref<System::Object> value)
{
    const Vector3 world = GetReferenceTransform(space)->TransformPoint({point.x, point.y, 0.0f});
    point = {world.x, world.y};
    Ref<RederEngine::Transform> next = Cast<RederEngine::Transform>(value);
    reference = next;
    SetWorldPoint(space, world);
}

void PooledSpawnerElement::Update()
{
    countdown -= RederEngine::Time::get_deltaTime();
    if (countdown < 0.0f && activeCount < capacity)
    {
        countdown = interval;
        Spawn();
    }
}

Ref<System::String> PooledSpawnerElement::get_ClassText()
{
    return Str("pooled spawner");
}

REDER_CLASS_BEGIN(PooledSpawnerElement, "", "PooledSpawnerElement")
    REDER_FIELD(capacity);
    REDER_FIELD(prewarmCount);
    d.Field("template", &ManagedSelf::templateElement);
    REDER_FIELD(point);
    REDER_FIELD(velocity);
    REDER_FIELD(interval);
    REDER_FIELD(startDisabled);
    REDER_FIELD(keepSpawnedList);
    REDER_FIELD(resetRotation);
    REDER_FIELD(reference);
    REDER_FIELD_ACCESS(space, kFieldPrivate);
    REDER_FIELD_ACCESS(countdown, kFieldPrivate);
    REDER_FIELD_ACCESS(activeCount, kFieldPrivate);
    REDER_FIELD_ACCESS(pool, kFieldPrivate);
    REDER_FIELD_ACCESS(spawned, kFieldPrivate);
    REDER_METHOD(GetReferenceTransform);
    REDER_METHOD(GetWorldPoint);
    REDER_METHOD(SetWorldPoint);
    REDER_METHOD(StartInSpace);
    REDER_METHOD(OnInput);
    REDER_METHOD(BuildPool);
    REDER_METHOD(CreateCopy);
    REDER_METHOD(Spawn);
    REDER_METHOD(ReturnCopy);
    REDER_METHOD(OnCopyLost);
    REDER_METHOD(Restart);
    REDER_METHOD(OnEnable);
    REDER_METHOD(Update);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()
