// The analytics service's back office: the folders of the analytics data on the device, the
// analytics worker, the event producer and the event dispatcher; configuration downloads with
// ETag support and small files beside the archive. Reports to IDispatcherServiceListener.
//
// Tree: BASE/"Reder"/APPID/SERVICE/{"ArchivedEvents"/containers, "config", "values"}.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include "engine/analytics/CloudJobWorker.h"
#include "engine/analytics/DataDispatcher.h"
#include "engine/analytics/DataProducer.h"
#include "engine/analytics/RestClient.h"

class IDispatcherServiceListener
{
public:
    virtual ~IDispatcherServiceListener() = default;
    virtual void OnConfigDownloaded(const std::string& fileName, const std::string& etag, bool changed, uint32_t statusCode) = 0;
    virtual void OnFileRead(const std::string& fileName, const std::string& content, bool ok) = 0;
    virtual bool OnStatsRequested() { return false; }
    virtual void OnRequestSending(const std::string&, const std::string&, uint32_t) {}
    virtual void OnResponse(const std::string&, const std::string&, uint32_t, uint32_t) {}
    virtual void OnContainerQueued(const std::string&, const std::vector<std::string>&, const std::vector<uint32_t>&) {}
};

class DispatcherService : public IRestDownloaderListener, public IDataDispatcherListener
{
public:
    enum InitializeFlags : uint32_t
    {
        kDeleteArchive = 1u << 0,
        kDeleteAll = 1u << 1,   // configuration and values too
    };
    static constexpr size_t kReadBufferSize = 2048;

    DispatcherService();
    ~DispatcherService() override;

    void SetServiceType(int32_t index);
    void SetListener(IDispatcherServiceListener* listener) { m_Listener = listener; }
    // The folder under which "Reder" goes; empty: the persistent data folder, else the caches.
    void SetBaseFolder(const std::string& folder) { m_BaseFolder = folder; }

    // False when already initialized or when the app id is not one plain path component.
    bool Initialize(const std::string& appId, uint32_t flags);
    bool Shutdown();

    bool StartProducer(const std::string& header, int32_t maxEventsPerContainer, int32_t flushSeconds);
    bool PauseProducer() { return m_Producer.Pause(); }
    bool StopProducer() { return m_Producer.Stop(); }
    bool QueueEvent(QueuedEvent* event) { return m_Producer.QueueEvent(event); }
    void SetSessionHeader(const std::string& text) { m_Producer.SetSessionHeader(text); }
    bool StartDispatcher(const DispatchConfig& config, const std::vector<std::pair<std::string, std::string>>& headers);
    bool StopDispatcher() { return m_Dispatcher.Stop(); }
    void ResetRetryDelay() { m_Dispatcher.ResetRetryDelay(); }
    bool Flush();
    bool Tick();

    // The document goes to a temporary sibling and replaces FILENAME only after a complete 2xx
    // with a body: a 304, an error page or a cut transfer leaves the last good file.
    bool DownloadConfig(const std::string& fileName, const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers,
                        const std::string& body);
    bool WriteFile(const std::string& name, const std::string& data);
    bool ReadFile(const std::string& name, std::string& out);
    bool ReadFileAsync(const std::string& name);
    // Runs a job of the service's owner on the worker, after those already queued; a stopped
    // worker hands the data to dropped instead (see CloudJobWorker::Schedule).
    bool QueueJob(JobFunction function, void* userData, JobFunction dropped);

    const std::string& GetRootFolder() const { return rootFolder; }
    const std::string& GetArchiveFolder() const { return m_ArchiveFolder; }
    bool IsInitialized() const { return m_Initialized.load(std::memory_order_acquire); }
    int32_t GetConfigResponse() const { return configResponse.load(); }
    DataProducer& GetProducer() { return m_Producer; }
    // The "dispatcherStats" parameters: the configuration download, then producer and dispatcher.
    void WriteStats(AnalyticsStatsWriter& parameters) const;
    DataDispatcher& GetDispatcher() { return m_Dispatcher; }

    // IRestDownloaderListener: the configuration download finished.
    void OnDownloadDone(RestDownloader* downloader) override;
    // IDataDispatcherListener: forwarded to the listener.
    bool OnStatsRequested() override;
    void OnRequestSending(const std::string& payload, const std::string& url, uint32_t attempts) override;
    void OnResponse(const std::string& payload, const std::string& url, uint32_t attempts, uint32_t code) override;
    void OnContainerQueued(const std::string& header, const std::vector<std::string>& events, const std::vector<uint32_t>& flags) override;

private:
    bool PrepareFolders(uint32_t flags);
    bool IsPlainFileName(const std::string& name) const;
    void DropConfigDownload();
    static void FlushJob(void* service);
    static void ReadFileJob(void* request);

    int32_t serviceType = 0;
    std::string serviceName = "UnknownType";
    std::string m_AppId;
    std::string m_BaseFolder;
    std::string rootFolder;
    std::string m_ArchiveFolder;
    DispatchConfig dispatchConfig;
    CloudJobWorker m_Worker;
    DataDispatcher m_Dispatcher;
    DataProducer m_Producer;
    std::unique_ptr<char[]> m_ReadBuffer;
    std::atomic<bool> m_Initialized{false};
    std::atomic<int32_t> configResponse{0};
    uint64_t configStartMs = 0;
    std::atomic<uint64_t> configTimeMs{0};
    // Guards the download against its own completion notice on the web request's thread.
    std::recursive_mutex m_ConfigMutex;
    std::unique_ptr<WebFileDownloader> configDownload;
    std::string m_ConfigFileName;
    std::string m_ConfigIfNoneMatch;
    std::string m_ConfigBody;
    IDispatcherServiceListener* m_Listener = nullptr;
};
