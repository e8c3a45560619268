#include "engine/analytics/DispatcherService.h"
#include <cstdio>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include "engine/core/string/CoreString.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/core/time/Clock.h"
#include "engine/files/ApplicationFolders.h"

namespace
{
const char* const ServiceTypeNames[] = {"UnknownType", "Analytics", "Editor"};
const char kDownloadSuffix[] = ".download";

uint64_t ElapsedMs()
{
    return GetClock().GetNanoseconds() / 1000000;
}

int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*)
{
    // Depth first and physical: links are removed, never followed.
    return type == FTW_DP ? ::rmdir(path) : ::unlink(path);
}

void DeleteTree(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return;
    if (!S_ISDIR(info.st_mode))
    {
        ::unlink(path.c_str());
        return;
    }
    ::nftw(path.c_str(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

struct ReadRequest
{
    DispatcherService* service;
    std::string name;
};

void DropReadRequest(void* request)
{
    delete static_cast<ReadRequest*>(request);
}
} // namespace

DispatcherService::DispatcherService() : m_Dispatcher(this), m_Producer(&m_Dispatcher)
{
}

DispatcherService::~DispatcherService()
{
    Shutdown();
}

void DispatcherService::SetServiceType(int32_t index)
{
    serviceType = index;
    serviceName = (index >= 0 && index < 3) ? ServiceTypeNames[index] : ServiceTypeNames[0];
}

bool DispatcherService::IsPlainFileName(const std::string& name) const
{
    return EventContainer::IsPlainName(name);
}

bool DispatcherService::PrepareFolders(uint32_t flags)
{
    std::string base = m_BaseFolder;
    if (base.empty())
        base = GetPersistentDataPathApplicationSpecific().c_str();
    if (base.empty())
        base = GetTemporaryCachePath().c_str();
    if (base.empty())
        return false;
    rootFolder = base + "/Reder/" + m_AppId + "/" + serviceName;
    if ((flags & kDeleteAll) != 0)
        DeleteTree(rootFolder);
    m_ArchiveFolder = rootFolder + "/ArchivedEvents";
    if ((flags & kDeleteArchive) != 0)
        DeleteTree(m_ArchiveFolder);
    return DirectoryExists(m_ArchiveFolder.c_str()) || CreateDirectoryRecursive(m_ArchiveFolder.c_str());
}

bool DispatcherService::Initialize(const std::string& appId, uint32_t flags)
{
    // The app id names a folder: it must stay one component under the analytics root.
    if (IsInitialized() || !IsPlainFileName(appId))
        return false;
    m_AppId = appId;
    if (!PrepareFolders(flags))
        return false;
    m_Worker.Start();
    m_ReadBuffer.reset(new char[kReadBufferSize]);
    m_Producer.Initialize(m_ArchiveFolder, &m_Worker);
    m_Dispatcher.Initialize(m_ArchiveFolder, m_ReadBuffer.get(), kReadBufferSize, &m_Worker);
    m_Initialized.store(true, std::memory_order_release);
    return true;
}

bool DispatcherService::Shutdown()
{
    if (!m_Initialized.exchange(false))
        return false;
    m_Producer.Shutdown();
    m_Dispatcher.Shutdown();
    m_Worker.Stop();
    m_ReadBuffer.reset();
    DropConfigDownload();
    return true;
}

bool DispatcherService::StartProducer(const std::string& header, int32_t maxEventsPerContainer, int32_t flushSeconds)
{
    return m_Producer.Start(header, maxEventsPerContainer, flushSeconds);
}

bool DispatcherService::StartDispatcher(const DispatchConfig& config, const std::vector<std::pair<std::string, std::string>>& headers)
{
    dispatchConfig = config;
    return m_Dispatcher.Start(&dispatchConfig, headers);
}

void DispatcherService::FlushJob(void* service)
{
    static_cast<DispatcherService*>(service)->m_Producer.Flush();
}

bool DispatcherService::Flush()
{
    if (!IsInitialized() || m_Producer.GetState() == DataProducer::kOff)
        return false;
    m_Worker.Schedule(&DispatcherService::FlushJob, this);
    return true;
}

bool DispatcherService::Tick()
{
    if (!IsInitialized())
        return false;
    m_Producer.Tick();
    m_Dispatcher.Tick();
    return true;
}

bool DispatcherService::DownloadConfig(const std::string& fileName, const std::string& url,
                                       const std::vector<std::pair<std::string, std::string>>& headers, const std::string& body)
{
    if (!IsInitialized() || !IsPlainFileName(fileName))
        return false;
    DropConfigDownload();
    std::unique_ptr<WebFileDownloader> download = std::make_unique<WebFileDownloader>(this);
    std::string temporary = rootFolder + "/" + fileName + kDownloadSuffix;
    ::unlink(temporary.c_str());
    if (!download->Open(temporary))
        return false;
    m_ConfigFileName = fileName;
    m_ConfigIfNoneMatch.clear();
    WebRequestRestClient& client = download->GetClient();
    client.SetUrl(url);
    client.SetDownloader(download.get());
    for (const auto& header : headers)
    {
        client.SetRequestHeader(header.first, header.second);
        if (HeaderCompare(header.first, "If-None-Match"))
            m_ConfigIfNoneMatch = header.second;
    }
    m_ConfigBody = body;
    configStartMs = ElapsedMs();
    {
        std::lock_guard<std::recursive_mutex> lock(m_ConfigMutex);
        configDownload = std::move(download);
    }
    // Sent outside the lock: the completion notice takes it on the request's thread.
    if (!m_ConfigBody.empty())
    {
        client.SetPostData(m_ConfigBody.data(), m_ConfigBody.size());
        client.Post();
    }
    else
    {
        client.Get();
    }
    return true;
}

void DispatcherService::DropConfigDownload()
{
    std::unique_ptr<WebFileDownloader> previous;
    {
        std::lock_guard<std::recursive_mutex> lock(m_ConfigMutex);
        previous = std::move(configDownload);
    }
    // A notice that starts now no longer finds it current; the abort waits for the request.
    if (previous != nullptr)
        previous->GetClient().Abort();
}

void DispatcherService::OnDownloadDone(RestDownloader* downloader)
{
    std::lock_guard<std::recursive_mutex> lock(m_ConfigMutex);
    WebFileDownloader* download = configDownload.get();
    if (download == nullptr || downloader != download || !IsInitialized())
        return;
    configTimeMs.store(ElapsedMs() - configStartMs);
    uint32_t code = download->GetClient().GetResponseCode();
    configResponse.store(int32_t(code));
    bool changed = true;
    download->etag.clear();
    if (const char* etag = download->GetClient().GetResponseHeader("ETag"))
    {
        download->etag = etag;
        if (!m_ConfigIfNoneMatch.empty() && m_ConfigIfNoneMatch == download->etag)
            changed = false;
    }
    download->changed = changed;
    // Only a whole 2xx document replaces the last good one.
    const std::string& temporary = download->GetPath();
    if (!download->IsFailed() && code >= 200 && code <= 299 && download->GetBytesWritten() > 0)
        ::rename(temporary.c_str(), (rootFolder + "/" + m_ConfigFileName).c_str());
    else
        ::unlink(temporary.c_str());
    if (m_Listener != nullptr)
        m_Listener->OnConfigDownloaded(m_ConfigFileName, download->etag, changed, code);
}

bool DispatcherService::WriteFile(const std::string& name, const std::string& data)
{
    if (!IsInitialized() || !IsPlainFileName(name))
        return false;
    // A temporary sibling renamed over the file: a short write never replaces good data.
    std::string path = rootFolder + "/" + name;
    std::string temporary = path + ".tmp";
    RestFileDownloader file;
    if (!file.Open(temporary))
        return false;
    bool ok = data.empty() || file.OnData(data.data(), uint32_t(data.size())) == data.size();
    file.OnComplete();
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

bool DispatcherService::ReadFile(const std::string& name, std::string& out)
{
    if (!IsInitialized() || !IsPlainFileName(name))
        return false;
    std::ifstream file(rootFolder + "/" + name, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream text;
    text << file.rdbuf();
    out = text.str();
    return !out.empty();
}

void DispatcherService::ReadFileJob(void* data)
{
    std::unique_ptr<ReadRequest> request(static_cast<ReadRequest*>(data));
    DispatcherService* service = request->service;
    if (!service->IsInitialized())
        return;
    std::string content;
    bool ok = service->ReadFile(request->name, content);
    if (service->m_Listener != nullptr)
        service->m_Listener->OnFileRead(request->name, content, ok);
}

bool DispatcherService::ReadFileAsync(const std::string& name)
{
    if (!IsInitialized())
        return false;
    return m_Worker.Schedule(&DispatcherService::ReadFileJob, new ReadRequest{this, name}, &DropReadRequest);
}

bool DispatcherService::QueueJob(JobFunction function, void* userData, JobFunction dropped)
{
    return m_Worker.Schedule(function, userData, dropped);
}

void DispatcherService::WriteStats(AnalyticsStatsWriter& parameters) const
{
    parameters.AddSigned32("config_response", configResponse.load());
    parameters.AddUnsigned64("config_time_in_ms", configTimeMs.load());
    m_Producer.WriteStats(parameters);
    m_Dispatcher.WriteStats(parameters);
}

bool DispatcherService::OnStatsRequested()
{
    return m_Listener != nullptr && m_Listener->OnStatsRequested();
}

void DispatcherService::OnRequestSending(const std::string& payload, const std::string& url, uint32_t attempts)
{
    if (m_Listener != nullptr)
        m_Listener->OnRequestSending(payload, url, attempts);
}

void DispatcherService::OnResponse(const std::string& payload, const std::string& url, uint32_t attempts, uint32_t code)
{
    if (m_Listener != nullptr)
        m_Listener->OnResponse(payload, url, attempts, code);
}

void DispatcherService::OnContainerQueued(const std::string& header, const std::vector<std::string>& events, const std::vector<uint32_t>& flags)
{
    if (m_Listener != nullptr)
        m_Listener->OnContainerQueued(header, events, flags);
}
