#include "game/framework/kinds/KindTag.h"

#include "api/core/GameObject.h"
#include "api/core/Object.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/kinds/ObjectKindTable.h"

void KindReceiver::Receive(Ref<KindMessage> message)
{
    if (!received)
        ThrowNullReferenceAccess();
    received->Invoke(message, message->kind);
}

REDER_CLASS_BEGIN(KindMessage, "", "KindMessage")
    REDER_FIELD(kind);
    REDER_FIELD(target);
    REDER_CONSTRUCTOR(void(Ref<System::Object>, int32_t));
REDER_CLASS_END()

REDER_CLASS_BEGIN(KindTag, "", "KindTag")
    REDER_FIELD(kind).Attribute<ObjectKindAttribute>();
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
