#include "api/core/PlayerConnection.h"

#include <cstring>
#include "api/core/Debug.h"
#include "api/core/HideFlags.h"
#include "engine/core/time/Clock.h"
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine::Networking::PlayerConnection
{
namespace
{
// The one text form of GUIDs between the managed and the native side.
Ref<System::String> ConnectionGuidText(System::Guid messageId)
{
    return messageId.ToString(Str("N"));
}

void CheckConnectionGuid(System::Guid messageId)
{
    if (messageId == System::Guid::Empty)
        ThrowNew<System::ArgumentException>(Str("Cant be Guid.Empty"), Str("messageId"));
}
} // namespace

void MessageSubscription::ctor()
{
    m_MessageCallback = New<MessageEvent>();
}

System::Guid MessageSubscription::get_MessageTypeId()
{
    return System::Guid::Parse(m_MessageTypeId);
}

void MessageSubscription::set_MessageTypeId(System::Guid value)
{
    m_MessageTypeId = ConnectionGuidText(value);
}

void ConnectionEventTable::ctor()
{
    m_Subscribers = New<System::Collections::Generic::List<MessageSubscription>>();
    m_ConnectionEvent = New<ConnectionChangeEvent>();
    m_DisconnectionEvent = New<ConnectionChangeEvent>();
}

Ref<MessageSubscription> ConnectionEventTable::Find(System::Guid messageId)
{
    for (int32_t index = 0; index < m_Subscribers->get_Count(); ++index)
        if (m_Subscribers->get_Item(index)->get_MessageTypeId() == messageId)
            return m_Subscribers->get_Item(index);
    return nullptr;
}

void ConnectionEventTable::InvokeMessageIdSubscribers(System::Guid messageId, Ref<System::Array<uint8_t>> data, int32_t playerId)
{
    Ref<System::Collections::Generic::List<MessageSubscription>> selected = New<System::Collections::Generic::List<MessageSubscription>>();
    for (int32_t index = 0; index < m_Subscribers->get_Count(); ++index)
        if (m_Subscribers->get_Item(index)->get_MessageTypeId() == messageId)
            selected->Add(m_Subscribers->get_Item(index));
    if (selected->get_Count() == 0)
    {
        Debug::LogError(System::String::Concat(Str("No actions found for messageId: "), messageId.ToString()));
        return;
    }
    Ref<MessageArgs> arguments = New<MessageArgs>();
    arguments->m_PlayerId = playerId;
    arguments->m_Data = data;
    for (int32_t index = 0; index < selected->get_Count(); ++index)
        selected->get_Item(index)->m_MessageCallback->Invoke(arguments);
}

void PlayerConnection::ctor()
{
    ScriptableObject::ctor();
    m_Events = New<ConnectionEventTable>();
    m_ConnectedPlayers = New<System::Collections::Generic::List<int32_t>>();
}

Ref<PlayerConnection> PlayerConnection::get_instance()
{
    Statics& statics = StaticsOf<PlayerConnection>();
    if (!Object::OperatorBool(statics.s_Instance))
    {
        statics.s_Instance = Cast<PlayerConnection>(ScriptableObject::CreateInstance(static_cast<System::Type*>(ManagedClassTypeObject(ClassOf()))));
        statics.s_Instance->set_hideFlags(static_cast<HideFlags>(61));
    }
    return statics.s_Instance;
}

bool PlayerConnection::get_isConnected()
{
    return GetNativeApi()->IsConnected();
}

void PlayerConnection::OnEnable()
{
    if (m_Initialized)
        return;
    m_Initialized = true;
    GetNativeApi()->Initialize();
}

Ref<INativeConnection> PlayerConnection::GetNativeApi()
{
    Ref<System::Object> native = StaticsOf<PlayerConnection>().s_NativeApi;
    if (native)
        return Ref<INativeConnection>(dynamic_cast<INativeConnection*>(native.Get()));
    return Ref<INativeConnection>(New<PlayerConnectionInternal>().Get());
}

void PlayerConnection::Register(System::Guid messageId, Ref<Events::RederAction1<Ref<MessageArgs>>> callback)
{
    CheckConnectionGuid(messageId);
    Ref<MessageSubscription> subscription = m_Events->Find(messageId);
    if (!subscription)
    {
        GetNativeApi()->RegisterInternal(messageId);
        subscription = New<MessageSubscription>();
        subscription->set_MessageTypeId(messageId);
        m_Events->m_Subscribers->Add(subscription);
    }
    ++subscription->m_SubscriberCount;
    subscription->m_MessageCallback->AddCallback(callback);
}

void PlayerConnection::Unregister(System::Guid messageId, Ref<Events::RederAction1<Ref<MessageArgs>>> callback)
{
    if (Ref<MessageSubscription> subscription = m_Events->Find(messageId))
    {
        --subscription->m_SubscriberCount;
        subscription->m_MessageCallback->RemoveCallback(callback);
        if (subscription->m_SubscriberCount <= 0)
            m_Events->m_Subscribers->Remove(subscription);
    }
    if (!m_Events->Find(messageId))
        GetNativeApi()->UnregisterInternal(messageId);
}

void PlayerConnection::RegisterConnection(Ref<Events::RederAction1<int32_t>> callback)
{
    for (int32_t index = 0; index < m_ConnectedPlayers->get_Count(); ++index)
        callback->Invoke(m_ConnectedPlayers->get_Item(index));
    m_Events->m_ConnectionEvent->AddCallback(callback);
}

void PlayerConnection::RegisterDisconnection(Ref<Events::RederAction1<int32_t>> callback)
{
    m_Events->m_DisconnectionEvent->AddCallback(callback);
}

void PlayerConnection::Send(System::Guid messageId, Ref<System::Array<uint8_t>> data)
{
    CheckConnectionGuid(messageId);
    GetNativeApi()->SendMessage(messageId, data, 0);
}

bool PlayerConnection::TrySend(System::Guid messageId, Ref<System::Array<uint8_t>> data)
{
    CheckConnectionGuid(messageId);
    return GetNativeApi()->TrySendMessage(messageId, data, 0);
}

bool PlayerConnection::BlockUntilReceive(System::Guid messageId, int32_t timeout)
{
    Ref<System::Array<bool>> received = System::Array<bool>::New(1);
    Ref<Events::RederAction1<Ref<MessageArgs>>> callback =
        Events::RederAction1<Ref<MessageArgs>>::FromLambda([received](Ref<MessageArgs>) { (*received)[0] = true; });
    // Not DateTime.Now: it follows the engine's clock, which a fixed-step host moves only between
    // frames, so the time-out would never pass while this loop holds the main thread.
    const Clock& clock = GetWaitClock();
    const uint64_t start = clock.GetNanoseconds();
    Register(messageId, callback);
    while (static_cast<double>(clock.GetNanoseconds() - start) / 1e6 < static_cast<double>(timeout) && !(*received)[0])
        GetNativeApi()->Poll();
    Unregister(messageId, callback);
    return (*received)[0];
}

void PlayerConnection::DisconnectAll()
{
    GetNativeApi()->DisconnectAll();
}

void PlayerConnection::MessageCallbackInternal(void* data, uint64_t size, uint64_t playerId, Ref<System::String> messageId)
{
    Ref<System::Array<uint8_t>> bytes;
    if (size > 0)
    {
        if (size > static_cast<uint64_t>(INT32_MAX))
            ThrowNew<System::OverflowException>();
        bytes = System::Array<uint8_t>::New(static_cast<int32_t>(size));
        std::memcpy(bytes->begin(), data, static_cast<size_t>(size));
    }
    get_instance()->m_Events->InvokeMessageIdSubscribers(System::Guid::Parse(messageId), bytes, static_cast<int32_t>(playerId));
}

void PlayerConnection::ConnectedCallbackInternal(int32_t playerId)
{
    Ref<PlayerConnection> instance = get_instance();
    instance->m_ConnectedPlayers->Add(playerId);
    instance->m_Events->m_ConnectionEvent->Invoke(playerId);
}

void PlayerConnection::DisconnectedCallback(int32_t playerId)
{
    Ref<PlayerConnection> instance = get_instance();
    instance->m_ConnectedPlayers->Remove(playerId);
    instance->m_Events->m_DisconnectionEvent->Invoke(playerId);
}

REDER_CLASS_BEGIN(MessageArgs, "RederEngine.Networking.PlayerConnection", "MessageArgs")
    REDER_FIELD(m_PlayerId);
    REDER_FIELD(m_Data);
REDER_CLASS_END()

REDER_CLASS_BEGIN(INativeConnection, "RederEngine.Networking.PlayerConnection", "INativeConnection")
REDER_CLASS_END()

REDER_CLASS_BEGIN(MessageSubscription, "RederEngine.Networking.PlayerConnection", "MessageSubscription")
    REDER_FIELD_ACCESS(m_MessageTypeId, kFieldPrivate);
    REDER_FIELD(m_SubscriberCount);
    REDER_FIELD(m_MessageCallback);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_MessageTypeId);
    REDER_METHOD(set_MessageTypeId);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ConnectionEventTable, "RederEngine.Networking.PlayerConnection", "ConnectionEventTable")
    REDER_FIELD(m_Subscribers);
    REDER_FIELD(m_ConnectionEvent);
    REDER_FIELD(m_DisconnectionEvent);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(InvokeMessageIdSubscribers);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PlayerConnection, "RederEngine.Networking.PlayerConnection", "PlayerConnection")
    REDER_STATICS();
    REDER_STATIC_FIELD(s_Instance);
    REDER_STATIC_FIELD(s_NativeApi);
    REDER_FIELD_ACCESS(m_Events, kFieldAssembly);
    REDER_FIELD_ACCESS(m_ConnectedPlayers, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Initialized, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_instance);
    REDER_METHOD(get_isConnected);
    REDER_METHOD(OnEnable);
    REDER_METHOD(Register);
    REDER_METHOD(Unregister);
    REDER_METHOD(RegisterConnection);
    REDER_METHOD(RegisterDisconnection);
    REDER_METHOD(Send);
    REDER_METHOD(TrySend);
    REDER_METHOD(BlockUntilReceive);
    REDER_METHOD(DisconnectAll);
    REDER_METHOD(MessageCallbackInternal);
    REDER_METHOD(ConnectedCallbackInternal);
    REDER_METHOD(DisconnectedCallback);
