// NetClient: the telemetry server's client. Every request becomes one exchange (a new connection,
// one request, one reply) run in order on the client's own worker thread; results come back to
// the main thread through NetDispatcher. The server's address is configured, or fetched as text
// from an https lookup address before the first exchange. Failures are logged and not retried;
// the access key and the device identifier never reach the log.
#pragma once
#include <functional>
#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "game/services/network/DeviceInfo.h"
#include "game/services/network/Deferred.h"

class EventRecording;
class TelemetryReader;
struct NetClientWorker;

class NetClient : public System::Object
{
    REDER_CLASS(NetClient, System::Object);

    static constexpr int32_t kHello = 1;
    static constexpr int32_t kUpload = 2;
    static constexpr int32_t kMaxPendingRequests = 10;
    static constexpr int32_t kListDevices = 3;
    static constexpr int32_t kListRecords = 4;
    static constexpr int32_t kGetRecord = 5;
    static constexpr int32_t kRegister = 6;
    static constexpr int32_t kHelloTimeoutMs = 3000;
    // Every other exchange waits this long to connect and for each read.
    static constexpr int32_t kExchangeTimeoutMs = 10000;
    static constexpr int32_t kMaxLookupAnswer = 17;
    static constexpr const char* kHelloText = "telemetry-hello";
    static constexpr const char* kDeviceIdKey = "telemetry.deviceId";
    static constexpr const char* kDefaultModel = "unknown-device";
    static constexpr const char* kStopText = "NetClient: the worker stops";

    static Ref<NetClient> CreateWithHost(const Ref<System::String>& host, int32_t port, const Ref<System::String>& appName, const Ref<System::String>& accessKey);
    // The lookup address must be https; its answer must be a plain host name or address of 1 to
    // 17 characters.
    static Ref<NetClient> CreateWithLookup(const Ref<System::String>& lookupUrl, int32_t port, const Ref<System::String>& appName, const Ref<System::String>& accessKey);
    // Both forms, with the device given (tests).
    static Ref<NetClient> Create(const Ref<System::String>& host, const Ref<System::String>& lookupUrl, int32_t port, const Ref<System::String>& appName,
                                 const Ref<System::String>& accessKey, const Ref<DeviceInfo>& device, bool tlsOnLoopback);
    // The stored override, else the engine's device identifier.
    static Ref<System::String> DeviceId();
    static Ref<DeviceInfo> OwnDevice();
    static bool IsPlainHost(const Ref<System::String>& host);

    // Any thread; callbacks run on the main thread.
    void Register(const Ref<System::ActionOf<uint8_t>>& callback);
    void Upload(const Ref<EventRecording>& record, float length);
    void ListRecords(const Ref<DeviceInfo>& device, const Ref<System::ActionOf<RecordList>>& callback);
    void GetRecord(const Ref<System::Object>& recordId, const Ref<System::ActionOf<RecordReply>>& callback);
    void ListDevices(const Ref<System::ActionOf<DeviceList>>& callback);
    // A wake-up with nothing queued ends the worker (the quit notification sends one).
    void Wake();
    // A finished level recording is uploaded.
    virtual void RecordingFinished(Ref<EventRecording> recording, float duration);

    // Ends the worker after its current exchange and waits for it (shutdown, tests).
    void Stop();
    // Waits until the worker has ended by itself.
    void Join();
    int32_t get_HostState();
    Ref<System::String> get_Host();

    Ref<System::String> appName;
    Ref<System::String> accessKey;
    Ref<DeviceInfo> deviceInfo;
    Ref<System::String> lookupUrl;
    int32_t port;
    int32_t ownId;
    int32_t uploadId;

private:
    void Start();
    void Enqueue(std::function<void()> action);
    void StartLookup();
    void OnLookupAnswer(const Ref<System::String>& answer);
    static void Run(NetClientWorker* worker);
    static void Exchange(NetClientWorker* worker, int32_t timeoutMs, const std::vector<uint8_t>& request, const std::function<void(TelemetryReader&)>& read);

    NetClientWorker* m_Worker; // native; lives as long as its thread may run
};
