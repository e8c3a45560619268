#include "game/framework/kinds/KindContactRelay.h"
#include "game/framework/kinds/KindTag.h"

#include "api/core/GameObject.h"
#include "api/core/Object.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/kinds/ObjectKindTable.h"

void KindListReceiver::Receive(Ref<KindMessage> message)
{
    if (ignoredKinds && ignoredKinds->Contains(message->kind))
        return;
    KindReceiver::Receive(message);
}

void KindContactRelay::ctor()
{
    RederEngine::MonoBehaviour::ctor();
    onContact = New<ContactEvent>();
}

void KindContactRelay::Contact(Ref<RederEngine::Collider2D> collider)
{
    const Ref<ObjectKindTable> table = ObjectKindTable::get_Instance();
    if (collider->get_gameObject()->get_layer() != table->get_Layer())
        return;
    const Ref<KindTag> tag = collider->GetComponent<KindTag>();
    if (!RederEngine::Object::OperatorBool(tag) || !table->Relates(tag->get_Kind(), kind))
        return;
    tag->GetValue();
    if (onContact)
        onContact->Invoke(collider, tag);
    tag->Receive(New<KindMessage>(nullptr, kind));
}

REDER_CLASS_BEGIN(KindListReceiver, "", "KindListReceiver")
    REDER_FIELD(ignoredKinds);
    REDER_METHOD(Receive);
REDER_CLASS_END()

REDER_CLASS_BEGIN(KindContactRelay::ContactEvent, "", "ContactEvent")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(KindContactRelay, "", "KindContactRelay")
    REDER_FIELD(onContact);
    REDER_FIELD(kind);
    REDER_CONSTRUCTOR(void());
    REDER_NESTED(ContactEvent);
    REDER_METHOD(Contact);
    REDER_METHOD(OnCollisionEnter2D);
    REDER_METHOD(OnTriggerEnter2D);
REDER_CLASS_END()
