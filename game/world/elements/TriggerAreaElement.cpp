#include "game/world/elements/TriggerAreaElement.h"

#include "api/core/GameObject.h"
#include "api/physics2d/Physics2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/kinds/KindTag.h"
#include "game/characters/body/TriggerMethodRelay.h"
#include "game/world/level/LevelRuntime.h"

using RederEngine::Object;

namespace
{
Ref<RederEngine::Rigidbody2D> BodyOf(const Ref<RederEngine::Collider2D>& collider)
{
    return collider->get_attachedRigidbody();
}
} // namespace
Ref<System::Object> TriggerAreaElement::OnInput(int32_t inputId, Ref<System::Object> value)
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
        collider->get_transform()->SetParent(Cast<RederEngine::Transform>(value), true);
        break;
    default:
        break;
    }
    return nullptr;
}

void TriggerAreaElement::BuildCollider(Ref<LevelSpace> space)
{
    Ref<RederEngine::GameObject> area = New<RederEngine::GameObject>(Str("TriggerArea"));
    area->set_layer(layer);
    collider = area->AddComponent<RederEngine::PolygonCollider2D>();
    area->SetActive(get_enabled());
    if (kinematicBody)
        area->AddComponent<RederEngine::Rigidbody2D>()->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
    collider->set_points(points);
    // Without a target a kinematic area moves with the level's root, any other sits in its content.
    Ref<ObjectOperationsElement> attached = get_Target();
    Ref<RederEngine::Transform> parent = Object::OperatorBool(attached) ? attached->get_TargetTransform() : (kinematicBody ? space->get_SpaceRoot() : LevelRuntime::ContentRootOf(space));
    Ref<RederEngine::Transform> t = area->get_transform();
    t->SetParent(parent, false);
    t->set_localPosition({pointX, pointY, 0.0f});
    t->set_localRotation(RederEngine::Quaternion::get_identity());
    t->set_localScale({1.0f, 1.0f, 1.0f});
    if (IsSolid())
        return;
    collider->set_isTrigger(true);
}

void TriggerAreaElement::StartInSpace(Ref<LevelSpace> space)
{
    PolygonElement::StartInSpace(space);
    BuildCollider(space);
    if (IsSolid() || !get_UsesTriggerEvents())
        return;
    Ref<RederEngine::GameObject> area = collider->get_gameObject();
    if (mode == kUnconditional)
    {
        Ref<TriggerMethodRelay> relay = area->AddComponent<TriggerMethodRelay>();
        relay->ownCollider = collider;
        relay->Init(Ref<TriggerAreaElement>(this), Str("OnAreaTrigger"));
        return;
    }
    area->AddComponent<AreaTriggerRelay>()->owner = this;
}

void TriggerAreaElement::OnAreaTrigger(Ref<RederEngine::Collider2D> other, bool entered)
{
    if (colliderKind == kSolidsOnly && Object::OperatorBool(other) && other->get_isTrigger())
        return;
    if (entered)
    {
        if (mode == kUnconditional || (mode <= kOneShot && get_enabled()))
            FireEnter(other);
        if (mode == kOneShot && get_enabled())
            set_enabled(false);
        return;
    }
    if (mode > kUnconditional)
        return;
    if (mode == kUnconditional && !Object::OperatorBool(other))
    {
        FireOutputAt(1, nullptr);
        return;
    }
    FireOutputAt(1, BodyOf(other));
    if (mode == kOneShot)
        set_enabled(false);
}

void TriggerAreaElement::FireEnter(const Ref<RederEngine::Collider2D>& other)
{
    FireOutputAt(0, BodyOf(other));
    FireOutputAt(2, other);
}

void TriggerAreaElement::OnEnable()
{
    if (Object::OperatorBool(collider))
        collider->get_gameObject()->SetActive(true);
}

void TriggerAreaElement::OnDisable()
{
    if (Object::OperatorBool(collider))
        collider->get_gameObject()->SetActive(false);
}

Ref<System::String> TriggerAreaElement::get_ClassText()
{
    return Str("trigger area");
}

void KindAreaElement::StartInSpace(Ref<LevelSpace> space)
{
    PolygonElement::StartInSpace(space);
    BuildCollider(space);
    Ref<KindReceiver> receiver = collider->get_gameObject()->AddComponent<KindReceiver>();
    receiver->set_Kind(kind);
    receiver->SetValue(amount);
    receiver->received = KindMessageHandler::Bind(Ref<KindAreaElement>(this), &KindAreaElement::OnKindMessage);
}

void KindAreaElement::OnKindMessage(Ref<KindMessage> message, int32_t)
{
    FireOutputAt(0, message->target);
}

Ref<System::String> KindAreaElement::get_ClassText()
{
    return Str("kind area");
}

void AreaTriggerRelay::OnTriggerEnter2D(Ref<RederEngine::Collider2D> other)
{
    if (Object::OperatorBool(owner))
        owner->OnAreaTrigger(other, true);
}

void AreaTriggerRelay::OnTriggerExit2D(Ref<RederEngine::Collider2D> other)
{
    if (Object::OperatorBool(owner))
        owner->OnAreaTrigger(other, false);
}

REDER_CLASS_BEGIN(TriggerAreaElement, "", "TriggerAreaElement")
    REDER_FIELD(layer);
    REDER_FIELD(mode);
    REDER_FIELD(colliderKind);
    REDER_FIELD(kinematicBody);
    REDER_FIELD_ACCESS(collider, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Mode);
    REDER_METHOD(set_Mode);
    REDER_METHOD(IsSolid);
    REDER_METHOD(get_UsesTriggerEvents);
    REDER_METHOD(get_Collider);
    REDER_METHOD(OnInput);
    REDER_METHOD(StartInSpace);
    REDER_METHOD(OnAreaTrigger);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()
REDER_CLASS_BEGIN(KindAreaElement, "", "KindAreaElement")
    REDER_FIELD(kind);
    REDER_FIELD(amount);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_UsesTriggerEvents);
    REDER_METHOD(Reset);
    REDER_METHOD(StartInSpace);
    REDER_METHOD(OnKindMessage);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()
REDER_CLASS_BEGIN(AreaTriggerRelay, "", "AreaTriggerRelay")
    REDER_FIELD(owner);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(OnTriggerExit2D);
REDER_CLASS_END()
