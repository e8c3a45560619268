#include "game/services/network/NetClient.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include "api/core/Debug.h"
#include "api/core/PlayerPrefs.h"
#include "api/core/SystemInfo.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "game/framework/data/BsonCodec.h"
#include "game/framework/recording/EventRecording.h"
#include "game/services/network/NetConnection.h"
#include "game/services/network/NetDispatcher.h"
#include "game/services/network/TelemetryReader.h"
#include "game/services/network/TelemetryDevice.h"

struct NetClientWorker
{
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    int64_t wakeUps = 0;
    std::string host;
    int32_t hostState = 1; // 1 known, 2 to be looked up, 0 lookup running
    bool stopRequested = false;
    std::thread thread;
    // Copies the worker reads without touching managed objects.
    int32_t port = 0;
    std::string lookupUrl;
    std::string deviceId;
    std::string deviceName;
    std::string deviceModel;
    std::string accessKey;
    bool tlsOnLoopback = false;
    int32_t ownId = 0;
    int32_t uploadId = 0;
};

namespace
{
const char* const kReplacedHost = "localhost";
const char* const kReplacingHost = "127.0.0.1";

std::string Utf8(const Ref<System::String>& text)
{
    return text ? text->ToUtf8() : std::string();
}

void LogLine(const std::string& text)
{
    RederEngine::Debug::Log(Str(text.c_str()));
}

void LogFailure(const std::string& text)
{
    RederEngine::Debug::LogError(Str(text.c_str()));
}

TelemetryRegistration Registration(NetClientWorker* worker)
{
    std::lock_guard<std::mutex> lock(worker->mutex);
    TelemetryRegistration ids;
    ids.ownId = worker->ownId;
    ids.uploadId = worker->uploadId;
    return ids;
}
} // namespace

Ref<NetClient> NetClient::CreateWithHost(const Ref<System::String>& host, int32_t port, const Ref<System::String>& appName, const Ref<System::String>& accessKey)
{
    return Create(host, nullptr, port, appName, accessKey, OwnDevice(), false);
}

Ref<NetClient> NetClient::CreateWithLookup(const Ref<System::String>& lookupUrl, int32_t port, const Ref<System::String>& appName, const Ref<System::String>& accessKey)
{
    return Create(nullptr, lookupUrl, port, appName, accessKey, OwnDevice(), false);
}

Ref<NetClient> NetClient::Create(const Ref<System::String>& host, const Ref<System::String>& lookupUrl, int32_t port, const Ref<System::String>& appName,
                                 const Ref<System::String>& accessKey, const Ref<DeviceInfo>& device, bool tlsOnLoopback)
{
    Ref<NetClient> client = New<NetClient>();
    client->appName = appName;
    client->accessKey = accessKey;
    client->deviceInfo = device;
    client->port = port;
    client->lookupUrl = lookupUrl;
    NetDispatcher::Ensure();
    NetClientWorker* worker = new NetClientWorker();
    worker->port = port;
    worker->host = Utf8(host);
    worker->lookupUrl = Utf8(lookupUrl);
    worker->hostState = lookupUrl ? 2 : 1;
    worker->deviceId = Utf8(device->id);
    worker->deviceName = Utf8(device->name);
    worker->deviceModel = Utf8(device->model);
    worker->accessKey = Utf8(accessKey);
    worker->tlsOnLoopback = tlsOnLoopback;
    client->m_Worker = worker;
    worker->thread = std::thread(&NetClient::Run, worker);
    client->Start();
    return client;
}

Ref<System::String> NetClient::DeviceId()
{
    return RederEngine::PlayerPrefs::GetString(Str(kDeviceIdKey), RederEngine::SystemInfo::get_deviceUniqueIdentifier());
}

