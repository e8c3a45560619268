#include "game/world/elements/PoolSpawnElement.h"

#include <cmath>
#include <limits>
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/elements/AttachmentRegistry.h"

using RederEngine::Object;
using RederEngine::Vector3;

bool PoolSpawnElement::InstanceActive()
{
    return Object::OperatorBool(instance) && instance->get_gameObject()->get_activeSelf();
}

void PoolSpawnElement::StartInSpace(Ref<LevelSpace> space)
{
    parent = ResolveTarget(space);
    if (spawnOnStart)
        SpawnAt(get_LocalPoint());
    pool->EnsureContainer();
}

Ref<System::Object> PoolSpawnElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 0:
        SpawnAt(get_LocalPoint());
        break;
    case 1:
        if (InstanceActive())
            instance->Stop();
        break;
    case 2:
        if (InstanceActive())
            instance->Pause();
        break;
    case 3:
        SpawnAt(Unbox<Vector3>(value));
        break;
    case 4:
    {
        const RederEngine::Color colour = Unbox<RederEngine::Color>(value);
        if (Object::OperatorBool(instance))
        {
            instance->set_Tint(colour);
            instance->ApplyTint();
        }
        break;
    }
    case 5:
        if (InstanceActive() && instance->releaseHandler)
            instance->releaseHandler->Invoke(instance, false);
        break;
    default:
        break;
    }
    return nullptr;
}

void PoolSpawnElement::SpawnAt(Vector3 local)
{
    if (InstanceActive())
    {
        instance->Play();
        return;
    }
    instance = pool->Spawn(prefabIndex, parent, local.x, local.y, local.z);
    instance->set_Tint(tint);
    instance->Play();
    // Flag 2: the instance takes the element's rotation.
    if (instance->HasFlag(2))
        instance->get_transform()->set_localRotation(localRotation);
    Ref<RederEngine::Transform> t = instance->get_transform();
    const Vector3 s = t->get_localScale();
    t->set_localScale({s.x * scale, s.y * scale, s.z * scale});
    previousRelease = instance->releaseHandler;
    instance->releaseHandler = EffectReleaseHandler::Bind(Ref<PoolSpawnElement>(this), &PoolSpawnElement::OnInstanceReleased);
}

void PoolSpawnElement::OnInstanceReleased(Ref<PooledEffect> effect, bool keep)
{
    Ref<EffectReleaseHandler> previous = previousRelease;
    if (effect.Get() == instance.Get())
    {
        effect->releaseHandler = previous;
        previousRelease = nullptr;
        instance = nullptr;
    }
    if (previous)
        previous->Invoke(effect, keep);
}

void PoolSpawnElement::OnDisable()
{
    if (Object::OperatorBool(instance) && instance->releaseHandler)
    {
        Ref<PooledEffect> released = instance;
        released->releaseHandler->Invoke(released, true);
        released->releaseHandler = nullptr;
    }
    instance = nullptr;
}

void PoolSpawnElement::PlacePreview(Ref<RederEngine::Transform> preview)
{
    preview->set_position(GetWorldPoint(nullptr));
    preview->set_rotation(get_transform()->get_rotation());
    Ref<PoolEntry> entry = pool->entries->get_Item(prefabIndex);
    preview->set_localScale(entry->prefab->get_transform()->get_localScale() * scale);
}

Ref<System::String> PoolSpawnElement::get_ClassText()
{
    return Str("pool spawn");
}

void RandomSpawnElement::Start()
{
    slot->Prepare();
}

void RandomSpawnElement::OnEnable()
{
    // The first update after enabling starts the interval (the clock may not run yet here).
    lastSpawnTime = std::numeric_limits<float>::quiet_NaN();
}

void RandomSpawnElement::Update()
{
    const float now = RederEngine::Time::get_time();
    if (std::isnan(lastSpawnTime))
        lastSpawnTime = now;
    if (now <= lastSpawnTime + interval)
        return;
    SpawnOnce();
    lastSpawnTime = now;
}

Ref<PooledEffect> RandomSpawnElement::SpawnOnce()
{
    const float x = RederEngine::Random::Range(-range.x, range.x);
    const float y = RederEngine::Random::Range(-range.y, range.y);
    const float dz = RederEngine::Random::Range(-range.z, range.z);
    const Vector3 at = get_LocalPoint();
    return slot->Spawn(get_transform()->get_parent(), at.x + x, at.y + y, at.z + dz);
}

Ref<System::String> RandomSpawnElement::get_ClassText()
{
    return Str("random spawn");
}

void PrefabInstanceElement::StartInSpace(Ref<LevelSpace> space)
{
    InstantiateUnder(ResolveTarget(space));
}

Ref<RederEngine::Transform> PrefabInstanceElement::InstantiateUnder(Ref<RederEngine::Transform> under)
{
    if (!prefab)
        return nullptr;
    Ref<RederEngine::Transform> clone = Cast<RederEngine::Transform>(Object::Instantiate(prefab));
    clone->SetParent(under, false);
    clone->set_localPosition(get_LocalPoint());
    clone->set_localRotation(localRotation);
    const Vector3 s = clone->get_localScale();
    clone->set_localScale({s.x * scale, s.y * scale, s.z * scale});
    return clone;
}

void PrefabInstanceElement::PlacePreview(Ref<RederEngine::Transform> preview)
{
    if (!Object::OperatorBool(prefab))
    {
        AttachmentRegistry::get_Instance()->Detach(Ref<PrefabInstanceElement>(this));
        return;
    }
    preview->set_position(GetWorldPoint(nullptr));
    preview->set_rotation(get_transform()->get_rotation());
    preview->set_localScale(prefab->get_localScale() * scale);
}

Ref<System::String> PrefabInstanceElement::get_ClassText()
{
    return Str("prefab instance");
}

REDER_CLASS_BEGIN(PoolSpawnElement, "", "PoolSpawnElement")
    REDER_FIELD(prefabIndex);
    REDER_FIELD(spawnOnStart);
    REDER_FIELD(tint);
    REDER_FIELD(parent);
    REDER_FIELD_ACCESS(instance, kFieldPrivate);
    REDER_FIELD(z);
    REDER_FIELD(pool);
    REDER_FIELD(scale);
    REDER_FIELD_ACCESS(previousRelease, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Z);
    REDER_METHOD(set_Z);
    REDER_METHOD(get_Pool);
    REDER_METHOD(set_Pool);
    REDER_METHOD(StartInSpace);
    REDER_METHOD(OnInput);
    REDER_METHOD(SpawnAt);
    REDER_METHOD(OnInstanceReleased);
    REDER_METHOD(OnDisable);
    REDER_METHOD(PlacePreview);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RandomSpawnElement, "", "RandomSpawnElement")
    REDER_FIELD(slot);
    REDER_FIELD(range);
    REDER_FIELD(interval);
    REDER_FIELD_ACCESS(lastSpawnTime, kFieldPrivate);
    REDER_FIELD(z);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Z);
    REDER_METHOD(set_Z);
    REDER_METHOD(Start);
    REDER_METHOD(OnEnable);
    REDER_METHOD(Update);
    REDER_METHOD(SpawnOnce);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PrefabInstanceElement, "", "PrefabInstanceElement")
    REDER_FIELD(scale);
    REDER_FIELD(z);
    REDER_FIELD(prefab);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Z);
    REDER_METHOD(set_Z);
    REDER_METHOD(StartInSpace);
    REDER_METHOD(InstantiateUnder);
    REDER_METHOD(PlacePreview);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()
