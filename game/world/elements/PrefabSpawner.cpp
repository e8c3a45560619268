#include "game/world/elements/PrefabSpawner.h"

#include <algorithm>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/body/DamageSource.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/framework/kinds/HitInfo.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/session/wiring/ObjectWiring.h"
#include "game/world/content/SpawnRegistry.h"
#include "game/world/decoration/Placeable.h"

using RederEngine::Collider2D;
using RederEngine::Object;
using RederEngine::Transform;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
constexpr const char* kNoPrefabText = "PrefabSpawner: no prefab to spawn";
}

Ref<System::Object> PrefabSpawner::Spawn(int32_t, Ref<System::Object>)
{
    SpawnRegistry::get_Instance();
    if (!Object::OperatorBool(prefab))
    {
        RederEngine::Debug::LogError(Str(kNoPrefabText), this);
        ThrowNew<System::InvalidOperationException>(Str(kNoPrefabText));
    }
    return Instantiate();
}

Ref<Object> PrefabSpawner::Instantiate()
{
    Cast<IPlaceable>(prefab)->Prepare();
    Ref<Object> made = Object::Instantiate(prefab);
    Ref<IPlaceable> placed = Cast<IPlaceable>(made);
    Ref<Transform> transform = placed->get_Transform();
    const Vector3 scale = transform->get_localScale();
    transform->SetParent(get_transform(), true);
    transform->set_localPosition({0.0f, 0.0f, 0.0f});
    transform->set_localScale(scale);
    transform->set_localRotation(RederEngine::Quaternion::get_identity());
    placed->SetColor(tint);
    if (copyLayer)
        transform->get_gameObject()->set_layer(get_gameObject()->get_layer());
    if (spawned)
        spawned->Invoke(made);
    return made;
}

void DamageSensor::OnTriggerEnter2D(Ref<System::Object> other)
{
    Ref<Collider2D> collider = As<Collider2D>(other);
    if (!Object::OperatorBool(collider))
        return;
    Ref<ObjectKindTable> kinds = ObjectKindTable::get_Instance();
    if (!kinds.Get() || !ObjectWiring::RelatesToKind(collider, sensorKind))
        return;
    Ref<DamageSource> source = ObjectWiring::FindInterface<DamageSource>(collider->get_gameObject());
    if (!source)
        return;
    source->OnHit(New<HitInfo>(sensorKind, reportBody));
    // The sensor's outputs are positions of its output table; a sensor wired to nothing stays quiet.
    if (!get_Outputs())
        return;
    FireOutputAt(0, Box(source->get_Damage()));
    FireOutputAt(1, collider->get_attachedRigidbody());
    if (reportKind)
        FireOutputAt(2, Box(static_cast<float>(source->get_Kind())));
}

REDER_CLASS_BEGIN(SimpleElementBase, "", "SimpleElementBase")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_ActingTransform);
    REDER_METHOD(Notify);
    REDER_METHOD(NotifyPlain);
    REDER_METHOD(QueryA);
    REDER_METHOD(QueryB);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PrefabSpawner, "", "PrefabSpawner")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(prefab);
    REDER_FIELD(tint);
    REDER_FIELD(copyLayer);
    REDER_FIELD(spawned);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
    REDER_METHOD(Spawn);
    REDER_METHOD(Instantiate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DamageSensor, "", "DamageSensor")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(sensorKind);
    REDER_FIELD(reportBody);
    REDER_FIELD(reportKind);
    REDER_FIELD(extra);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(get_Extra);
    REDER_METHOD(set_Extra);
REDER_CLASS_END()
