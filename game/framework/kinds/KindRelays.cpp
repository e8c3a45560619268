#include "game/framework/kinds/KindRelays.h"

#include "api/core/GameObject.h"
#include "api/core/Object.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/kinds/ObjectKindTable.h"

void KindReceiver::Receive(Ref<KindMessage> message)
{
    if (!received)
        ThrowNullReferenceException();
    received->Invoke(message, message->kind);
}

void KindListReceiver::Receive(Ref<KindMessage> message)
{
    if (ignoredKinds && ignoredKinds->Contains(message->kind))
        return;
    KindReceiver::Receive(message);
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

REDER_CLASS_BEGIN(KindMessage, "", "KindMessage")
    REDER_FIELD(kind);
    REDER_FIELD(target);
    REDER_CONSTRUCTOR(void(Ref<System::Object>, int32_t));
REDER_CLASS_END()

REDER_CLASS_BEGIN(KindTag, "", "KindTag")
    REDER_FIELD(kind);
    REDER_METHOD(get_Kind);
    REDER_METHOD(set_Kind);
    REDER_METHOD(Receive);
    REDER_METHOD(GetValue);
    REDER_METHOD(SetValue);
REDER_CLASS_END()

REDER_CLASS_BEGIN(KindMessageHandler, "", "KindMessageHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(KindReceiver, "", "KindReceiver")
    REDER_FIELD(value);
    REDER_FIELD(received);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Receive);
    REDER_METHOD(GetValue);
    REDER_METHOD(SetValue);
REDER_CLASS_END()

REDER_CLASS_BEGIN(KindListReceiver, "", "KindListReceiver")
    REDER_FIELD(ignoredKinds);
    REDER_METHOD(Receive);
REDER_CLASS_END()

REDER_CLASS_BEGIN(KindContactEvent, "", "KindContactEvent")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(KindContactRelay, "", "KindContactRelay")
    REDER_FIELD(onContact);
    REDER_FIELD(kind);
    REDER_METHOD(Contact);
REDER_CLASS_END()
