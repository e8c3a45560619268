#include "game/network/NetClient.h"

#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedTcpClient.h"
#include "game/framework/recording/EventRecording.h"
#include "game/plugins/NativeFileHelper.h"

namespace
{
// Closes the connection on every way out, exceptions included.
struct NetClientConnectionGuard
{
    ~NetClientConnectionGuard() { client->Close(); }
    Ref<System::Net::Sockets::TcpClient> client;
};
} // namespace

Ref<NetClient> NetClient::CreateWithHost(const Ref<System::String>& host, int32_t port, const Ref<System::String>& productName, const Ref<System::String>& serviceId)
{
    Ref<NetClient> client = New<NetClient>();
    client->host = host;
    client->port = port;
    client->productName = productName;
    client->serviceId = serviceId;
    client->deviceId = NativeFileHelper::VendorIdentifier();
    client->mode = 1;
    return client;
}

Ref<NetClient> NetClient::CreateWithLookup(const Ref<System::String>& lookupUrl, int32_t port, const Ref<System::String>& productName, const Ref<System::String>& serviceId)
{
    Ref<NetClient> client = CreateWithHost(nullptr, port, productName, serviceId);
    client->lookupUrl = lookupUrl;
    client->mode = 2;
    return client;
}

void NetClient::OnLookupAnswer(const Ref<System::String>& answer)
{
    if (!answer || answer->get_Length() < 1 || answer->get_Length() > 17)
        return;
    host = answer;
    mode = 1;
}

// Sessions are not sent anywhere yet.
void NetClient::RecordingFinished(Ref<EventRecording>, float) {}

Ref<EventRecording> NetClient::ReadRecordingBytes(const Ref<System::Array<uint8_t>>& bytes)
{
    Ref<EventRecording> document = New<EventRecording>();
    document->LoadFromBytes(bytes);
    return document;
}

bool NetClient::IsPlainHost(const Ref<System::String>& text)
{
    if (text.Get() == nullptr || text->get_Length() == 0)
        return false;
    for (const char c : text->ToUtf8())
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':';
        if (!plain)
            return false;
    }
    return true;
}

void NetClient::SendRecordBytes(const Ref<System::Array<uint8_t>>& payload, double value)
{
    if (!IsPlainHost(host))
    {
        RederEngine::Debug::LogError(System::String::Concat(Str("NetClient: refusing host "), host.Get() ? host : Str("(none)")));
        return;
    }
    NetClientConnectionGuard connection{New<System::Net::Sockets::TcpClient>()};
    connection.client->set_ConnectTimeout(kConnectTimeoutMs);
    connection.client->set_ReceiveTimeout(kReceiveTimeoutMs);
    connection.client->set_SendTimeout(kReceiveTimeoutMs);
    connection.client->Connect(host, port);
    Ref<System::IO::Stream> stream = connection.client->GetStream();
    Ref<System::IO::BinaryWriter> writer = New<System::IO::BinaryWriter>(stream);
    writer->Write(kSendRecordRequest);
    writer->Write(setting);
    writer->Write(deviceId);
    writer->Write(productName);
    writer->Write(serviceId);
    writer->Write(value);
    writer->Write(payload->get_Length());
    stream->Write(payload, 0, payload->get_Length());
    writer->Flush();
    const int32_t answer = New<System::IO::BinaryReader>(stream)->ReadInt32();
    RederEngine::Debug::Log(System::Int32{answer}.ToString());
}

REDER_CLASS_BEGIN(NetClient, "", "NetClient")
    REDER_FIELD_ACCESS(host, kFieldPrivate);
    REDER_FIELD_ACCESS(lookupUrl, kFieldPrivate);
    REDER_FIELD_ACCESS(mode, kFieldPrivate);
    REDER_FIELD_ACCESS(port, kFieldPrivate);
    REDER_FIELD_ACCESS(setting, kFieldPrivate);
    REDER_FIELD_ACCESS(deviceId, kFieldPrivate);
    REDER_FIELD_ACCESS(productName, kFieldPrivate);
    REDER_FIELD_ACCESS(serviceId, kFieldPrivate);
    REDER_METHOD(CreateWithHost);
    REDER_METHOD(CreateWithLookup);
    REDER_METHOD(OnLookupAnswer);
    REDER_METHOD(RecordingFinished);
    REDER_METHOD(SendRecordBytes);
    REDER_METHOD(IsPlainHost);
REDER_CLASS_END()
