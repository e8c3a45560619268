#include "game/services/messaging/MessageRelay.h"

#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"

Ref<RelayMessage> RelayMessage::Make(const Ref<System::String>& target, const Ref<System::String>& method, const Ref<System::Object>& argument)
{
    Ref<RelayMessage> message = New<RelayMessage>();
    message->target = target;
    message->method = method;
    message->argument = argument;
    return message;
}

Ref<MessageRelay> MessageRelay::get_Instance()
{
    Statics& statics = StaticsOf<MessageRelay>();
    if (!statics.Instance)
        statics.Instance = Cast<MessageRelay>(RederEngine::Object::FindObjectOfType(RederEngine::TypeOfClass<MessageRelay>()));
    return statics.Instance;
}

void MessageRelay::Awake()
{
    pending = New<System::Collections::Generic::List<RelayMessage>>();
    targets = New<System::Collections::Generic::Dictionary<System::String, RederEngine::GameObject>>();
}

void MessageRelay::Update()
{
    if (HasMessage.Get() == nullptr || NextMessage.Get() == nullptr)
        return;
    while (HasMessage->Invoke())
        pending->Add(NextMessage->Invoke());
    DeliverAll();
}

void MessageRelay::DeliverAll()
{
    for (int32_t i = 0; i < pending->get_Count(); ++i)
    {
        Ref<RelayMessage> message = (*pending)[i];
        Ref<RederEngine::GameObject> target;
        const bool known = targets->TryGetValue(message->target, target);
        if (!known || !target)
        {
            target = RederEngine::GameObject::Find(message->target);
            targets->set_Item(message->target, target);
        }
        if (!target)
        {
            RederEngine::Debug::LogError(System::String::Concat(Str("MessageRelay: no object named "), message->target, Str(" takes the message.")));
            continue;
        }
        target->BroadcastMessage(message->method, message->argument, kRequireReceiver);
    }
    pending->Clear();
}

REDER_CLASS_BEGIN(RelayMessage, "", "RelayMessage")
    REDER_FIELD(target);
    REDER_FIELD(method);
    REDER_FIELD(argument);
    REDER_METHOD(Make);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RelayHasMessage, "", "RelayHasMessage")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RelayNextMessage, "", "RelayNextMessage")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MessageRelay, "", "MessageRelay")
    REDER_STATICS();
    REDER_STATIC_FIELD(Instance);
    REDER_FIELD(pending);
    REDER_FIELD(HasMessage);
    REDER_FIELD(NextMessage);
    REDER_FIELD(targets);
    REDER_METHOD(get_Instance);
    REDER_METHOD(SetHasMessage);
    REDER_METHOD(SetNextMessage);
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(DeliverAll);
REDER_CLASS_END()
