// The analytics service's core: its states (initialized, requesting the configuration, running,
// paused, stopped) driven by the session service, the configuration fetch and its application,
// the life-cycle reports, the values kept between runs, and the one path of every event: named,
// checked against its hourly and size limits, written once as a JSON line and handed to the
// dispatcher service or kept until the service runs.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include "engine/analytics/AnalyticsConfig.h"
#include "engine/analytics/AnalyticsEvents.h"
#include "engine/analytics/ContinuousEvents.h"
#include "engine/analytics/DeviceInfoEvent.h"
#include "engine/analytics/DispatcherService.h"

class ConfigStore;
struct ConfigDocument;

class BaseRederAnalytics : public IDispatcherServiceListener,
                           public RederEngine::Analytics::IContinuousEventOwner,
                           public RederEngine::Analytics::IEventLimitReporter
{
public:
    typedef RederEngine::Analytics::BaseAnalyticsEvent Event;

    enum State : int32_t
    {
        kNotStarted = 0,
        kInitialized = 1,
        kRequestingConfig = 2,
        kRunning = 3,
        kPaused = 4,
        kStopped = 5,
    };
    enum Result : int32_t
    {
        kOk = 0,
        kNotInitialized = 1,
        kDisabled = 2,
        kTooManyItems = 3,
        kSizeLimitReached = 4,
        kTooManyRequests = 5,
        kInvalidData = 6,
    };

    BaseRederAnalytics();
    ~BaseRederAnalytics() override;
    BaseRederAnalytics(const BaseRederAnalytics&) = delete;
    BaseRederAnalytics& operator=(const BaseRederAnalytics&) = delete;

    // IDispatcherServiceListener (the worker and the request threads).
    void OnConfigDownloaded(const std::string& fileName, const std::string& etag, bool changed, uint32_t statusCode) override;
    void OnFileRead(const std::string& fileName, const std::string& content, bool ok) override;
    bool OnStatsRequested() override;

    virtual bool Shutdown();
    virtual bool TracksAppVersion() const { return false; }
    int32_t QueueEvent(Event& event, const std::string& prefix, uint32_t version, bool urgent, bool skipChecks) override;
    int32_t QueueEventDefault(Event& event, bool urgent, bool skipChecks) override;
    virtual int32_t SendEvent(Event& event, bool urgent);
    int32_t SendEventNow(Event& event) { return SendEvent(event, true); }
    virtual uint64_t GetPreviousSessionId() const = 0;
    virtual bool HasEnabledServices() const = 0;

    // State requests: false when one is already being handled or CanEnterState refuses.
    bool RequestState(int32_t target);
    // The state a request for TARGET leads to, or -1 when it is refused.
    int32_t CanEnterState(int32_t target) const;
    int32_t GetState() const { return m_State.load(std::memory_order_acquire); }

    // The session service's notification.
    void OnSessionStateChanged(int32_t sessionState, uint64_t sessionId, uint64_t elapsed, uint64_t sessionCount, int32_t reason);
    bool InitializeFromSettings();
    void InitializeService(const std::string& cloudProjectId, const std::string& localProjectId, uint32_t flags);
    // Every frame: the dispatcher's tick and the "appRunning" schedule.
    void UpdateAnalytics();

    // Limits: 0 allowed, else the refusal's result code.
    int32_t CheckEventLimits(const std::string& fullName, bool createMissing) override;
    void SetEventLimits(const std::string& fullName, uint32_t maxEventPerHour, uint32_t maxItems) override;
    int32_t RegisterEventLimits(const std::string& name, uint32_t maxEventPerHour, uint32_t maxItems, const std::string& vendorKey, uint32_t version,
                                const std::string& prefix, const std::string& extra1, const std::string& extra2, const std::string& extra3);
    void QueueLimitEvent(Event& event) override;

    void WriteConfigRequestHeader(std::string& out);
    // The folder under which "Reder" goes (tests); empty: the persistent data folder.
    void SetBaseFolder(const std::string& folder)
    {
        m_BaseFolder = folder;
        m_Dispatcher.SetBaseFolder(folder);
    }
    DispatcherService& GetDispatcherService() { return m_Dispatcher; }
    ConfigStore& GetConfigStore() { return *m_Store; }
    RederEngine::Analytics::ContinuousEvent::Manager& GetContinuousEvents() { return continuousEvents; }
    const RederEngine::Analytics::AnalyticsCommonHeader& GetCommonHeader() const { return commonHeader; }
    // A copy of the applied configuration, taken under the configuration lock.
    ConfigValue GetConfig();
    // Its "enabled" and "limit_user_tracking" alone, without the copy.
    bool IsConfigEnabled();
    bool IsConfigLimitingUserTracking();
    const PersistentValues& GetValues() const { return m_Values; }
    uint32_t GetProtocolVersion() const { return protocolVersion; }
    const std::string& GetDefaultPrefix() const { return defaultPrefix; }
    bool IsConfigApplied() const { return configApplied.load(); }
    size_t GetPendingEventCount();

    // A configuration end point must be http(s), and https when the project's URL is.
    static bool AcceptEndPoint(const std::string& candidate, const std::string& projectUrl);

protected:
    virtual void SelectServiceType() = 0;
    virtual void OnInitialize();
    virtual void OnRequestConfig();
    virtual void OnStart();
    virtual void SaveValues();
    virtual void OnPause();
    virtual void OnStop();
    virtual void SendReport(Event& event);
    virtual void ApplyConfig(const char* key, const ConfigDocument& document);
    virtual uint64_t GetSessionElapsedMs() const { return 0; }
    virtual const std::string& GetUserId();
    // The producer takes the record; tests watch events here.
    virtual int32_t HandOver(QueuedEvent* record);

    void LoadValues();
    void SendVersionEvent(const char* name, const std::string& engineVersion, const std::string& appVersion);
    void ReportDeviceInfo(bool wasInstalled);
    void FillDispatchConfig();
    void StartConfigRequest();
    void SendConfigRequest();
    static void SendConfigRequestJob(void* service);
    static void ConfigRequestDropped(void* service);
    void OnConfigApplied();
    void PostMainThread(void (*job)(BaseRederAnalytics&));
    static void OnConnectSection(void* service, const char* key, const ConfigDocument& document, bool fromServer, bool present);
    void StoreState(int32_t state) { m_State.store(state, std::memory_order_release); }

    std::atomic<int32_t> m_State{kNotStarted};
    uint32_t baseVersion = 0;
    uint32_t protocolVersion = 0;
    uint64_t clockOrigin = 0;
    std::string defaultPrefix = "analytics";
    std::string m_AppId;
    std::string projectId;
    std::string cloudProjectId;   // as last read from the player settings
    std::string m_LocalProjectId;
    std::atomic<int32_t> m_ResponseCode{-1};
    std::atomic<bool> responseOk{false};
    bool valuesLoaded = false;
    uint32_t lastBeat = 0;
    uint32_t beatIndex = 0;
    double m_LastFrame = 0.0;
    double m_PreviousFrame = 0.0;
    uint32_t beatInterval = 3600;
    bool heartbeatEnabled = false;
    bool m_NewSession = false;
    bool configFetchEnabled = true;
    bool filesAvailable = false;
    std::atomic<bool> configApplied{false};
    std::atomic<bool> fileReadPending{false};
    std::atomic<bool> m_Enabled{true};
    bool inStateChange = false;
    std::string m_BaseFolder;
    std::string m_ConfigUrl;
    std::string m_EventsUrl;
    std::string newEventsUrl;
    std::string configRequestBody;
    DispatchConfig dispatchConfig;
    DispatcherService m_Dispatcher;
    std::mutex pendingMutex;
    std::vector<QueuedEvent*> pendingEvents;
    uint32_t initFlags = 0;
    RederEngine::Analytics::DeviceSummary deviceInfoCache;
    RederEngine::Analytics::AnalyticsCommonHeader commonHeader;
    ConfigStore* m_Store;
    // The configuration records and the limit maps: written on the worker, read on the main thread.
    std::recursive_mutex m_ConfigMutex;
    ConfigValue m_Config;
    PersistentValues m_Values;
    std::mutex m_ValuesMutex;
    RederEngine::Analytics::ContinuousEvent::Manager continuousEvents;
    std::map<std::string, LimitEventConfig> registeredLimits;
    std::map<std::string, RederEngine::Analytics::EventRateCounter> hourlyCounters;
    std::map<std::string, std::vector<std::string>> registeredExtras;
    uint64_t m_JobToken = 0;
};