Ref<DeviceInfo> NetClient::OwnDevice()
{
    Ref<DeviceInfo> device = New<DeviceInfo>();
    device->id = DeviceId();
    Ref<System::String> model = RederEngine::SystemInfo::get_deviceModel();
    device->model = model && model->get_Length() > 0 ? model : Str(kDefaultModel);
    device->name = RederEngine::SystemInfo::get_deviceName();
    return device;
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

void NetClient::Start()
{
    std::vector<uint8_t> request;
    {
        TelemetryWriter writer;
        writer.Int32(kHello);
        writer.Text(kHelloText);
        request = writer.Data();
    }
    NetClientWorker* worker = m_Worker;
    Enqueue([worker, request] { Exchange(worker, kHelloTimeoutMs, request, [](TelemetryReader& reader) { reader.Int32(); }); });
    Ref<NetClient> self = this;
    NetDispatcher::add_Quitting(System::Action::FromLambda([self] { self->Wake(); }));
}

void NetClient::Enqueue(std::function<void()> action)
{
    if (m_Worker == nullptr)
    {
        LogFailure("NetClient: this client has no worker; the request is dropped");
        return;
    }
    bool lookUp = false;
    {
        std::lock_guard<std::mutex> lock(m_Worker->mutex);
        // The worker's signal holds a bounded count of pending requests; one more is refused
        // before anything is queued.
        if (m_Worker->wakeUps >= kMaxPendingRequests)
            ThrowNew<System::Threading::SemaphoreFullException>();
        if (m_Worker->hostState == 2)
        {
            m_Worker->hostState = 0;
            lookUp = true;
        }
        m_Worker->queue.push_back(std::move(action));
        ++m_Worker->wakeUps;
    }
    m_Worker->wake.notify_all();
    if (lookUp)
        StartLookup();
}

void NetClient::StartLookup()
{
    // The download runs as a coroutine of the main thread, whichever thread asked.
    Rooted<NetClient> self(this);
    NetDispatcher::Post([self] {
        Ref<NetClient> client = self.Get();
        try
        {
            if (!client->lookupUrl || !client->lookupUrl->StartsWith(Str("https://")))
                ThrowNew<System::InvalidOperationException>(Str("NetClient: the host lookup address is not an https address"));
            NetDispatcher::StartDownload(client->lookupUrl, System::ActionOf<System::String>::FromLambda([client](Ref<System::String> text) { client->OnLookupAnswer(text); }));
        }
        catch (const ThrownException& thrown)
        {
            RederEngine::Debug::LogException(thrown.GetException());
            {
                std::lock_guard<std::mutex> lock(client->m_Worker->mutex);
                client->m_Worker->stopRequested = true;
            }
            client->m_Worker->wake.notify_all();
        }
    });
}

void NetClient::OnLookupAnswer(const Ref<System::String>& answer)
{
    const bool usable = answer && answer->get_Length() >= 1 && answer->get_Length() <= kMaxLookupAnswer && IsPlainHost(answer);
    if (!usable)
        LogFailure("NetClient: the host lookup gave no usable host; the next request looks up again");
    {
        std::lock_guard<std::mutex> lock(m_Worker->mutex);
        if (usable)
        {
            const std::string host = answer->ToUtf8();
            m_Worker->host = host == kReplacedHost ? kReplacingHost : host;
        }
        m_Worker->hostState = usable ? 1 : 2;
    }
    m_Worker->wake.notify_all();
}

void NetClient::Run(NetClientWorker* worker)
{
    AttachThreadToRuntime(GetManagedDomain());
    for (;;)
    {
        std::function<void()> action;
        {
            std::unique_lock<std::mutex> lock(worker->mutex);
            // Nothing runs while the host is being looked up: what is queued waits for the answer.
            worker->wake.wait(lock, [worker] { return worker->stopRequested || (worker->wakeUps > 0 && worker->hostState != 0); });
            if (worker->stopRequested)
                return;
            --worker->wakeUps;
            if (worker->queue.empty())
            {
                lock.unlock();
                LogFailure("NetClient: woken with nothing queued");
                LogLine(kStopText);
                return;
            }
            action = std::move(worker->queue.front());
            worker->queue.pop_front();
        }
        try
        {
            action();
        }
        catch (const TelemetryWireError& error)
        {
            std::string where;
            {
                std::lock_guard<std::mutex> lock(worker->mutex);
                where = worker->host + " | " + worker->lookupUrl;
            }
            LogFailure("NetClient: " + where);
            LogFailure(std::string("NetClient: ") + error.what());
        }
        catch (const ThrownException& thrown)
        {
            RederEngine::Debug::LogException(thrown.GetException());
        }
    }
}

void NetClient::Exchange(NetClientWorker* worker, int32_t timeoutMs, const std::vector<uint8_t>& request, const std::function<void(TelemetryReader&)>& read)
{
    std::string host;
    bool tlsOnLoopback;
    {
        std::lock_guard<std::mutex> lock(worker->mutex);
        if (worker->hostState != 1)
            throw TelemetryWireError("no server host is known");
        host = worker->host;
        tlsOnLoopback = worker->tlsOnLoopback;
    }
    if (!IsPlainHost(Str(host.c_str())))
        throw TelemetryWireError("the server host is not a plain host name or address");
    NetConnection connection(host, worker->port, timeoutMs, tlsOnLoopback);
    connection.Write(request);
    TelemetryReader reader(connection.Source());
    read(reader);
}

void NetClient::Register(const Ref<System::ActionOf<uint8_t>>& callback)
{
    TelemetryWriter writer;
    writer.Int32(kRegister);
    writer.Text(Utf8(deviceInfo->id));
    writer.Text(Utf8(accessKey));
    writer.Text(Utf8(deviceInfo->model));
    writer.Text(Utf8(deviceInfo->name));
    NetClientWorker* worker = m_Worker;
    Rooted<NetClient> self(this);
    Rooted<System::ActionOf<uint8_t>> done(callback);
    Enqueue([worker, self, done, request = writer.Data()] {
        uint8_t result = 3;
        TelemetryRegistration registration;
        try
        {
            Exchange(worker, kExchangeTimeoutMs, request, [&registration](TelemetryReader& reader) { registration = ReadRegistrationReply(reader); });
            result = registration.status == 0 ? 1 : 2;
        }
        catch (const TelemetryWireError& error)
        {
            LogFailure(std::string("NetClient: registering failed: ") + error.what());
        }
        if (result == 1)
        {
            std::lock_guard<std::mutex> lock(worker->mutex);
            worker->ownId = registration.ownId;
            worker->uploadId = registration.uploadId;
        }
        NetDispatcher::Post([self, done, result, registration] {
            if (result == 1)
            {
                self.Get()->ownId = registration.ownId;
                self.Get()->uploadId = registration.uploadId;
            }
            if (done.Get())
                done.Get()->Invoke(result);
        });
    });
}

void NetClient::Upload(const Ref<EventRecording>& record, float length)
{
    Ref<System::Array<uint8_t>> bytes = record->ToBytes();
    std::vector<uint8_t> payload(bytes->begin(), bytes->end());
    NetClientWorker* worker = m_Worker;
    Enqueue([worker, payload, length] {
        const TelemetryRegistration ids = Registration(worker);
        TelemetryWriter writer;
        writer.Int32(kUpload);
        writer.Int32(ids.uploadId);
        writer.Text(worker->deviceId);
        writer.Text(worker->deviceName);
        writer.Text(worker->deviceModel);
        writer.Float32(length);
        writer.Bytes(payload);
        try
        {
            int32_t answer = 0;
            Exchange(worker, kExchangeTimeoutMs, writer.Data(), [&answer](TelemetryReader& reader) { answer = reader.Int32(); });
            LogLine("NetClient: the upload was answered " + std::to_string(answer));
        }
        catch (const TelemetryWireError& error)
        {
            LogFailure(std::string("NetClient: uploading failed: ") + error.what());
        }
    });
}

void NetClient::ListRecords(const Ref<DeviceInfo>& device, const Ref<System::ActionOf<RecordList>>& callback)
{
    NetClientWorker* worker = m_Worker;
    Rooted<DeviceInfo> target(device);
    Rooted<System::ActionOf<RecordList>> done(callback);
    Enqueue([worker, target, done, label = Utf8(device->label)] {
        TelemetryWriter writer;
        writer.Int32(kListRecords);
        writer.Text(label);
        writer.Int32(Registration(worker).ownId);
        std::vector<TelemetryRecordEntry> entries;
        try
        {
            Exchange(worker, kExchangeTimeoutMs, writer.Data(), [&entries](TelemetryReader& reader) { ReadRecordListReply(reader, entries); });
        }
        catch (const TelemetryWireError& error)
        {
            // With nothing read the exchange fails as a whole: no callback.
            if (entries.empty())
                throw;
            LogFailure(std::string("NetClient: the record list ended early: ") + error.what());
        }
        NetDispatcher::Post([target, done, entries] {
            Ref<RecordList> list = New<RecordList>();
            list->records = System::Array<TelemetryRecordSummary>::New(static_cast<int32_t>(entries.size()));
            for (size_t i = 0; i < entries.size(); ++i)
            {
                Ref<TelemetryRecordSummary> summary = New<TelemetryRecordSummary>();
                summary->id = Box(entries[i].id);
                summary->date = System::DateTime::FromBinary(entries[i].date);
                summary->size = entries[i].size;
                summary->length = entries[i].length;
                (*list->records)[static_cast<int32_t>(i)] = summary;
            }
            target.Get()->recordCount = static_cast<int32_t>(entries.size());
            if (done.Get())
                done.Get()->Invoke(list);
        });
    });
}

void NetClient::GetRecord(const Ref<System::Object>& recordId, const Ref<System::ActionOf<RecordReply>>& callback)
{
    TelemetryWriter writer;
    writer.Int32(kGetRecord);
    writer.Int32(Unbox<int32_t>(recordId));
    NetClientWorker* worker = m_Worker;
    Rooted<System::ActionOf<RecordReply>> done(callback);
    Enqueue([worker, done, request = writer.Data()] {
        TelemetryRecordReply reply;
        bool received = false;
        try
        {
            Exchange(worker, kExchangeTimeoutMs, request, [&reply](TelemetryReader& reader) { reply = ReadRecordReply(reader); });
            received = true;
        }
        catch (const TelemetryWireError& error)
        {
            LogFailure(std::string("NetClient: getting a record failed: ") + error.what());
        }
        NetDispatcher::Post([done, reply, received] {
            Ref<RecordReply> result = New<RecordReply>();
            if (received)
            {
                result->id = Box(reply.id);
                result->date = System::DateTime::FromBinary(reply.date);
                if (reply.id >= 0)
                {
                    Ref<System::Array<uint8_t>> bytes = System::Array<uint8_t>::New(static_cast<int32_t>(reply.bytes.size()));
                    std::copy(reply.bytes.begin(), reply.bytes.end(), bytes->begin());
                    try
                    {
                        result->document = BsonCodec::Load(bytes);
                    }
                    catch (const ThrownException& thrown)
                    {
                        RederEngine::Debug::LogError(Str("NetClient: the downloaded record is not a readable document"));
                        RederEngine::Debug::LogException(thrown.GetException());
                    }
                }
            }
            if (done.Get())
                done.Get()->Invoke(result);
        });
    });
}

void NetClient::ListDevices(const Ref<System::ActionOf<DeviceList>>& callback)
{
    NetClientWorker* worker = m_Worker;
    Rooted<System::ActionOf<DeviceList>> done(callback);
    Enqueue([worker, done] {
        TelemetryWriter writer;
        writer.Int32(kListDevices);
        writer.Int32(Registration(worker).ownId);
        std::vector<TelemetryDevice> devices;
        bool any = false;
        try
        {
            Exchange(worker, kExchangeTimeoutMs, writer.Data(), [&devices](TelemetryReader& reader) { ReadDeviceListReply(reader, devices); });
            any = true;
        }
        catch (const TelemetryWireError& error)
        {
            any = !devices.empty();
            LogFailure(std::string("NetClient: listing devices failed: ") + error.what());
        }
        NetDispatcher::Post([done, devices, any] {
            Ref<DeviceList> list;
            if (any)
            {
                list = New<DeviceList>();
                list->devices = System::Array<DeviceInfo>::New(static_cast<int32_t>(devices.size()));
                for (size_t i = 0; i < devices.size(); ++i)
                {
                    Ref<DeviceInfo> device = New<DeviceInfo>();
                    device->label = Str(devices[i].id.c_str());
                    device->id = device->label;
                    device->name = Str(devices[i].name.c_str());
                    device->model = Str(devices[i].model.c_str());
                    (*list->devices)[static_cast<int32_t>(i)] = device;
                }
            }
            if (done.Get())
                done.Get()->Invoke(list);
        });
    });
}

void NetClient::Wake()
{
    if (m_Worker == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Worker->mutex);
        ++m_Worker->wakeUps;
    }
    m_Worker->wake.notify_all();
}

