// NetClient: the game's network client, standing in until the networking code arrives: finished
// recordings are handed to it, and it sends records to its host over TCP.
#pragma once
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"

class EventRecording;

class NetClient : public System::Object
{
    REDER_CLASS(NetClient, System::Object);

    static constexpr int32_t kSendRecordRequest = 2;
    static constexpr int32_t kConnectTimeoutMs = 5000;
    static constexpr int32_t kReceiveTimeoutMs = 10000;

    static Ref<NetClient> CreateWithHost(const Ref<System::String>& host, int32_t port, const Ref<System::String>& productName, const Ref<System::String>& serviceId);

    // The host comes later, from the text fetched at the lookup address: an answer of 1 to 17
    // characters becomes the host (connection mode 1); any other leaves the client in mode 2.
    static Ref<NetClient> CreateWithLookup(const Ref<System::String>& lookupUrl, int32_t port, const Ref<System::String>& productName, const Ref<System::String>& serviceId);
    void OnLookupAnswer(const Ref<System::String>& answer);

    // A finished recording and its duration in seconds; the caller forgets the recording.
    virtual void RecordingFinished(Ref<EventRecording> recording, float duration);

    // The document holder read from BSON bytes; T does not change the result.
    template<class T>
    static Ref<EventRecording> ReadDocument(const Ref<System::Array<uint8_t>>& bytes)
    {
        return ReadRecordingBytes(bytes);
    }
    // The payload goes as its ToBytes() form.
    template<class T>
    void SendRecord(const Ref<T>& payload, double value)
    {
        SendRecordBytes(payload->ToBytes(), value);
    }
    // Request 2: int 2, the setting, the device identifier, product name, service id, the value,
    // then the payload's length and bytes; logs the peer's int answer. Only plain host names or
    // addresses are connected to.
    void SendRecordBytes(const Ref<System::Array<uint8_t>>& payload, double value);
    static bool IsPlainHost(const Ref<System::String>& host);

    Ref<System::String> host;
    Ref<System::String> lookupUrl;
    int32_t mode;
    int32_t port;
    int32_t setting;
    Ref<System::String> deviceId;
    Ref<System::String> productName;
    Ref<System::String> serviceId;

private:
    static Ref<EventRecording> ReadRecordingBytes(const Ref<System::Array<uint8_t>>& bytes);
};
