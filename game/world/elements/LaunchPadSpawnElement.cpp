#include "game/world/elements/LaunchPadSpawnElement.h"
#include "game/world/elements/AttachmentRegistry.h"
#include "game/world/elements/LaunchPad.h"

#include "api/core/GameObject.h"
#include "api/core/Gizmos.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/utils/GameUtils.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/session/wiring/ObjectWiring.h"

using RederEngine::Collider2D;
using RederEngine::Object;
using RederEngine::Rigidbody2D;
using RederEngine::Transform;
using RederEngine::Vector2;
using RederEngine::Vector3;

void LaunchPadSpawnElement::ctor()
{
    AttachedElement::ctor();
    padKindSpeed = -1.0f;
}

Ref<LaunchPad> LaunchPadSpawnElement::MakePad(Ref<Transform> parent)
{
    if (!Object::OperatorBool(padPrefab))
        return nullptr;
    Ref<LaunchPad> pad = GameUtils::InstantiateTyped(padPrefab);
    Ref<Transform> transform = pad->get_transform();
    transform->SetParent(parent, false);
    transform->set_localPosition({pointX, pointY, 0.0f});
    transform->set_localRotation(localRotation);
    return pad;
}

void LaunchPadSpawnElement::SpawnFor(Ref<LevelSpace> space)
{
    spawnedPad = MakePad(ResolveTarget(space));
    if (!spawnedPad)
        return;
    spawnedPad->kindLaunchSpeed = padKindSpeed;
    spawnedPad->Launched = LaunchHandler::Bind(Ref<LaunchPadSpawnElement>(this), &LaunchPadSpawnElement::OnLaunched);
    if (addKinematicBody)
    {
        Ref<Rigidbody2D> body = spawnedPad->get_gameObject()->AddComponent<Rigidbody2D>();
        body->SetKinematic(true);
        ObjectWiring::Fire(this, 2, body);
    }
    ObjectWiring::Fire(this, 3, spawnedPad->launchPoint);
}

Ref<System::Object> LaunchPadSpawnElement::OnInput(int32_t inputId, Ref<System::Object>)
{
    spawnedPad->SetActive(inputId != 1);
    return nullptr;
}

void LaunchPadSpawnElement::OnLaunched(bool kindLaunch, Ref<Rigidbody2D> body)
{
    ObjectWiring::Fire(this, kindLaunch ? 0 : 1, body);
}

void LaunchPadSpawnElement::PlaceAt(Ref<Transform> transform)
{
    transform->set_position(get_Position());
    transform->set_rotation(get_Rotation());
}

Ref<Transform> LaunchPadSpawnElement::SpawnTransform(Ref<Transform> parent)
{
    Ref<LaunchPad> pad = MakePad(parent);
    return pad ? pad->get_transform() : nullptr;
}

Ref<Rigidbody2D> LaunchPadSpawnElement::GetOrAddKinematicBody(Ref<Object> object, int32_t mode)
{
    if (mode != 2)
        return nullptr;
    // The object's game object is the one the activation service registered for it.
    Ref<AttachmentRegistry> registry = AttachmentRegistry::get_Instance();
    Ref<Transform> registered = Object::OperatorBool(registry) ? registry->Get(object) : nullptr;
    if (!Object::OperatorBool(registered))
        return nullptr;
    Ref<RederEngine::GameObject> owner = registered->get_gameObject();
    Ref<Rigidbody2D> body = owner->GetComponent<Rigidbody2D>();
    if (Object::OperatorBool(body))
        return body;
    body = owner->AddComponent<Rigidbody2D>();
    body->SetKinematic(true);
    return body;
}

REDER_CLASS_BEGIN(LaunchPadSpawnElement, "", "LaunchPadSpawnElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(padPrefab);
    REDER_FIELD(spawnedPad);
    REDER_FIELD(padKindSpeed);
    REDER_FIELD(addKinematicBody);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInSpace);
    REDER_METHOD(SpawnFor);
    REDER_METHOD(OnInput);
    REDER_METHOD(OnLaunched);
    REDER_METHOD(PlaceAt);
    REDER_METHOD(SpawnTransform);
    REDER_METHOD(GetOrAddKinematicBody);
REDER_CLASS_END()