REDER_CLASS_END()
} // namespace RederEngine::Networking::PlayerConnection

namespace RederEngine
{
void PlayerConnectionInternal::Initialize()
{
    InternalCall<icall::PlayerConnectionInternal_Initialize>()();
}

void PlayerConnectionInternal::DisconnectAll()
{
    InternalCall<icall::PlayerConnectionInternal_DisconnectAll>()();
}

void PlayerConnectionInternal::SendMessage(System::Guid messageId, Ref<System::Array<uint8_t>> data, int32_t playerId)
{
    if (messageId == System::Guid::Empty)
        ThrowNew<System::ArgumentException>(Str("messageId must not be empty"));
    InternalCall<icall::PlayerConnectionInternal_SendMessage>()(ManagedStringRef{Networking::PlayerConnection::ConnectionGuidText(messageId).Get()}, data.Get(), playerId);
}

bool PlayerConnectionInternal::TrySendMessage(System::Guid messageId, Ref<System::Array<uint8_t>> data, int32_t playerId)
{
    if (messageId == System::Guid::Empty)
        ThrowNew<System::ArgumentException>(Str("messageId must not be empty"));
    return InternalCall<icall::PlayerConnectionInternal_TrySendMessage>()(ManagedStringRef{Networking::PlayerConnection::ConnectionGuidText(messageId).Get()}, data.Get(),
                                                                         playerId);
}

void PlayerConnectionInternal::Poll()
{
    InternalCall<icall::PlayerConnectionInternal_PollInternal>()();
}

void PlayerConnectionInternal::RegisterInternal(System::Guid messageId)
{
    InternalCall<icall::PlayerConnectionInternal_RegisterInternal>()(ManagedStringRef{Networking::PlayerConnection::ConnectionGuidText(messageId).Get()});
}

void PlayerConnectionInternal::UnregisterInternal(System::Guid messageId)
{
    InternalCall<icall::PlayerConnectionInternal_UnregisterInternal>()(ManagedStringRef{Networking::PlayerConnection::ConnectionGuidText(messageId).Get()});
}

bool PlayerConnectionInternal::IsConnected()
{
    return InternalCall<icall::PlayerConnectionInternal_IsConnected>()();
}

REDER_CLASS_BEGIN(PlayerConnectionInternal, "RederEngine", "PlayerConnectionInternal")
    REDER_IMPLEMENTS(Networking::PlayerConnection::INativeConnection);
    REDER_METHOD(Initialize);
    REDER_METHOD(DisconnectAll);
    REDER_METHOD(SendMessage);
    REDER_METHOD(TrySendMessage);
    REDER_METHOD(Poll);
    REDER_METHOD(RegisterInternal);
    REDER_METHOD(UnregisterInternal);
    REDER_METHOD(IsConnected);
    REDER_INTERNAL_CALL_SITE(icall::PlayerConnectionInternal_Initialize);
    REDER_INTERNAL_CALL_SITE(icall::PlayerConnectionInternal_DisconnectAll);
    REDER_INTERNAL_CALL_SITE(icall::PlayerConnectionInternal_SendMessage);
    REDER_INTERNAL_CALL_SITE(icall::PlayerConnectionInternal_TrySendMessage);
    REDER_INTERNAL_CALL_SITE(icall::PlayerConnectionInternal_PollInternal);
    REDER_INTERNAL_CALL_SITE(icall::PlayerConnectionInternal_RegisterInternal);
    REDER_INTERNAL_CALL_SITE(icall::PlayerConnectionInternal_UnregisterInternal);
    REDER_INTERNAL_CALL_SITE(icall::PlayerConnectionInternal_IsConnected);
REDER_CLASS_END()
} // namespace RederEngine
