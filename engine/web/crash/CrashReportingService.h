// Sends diagnostics reports to the game's diagnostics endpoint: every distinct managed exception
// at once (its repeats are counted and sent at the next flush) and the native crash of the
// previous run, each with the recent log messages. Uploads are fire-and-forget web requests.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include "engine/core/callbacks/CallbackArray.h"
#include "engine/core/hash/Hash128.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/web/crash/CrashReport.h"
#include "engine/web/crash/LogMessageBuffer.h"

struct CrashReportingSettings
{
    bool enabled = false;
    std::string serviceUrl;
    int32_t logBufferSize = LogMessageBuffer::kDefaultSize;
};

class CrashReportingService
{
public:
    // Fills the device and build facts of a report; without one they stay empty.
    using DeviceSource = void (*)(CrashReportDeviceFields& fields);
    // The previous run's native crash, once; false when there is none.
    using PendingCrashSource = bool (*)(CrashReport& report);
    // Milliseconds since 1970 as the engine's clock moves them, the time stamp reports carry.
    using ClientTimestampSource = uint64_t (*)();
    // The analytics session's state listeners: (state, session id, active time, count, reason).
    using SessionStateListeners = CallbackArray<int32_t, uint64_t, uint64_t, uint64_t, int32_t>;

    static constexpr size_t kMaxStoredReports = 100;
    static constexpr uint32_t kMaxRepeats = 10000;

    CrashReportingService() = default;

    void SetDeviceSource(DeviceSource source) { m_DeviceSource = source; }
    void SetPendingCrashSource(PendingCrashSource source) { m_PendingCrashSource = source; }
    void SetClientTimestampSource(ClientTimestampSource source) { m_ClientTimestampSource = source; }
    // The graphics API and capability mask reports carry.
    void SetGraphicsFacts(uint32_t api, uint32_t caps);

    // Disabled settings change nothing else; the first enabled one sends the pending crash.
    void Configure(const CrashReportingSettings& settings, const std::string& cloudProjectId);
    // Logs "logBufferSize must be less than or equal to 50" and keeps the size above the maximum.
    bool SetLogBufferSize(int32_t size);
    // The log observer: exceptions become reports, everything else goes into the log buffer.
    void OnLogMessage(const std::string& message, const std::string& typeText, const std::string& stackTrace, LogType type);
    // Sends every stored report with repeats, then forgets them all; the number sent.
    int32_t FlushReports();
    // The engine's log listener registration (once, however often it is asked).
    void RegisterLogObserver();
    // The log observer, the flush of the stored reports when the player quits, and the end of the
    // service at engine clean-up.
    void RegisterEngineCallbacks();
    // Engine shutdown: inactive, every handler unregistered, stored reports, metadata and log
    // entries freed. The object itself stays for a crash handler that still reads it; a later
    // start configures it as new.
    void Shutdown();
    void UnregisterLogObserver();
    // Session state 1 configures the service again with its last settings; 0 and 2 flush.
    void RegisterSessionStateHandler(SessionStateListeners& listeners);
    void UnregisterSessionStateHandler();
    void OnSessionState(int32_t state);

    bool IsActive() const { return m_Active; }
    bool IsEnabled() const { return m_Enabled; }
    std::string GetReportsUrl();
    LogMessageBuffer& GetLogBuffer() { return m_LogBuffer; }
    const std::map<std::string, std::string>& GetUserMetadata() const { return m_UserMetadata; }
    size_t GetStoredReportCount();

private:
    void FillReportDeviceFields(CrashReport& report, bool withLogs);
    void SendReport(const CrashReport& report);
    void ShutOff();
    void ProcessPendingNativeCrash();

    void UnregisterEngineCallbacks();
    uint64_t ClientTimestamp() const;

    // Read by the log observer on whichever thread logs.
    std::atomic<bool> m_Active{false};
    std::atomic<bool> m_Enabled{false};
    std::atomic<bool> m_ShutOff{false};
    bool m_Configured = false;
    CrashReportingSettings m_Settings;
    std::string m_CloudProjectId;
    // Guards the URL and the graphics facts too: reports go out on whichever thread logs.
    std::mutex m_ReportsMutex;
    std::string m_ReportsUrl;
    std::map<Hash128, CrashReport> m_ExceptionReports;
    LogMessageBuffer m_LogBuffer;
    std::map<std::string, std::string> m_UserMetadata;
    uint32_t m_GpuApi = 0;
    uint32_t m_GpuCaps = 0;
    DeviceSource m_DeviceSource = nullptr;
    PendingCrashSource m_PendingCrashSource = nullptr;
    ClientTimestampSource m_ClientTimestampSource = nullptr;
    bool m_ObserverRegistered = false;
    SessionStateListeners* m_SessionListeners = nullptr;
};

CrashReportingService& GetCrashReportingService();
