// MessageRelay: delivers queued messages to named scene objects, once per frame. Its two sources
// (is there a message, the next message) are set by whoever feeds it; without them it stays idle.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedList.h"

class RelayMessage final : public System::Object
{
    REDER_CLASS(RelayMessage, System::Object);
    static Ref<RelayMessage> Make(const Ref<System::String>& target, const Ref<System::String>& method, const Ref<System::Object>& argument);
    Ref<System::String> target;
    Ref<System::String> method;
    Ref<System::Object> argument;
};

class RelayHasMessage final : public DelegateOf<RelayHasMessage, bool()>
{
    REDER_CLASS(RelayHasMessage, System::MulticastDelegate);
};

class RelayNextMessage final : public DelegateOf<RelayNextMessage, Ref<RelayMessage>()>
{
    REDER_CLASS(RelayNextMessage, System::MulticastDelegate);
};

class MessageRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MessageRelay, RederEngine::MonoBehaviour);
    static constexpr int32_t kRequireReceiver = 0;

    struct Statics
    {
        Ref<MessageRelay> Instance;
    };

    // The cached relay, else the first one in the loaded scenes.
    static Ref<MessageRelay> get_Instance();
    static void SetHasMessage(const Ref<RelayHasMessage>& source) { get_Instance()->HasMessage = source; }
    static void SetNextMessage(const Ref<RelayNextMessage>& source) { get_Instance()->NextMessage = source; }
    void Awake();
    void Update();
    // Every pending message goes to its object, found by name; an unknown name is logged and the
    // message dropped.
    void DeliverAll();

    Ref<System::Collections::Generic::List<RelayMessage>> pending;
    Ref<RelayHasMessage> HasMessage;
    Ref<RelayNextMessage> NextMessage;
    Ref<System::Collections::Generic::Dictionary<System::String, RederEngine::GameObject>> targets;
};
