// Raises an event when a collider of a related kind touches, and the kind list receiver.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Collision2D.h"
#include "api/core/RederEvent.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/kinds/KindTag.h"

class KindListReceiver final : public KindReceiver
{
    REDER_CLASS(KindListReceiver, KindReceiver);
    void Receive(Ref<KindMessage> message) override;

    Ref<System::Collections::Generic::List<int32_t>> ignoredKinds;
};

class KindContactRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(KindContactRelay, RederEngine::MonoBehaviour);
    void ctor();
    // Only colliders on the kind table's layer whose tag's kind this relay's kind relates to.
    void Contact(Ref<RederEngine::Collider2D> collider);
    // Touches and trigger entries of the relay's object are its contacts.
    void OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision) { Contact(collision->get_collider()); }
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider) { Contact(collider); }

    // (the other collider, its tag): the scene's listeners.
    using ContactEventBase = RederEngine::Events::RederEvent2<RederEngine::Collider2D, KindTag>;
    class ContactEvent final : public ContactEventBase
    {
        REDER_CLASS(ContactEvent, ContactEventBase);
    };
    Ref<ContactEvent> onContact;
    int32_t kind;
};