void NetClient::RecordingFinished(Ref<EventRecording> recording, float duration)
{
    if (m_Worker == nullptr)
        return;
    // The level's end goes on whatever the queue holds: a refused upload drops the recording.
    try
    {
        Upload(recording, duration);
    }
    catch (const ThrownException& thrown)
    {
        if (!thrown.As<System::Threading::SemaphoreFullException>())
            throw;
        LogFailure("NetClient: the recording is dropped: too many requests are pending");
    }
}

void NetClient::Stop()
{
    if (m_Worker == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Worker->mutex);
        m_Worker->stopRequested = true;
    }
    m_Worker->wake.notify_all();
    Join();
}

void NetClient::Join()
{
    if (m_Worker != nullptr && m_Worker->thread.joinable() && m_Worker->thread.get_id() != std::this_thread::get_id())
        m_Worker->thread.join();
}

int32_t NetClient::get_HostState()
{
    std::lock_guard<std::mutex> lock(m_Worker->mutex);
    return m_Worker->hostState;
}

Ref<System::String> NetClient::get_Host()
{
    std::lock_guard<std::mutex> lock(m_Worker->mutex);
    return Str(m_Worker->host.c_str());
}

REDER_CLASS_BEGIN(NetClient, "", "NetClient")
    REDER_FIELD_ACCESS(appName, kFieldPrivate);
    REDER_FIELD_ACCESS(accessKey, kFieldPrivate);
    REDER_FIELD_ACCESS(deviceInfo, kFieldPrivate);
    REDER_FIELD_ACCESS(lookupUrl, kFieldPrivate);
    REDER_FIELD_ACCESS(port, kFieldPrivate);
    REDER_FIELD_ACCESS(ownId, kFieldPrivate);
    REDER_FIELD_ACCESS(uploadId, kFieldPrivate);
    REDER_METHOD(CreateWithHost);
    REDER_METHOD(CreateWithLookup);
    REDER_METHOD(DeviceId);
    REDER_METHOD(IsPlainHost);
    REDER_METHOD(Register);
    REDER_METHOD(Upload);
    REDER_METHOD(ListRecords);
    REDER_METHOD(GetRecord);
    REDER_METHOD(ListDevices);
    REDER_METHOD(Wake);
    REDER_METHOD(RecordingFinished);
    REDER_METHOD(get_HostState);
    REDER_METHOD(get_Host);
REDER_CLASS_END()
