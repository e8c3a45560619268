#include "game/world/elements/PhysicalBodyElement.h"

#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/GameUtils.h"

using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Transform;

void PhysicalBodyElement::StartInSpace(Ref<LevelSpace> space)
{
    LevelElement::StartInSpace(space);
    CreateBody();
}

Ref<Transform> PhysicalBodyElement::ResolveParent()
{
    return Object::OperatorBool(bodyParent) ? bodyParent : get_transform();
}

Ref<PhysicalBody> PhysicalBodyElement::CreateBody()
{
    bodyObject = Object::OperatorBool(bodyPrefab) ? GameUtils::InstantiateTyped(bodyPrefab) : New<GameObject>(Str("Body"));
    Ref<Transform> transform = bodyObject->get_transform();
    transform->SetParent(ResolveParent(), false);
    transform->set_localPosition({0.0f, 0.0f, 0.0f});
    Ref<PhysicalBody> link = bodyObject->GetComponent<PhysicalBody>();
    if (!Object::OperatorBool(link))
        link = bodyObject->AddComponent<PhysicalBody>();
    link->element = this;
    return link;
}

REDER_CLASS_BEGIN(PhysicalBody, "", "PhysicalBody")
    REDER_FIELD(element);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Element);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PhysicalBodyElement, "", "PhysicalBodyElement")
    REDER_FIELD(bodyParent);
    REDER_FIELD(bodyPrefab);
    REDER_FIELD(bodyObject);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInSpace);
    REDER_METHOD(ResolveParent);
    REDER_METHOD(CreateBody);
REDER_CLASS_END()
