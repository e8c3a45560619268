#include "game/world/elements/ComponentListElement.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/body/TriggerPairRelay.h"

#include <cmath>
#include <limits>
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/level/LevelRuntime.h"

using RederEngine::Object;
using RederEngine::Vector3;

Ref<System::Collections::Generic::List<RederEngine::Component>> ComponentListElement::ComponentsOfType(Ref<System::Type> type)
{
    Ref<System::Collections::Generic::List<RederEngine::Component>> found = New<System::Collections::Generic::List<RederEngine::Component>>();
    Ref<System::Array<RederEngine::Component>> listed = GetComponents();
    if (!listed)
        return found;
    for (int32_t i = 0; i < listed->get_Length(); ++i)
        if (Ref<RederEngine::Component> component = (*listed)[i]; Object::OperatorBool(component) && type->IsAssignableFrom(component->GetType()))
            found->Add(component);
    return found;
}

Ref<RederEngine::Transform> ComponentListElement::EnsureContainer(Ref<System::Type> wanted)
{
    if (Object::OperatorBool(container))
        return container;
    if (Ref<RederEngine::Component> own = get_gameObject()->GetComponent(wanted); Object::OperatorBool(own))
        return container = own->get_transform();
    container = New<RederEngine::GameObject>(Str(kContainerName))->get_transform();
    container->SetParent(owner, false);
    container->set_localPosition({0.0f, 0.0f, 0.0f});
    return container;
}

void OnceTriggerElement::StartInSpace(Ref<LevelSpace> space)
{
    Ref<LevelRuntime> level = Cast<LevelRuntime>(space);
    triggered = false;
    body->SetParent(level->get_ActiveRoot(), true);
    const RederEngine::Vector2 goal = level->goalPoint;
    body->set_localPosition({goal.x, goal.y, 0.0f});
    trigger->onEnter = System::ActionOf<RederEngine::Collider2D>::Bind(Ref<OnceTriggerElement>(this), &OnceTriggerElement::OnEntered);
}

void OnceTriggerElement::OnEntered(Ref<RederEngine::Collider2D> collider)
{
    if (triggered)
        return;
    Ref<RederEngine::Rigidbody2D> rigidbody = collider->get_attachedRigidbody();
    if (!Object::OperatorBool(rigidbody) || rigidbody->get_gameObject()->get_layer() != kHeroLayer)
        return;
    triggered = true;
    if (Object::OperatorBool(animation))
        animation->Play(kTriggeredState);
    if (onEntered)
        onEntered->Invoke(collider);
}

Ref<System::String> OnceTriggerElement::get_ClassText()
{
    return Str("once trigger");
}

REDER_CLASS_BEGIN(ComponentListElement, "", "ComponentListElement")
    REDER_FIELD(owner);
    REDER_FIELD(container);
    REDER_METHOD(GetComponents);
    REDER_METHOD(ComponentsOfType);
    REDER_METHOD(EnsureContainer);
REDER_CLASS_END()

REDER_CLASS_BEGIN(OnceTriggerElement, "", "OnceTriggerElement")
    REDER_FIELD(onEntered);
    REDER_FIELD(animation);
    REDER_FIELD(trigger);
    REDER_FIELD(body);
    REDER_FIELD_ACCESS(triggered, kFieldPrivate);
    REDER_METHOD(StartInSpace);
    REDER_METHOD(OnEntered);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()
