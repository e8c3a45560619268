// RederEngine.Networking.PlayerConnection: messages between the player and a development tool,
// by message GUID. The player's native side is inert (never connected, sends reach no peer), but
// the bookkeeping is complete, as the native side would drive it through the three callbacks the
// engine calls by name.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"
#include "engine/scripting/runtime/ManagedGuid.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace RederEngine::Networking::PlayerConnection
{
class MessageArgs final : public System::Object
{
    REDER_CLASS(MessageArgs, System::Object);
    int32_t m_PlayerId;
    Ref<System::Array<uint8_t>> m_Data;
};

using MessageEvent = Events::RederEvent1<Ref<MessageArgs>>;
using ConnectionChangeEvent = Events::RederEvent1<int32_t>;

class INativeConnection
{
    REDER_INTERFACE(INativeConnection);
    virtual void Initialize() = 0;
    virtual void DisconnectAll() = 0;
    virtual void SendMessage(System::Guid messageId, Ref<System::Array<uint8_t>> data, int32_t playerId) = 0;
    virtual bool TrySendMessage(System::Guid messageId, Ref<System::Array<uint8_t>> data, int32_t playerId) = 0;
    virtual void Poll() = 0;
    virtual void RegisterInternal(System::Guid messageId) = 0;
    virtual void UnregisterInternal(System::Guid messageId) = 0;
    virtual bool IsConnected() = 0;
};

class MessageSubscription final : public System::Object
{
    REDER_CLASS(MessageSubscription, System::Object);
    void ctor();
    System::Guid get_MessageTypeId();
    void set_MessageTypeId(System::Guid value);

    Ref<System::String> m_MessageTypeId;
    int32_t m_SubscriberCount;
    Ref<MessageEvent> m_MessageCallback;
};

class ConnectionEventTable final : public System::Object
{
    REDER_CLASS(ConnectionEventTable, System::Object);
    void ctor();
    Ref<MessageSubscription> Find(System::Guid messageId);
    // Logs an error when no one listens for the GUID.
    void InvokeMessageIdSubscribers(System::Guid messageId, Ref<System::Array<uint8_t>> data, int32_t playerId);

    Ref<System::Collections::Generic::List<MessageSubscription>> m_Subscribers;
    Ref<ConnectionChangeEvent> m_ConnectionEvent;
    Ref<ConnectionChangeEvent> m_DisconnectionEvent;
};

class PlayerConnection final : public ScriptableObject
{
    REDER_CLASS(PlayerConnection, ScriptableObject);

    struct Statics
    {
        Ref<PlayerConnection> s_Instance;
        Ref<System::Object> s_NativeApi;
        static void cctor(Statics&) {}
    };

    void ctor();
    static Ref<PlayerConnection> get_instance();
    bool get_isConnected();
    void OnEnable();
    static Ref<INativeConnection> GetNativeApi();
    // ArgumentException for the empty GUID.
    void Register(System::Guid messageId, Ref<Events::RederAction1<Ref<MessageArgs>>> callback);
    void Unregister(System::Guid messageId, Ref<Events::RederAction1<Ref<MessageArgs>>> callback);
    // Calls back at once for every player already connected.
    void RegisterConnection(Ref<Events::RederAction1<int32_t>> callback);
    void RegisterDisconnection(Ref<Events::RederAction1<int32_t>> callback);
    void Send(System::Guid messageId, Ref<System::Array<uint8_t>> data);
    bool TrySend(System::Guid messageId, Ref<System::Array<uint8_t>> data);
    // Polls until a message for the GUID arrives or the timeout (milliseconds) passes.
    bool BlockUntilReceive(System::Guid messageId, int32_t timeout);
    void DisconnectAll();
    static void MessageCallbackInternal(void* data, uint64_t size, uint64_t playerId, Ref<System::String> messageId);
    static void ConnectedCallbackInternal(int32_t playerId);
    static void DisconnectedCallback(int32_t playerId);

    Ref<ConnectionEventTable> m_Events;
    Ref<System::Collections::Generic::List<int32_t>> m_ConnectedPlayers;
    bool m_Initialized;
};
} // namespace RederEngine::Networking::PlayerConnection

namespace RederEngine
{
// The native side of the connection, through internal calls.
class PlayerConnectionInternal final : public System::Object, public Networking::PlayerConnection::INativeConnection
{
    REDER_CLASS(PlayerConnectionInternal, System::Object);
    void Initialize() override;
    void DisconnectAll() override;
    void SendMessage(System::Guid messageId, Ref<System::Array<uint8_t>> data, int32_t playerId) override;
    bool TrySendMessage(System::Guid messageId, Ref<System::Array<uint8_t>> data, int32_t playerId) override;
    void Poll() override;
    void RegisterInternal(System::Guid messageId) override;
    void UnregisterInternal(System::Guid messageId) override;
    bool IsConnected() override;
};
} // namespace RederEngine
