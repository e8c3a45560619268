#include "engine/web/crash/CrashReportingService.h"

#include <cstring>
#include <vector>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/hash/SpookyHash.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/core/system/RandomBytes.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/objects/TimeManager.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/PlayerSettings.h"
#include "engine/web/DownloadHandler.h"
#include "engine/web/RederWebRequest.h"

namespace
{
// Logs made while a report goes out (the upload line, web request errors) are not reported.
thread_local bool t_Sending = false;

Hash128 ExceptionKey(const std::string& message, const std::string& typeText, const std::string& stackTrace)
{
    std::string text = (typeText.empty() ? message : typeText) + stackTrace;
    uint64_t first = 0, second = 0;
    SpookyHash::Hash128(text.data(), text.size(), &first, &second);
    Hash128 key;
    std::memcpy(key.bytes, &first, 8);
    std::memcpy(key.bytes + 8, &second, 8);
    return key;
}

// Sixteen random bytes as two lower-case hexadecimal digits each, low nibble first.
std::string NewClientReportId()
{
    static const char kHex[] = "0123456789abcdef";
    uint8_t bytes[16] = {};
    ReadRandomBytes(bytes, sizeof(bytes));
    std::string text;
    for (uint8_t byte : bytes)
    {
        text += kHex[byte & 15];
        text += kHex[byte >> 4];
    }
    return text;
}

void FlushOnQuit()
{
    GetCrashReportingService().FlushReports();
}

void ShutdownAtEngineCleanup(void*)
{
    GetCrashReportingService().Shutdown();
}

// The time manager belongs to the main thread; logs from other threads carry frame 0.
int32_t CurrentFrameCount()
{
    if (!CurrentThread::IsMainThread())
        return 0;
    const TimeManager* time = FindTimeManager();
    return time != nullptr ? int32_t(time->GetFrameCount()) : 0;
}

void OnSessionStateChanged(void* service, int32_t state, uint64_t, uint64_t, uint64_t, int32_t)
{
    static_cast<CrashReportingService*>(service)->OnSessionState(state);
}

void OnEngineLog(const LogRecord& record, LogType type, bool)
{
    GetCrashReportingService().OnLogMessage(record.message != nullptr ? record.message : "",
                                            record.exceptionClassName != nullptr ? record.exceptionClassName : "",
                                            record.stackTrace != nullptr ? record.stackTrace : "", type);
}
} // namespace

void CrashReportingService::SetGraphicsFacts(uint32_t api, uint32_t caps)
{
    std::lock_guard<std::mutex> lock(m_ReportsMutex);
    m_GpuApi = api;
    m_GpuCaps = caps;
}

void CrashReportingService::Configure(const CrashReportingSettings& settings, const std::string& cloudProjectId)
{
    m_Settings = settings;
    m_CloudProjectId = cloudProjectId;
    m_Configured = true;
    m_Enabled = settings.enabled;
    if (!m_Enabled || m_ShutOff)
        return;
    {
        std::lock_guard<std::mutex> lock(m_ReportsMutex);
        m_ReportsUrl = FormatString("%s/api/v2/projects/%s/reports", settings.serviceUrl.c_str(), cloudProjectId.c_str()).c_str();
    }
    SetLogBufferSize(settings.logBufferSize);
    if (!m_Active)
    {
        ProcessPendingNativeCrash();
        m_Active = true;
    }
}

bool CrashReportingService::SetLogBufferSize(int32_t size)
{
    if (m_LogBuffer.SetSize(size))
        return true;
    ErrorString(FormatString("logBufferSize must be less than or equal to %d", LogMessageBuffer::kMaxSize).c_str());
    return false;
}

// Called under the reports lock, which guards the graphics facts.
void CrashReportingService::FillReportDeviceFields(CrashReport& report, bool withLogs)
{
    // Without the game's build and player settings the report keeps what it has.
    if (FindBuildSettings() == nullptr || FindPlayerSettings() == nullptr)
        return;
    CrashReportDeviceFields fields;
    if (m_DeviceSource != nullptr)
        m_DeviceSource(fields);
    // The device source's own stamp stands.
    if (fields.clientTimestamp == 0)
        fields.clientTimestamp = ClientTimestamp();
    fields.gpuApi = m_GpuApi;
    fields.gpuCaps = m_GpuCaps;
    // The report keeps the identity it was made with.
    if (!report.device.clientReportId.empty())
        fields.clientReportId = report.device.clientReportId;
    report.device = std::move(fields);
    if (!withLogs)
        return;
    report.logMessages = m_LogBuffer.GetEntries();
    report.userMetadata = m_UserMetadata;
}

void CrashReportingService::SendReport(const CrashReport& report)
{
    t_Sending = true;
    PrintConsole("Uploading Crash Report\n");
    std::string json = ReportToJson(report);
    // A configuration on another thread may be replacing the URL.
    const std::string url = GetReportsUrl();
    RederWebRequest* request = RederWebRequest::Create();
    if (request != nullptr)
    {
        UploadHandlerRaw* upload = UploadHandlerRaw::Create(json.data(), json.size());
        upload->SetContentType("application/json");
        request->SetUrl(url);
        request->SetMethod(1);
        request->SetRequestHeader("Content-Type", "application/json");
        request->SetUploadHandler(upload);
        upload->Release();
        request->Begin();
        request->Release();
    }
    t_Sending = false;
}

void CrashReportingService::OnLogMessage(const std::string& message, const std::string& typeText, const std::string& stackTrace, LogType type)
{
    if (!m_Active || !m_Enabled || t_Sending)
        return;
    if (type != LogType::Exception)
    {
        LogMessageEntry entry;
        entry.message = message;
        entry.timestamp = ClientTimestamp();
        entry.frameCount = CurrentFrameCount();
        entry.type = int16_t(type);
        m_LogBuffer.Append(std::move(entry));
        return;
    }
    // Reports go out after the lock is released, so a log made while sending cannot re-enter it.
    std::vector<CrashReport> outgoing;
    bool shutOff = false;
    {
        std::lock_guard<std::mutex> lock(m_ReportsMutex);
        Hash128 key = ExceptionKey(message, typeText, stackTrace);
        auto found = m_ExceptionReports.find(key);
        if (found == m_ExceptionReports.end())
        {
            CrashReport report;
            report.device.clientReportId = NewClientReportId();
            report.SetManagedException(typeText, message, stackTrace);
            FillReportDeviceFields(report, true);
            outgoing.push_back(report);
            report.counter = 0;
            m_ExceptionReports.emplace(key, std::move(report));
            shutOff = m_ExceptionReports.size() > kMaxStoredReports;
        }
        else
        {
            FillReportDeviceFields(found->second, true);
            ++found->second.counter;
            shutOff = found->second.counter > kMaxRepeats || m_ExceptionReports.size() > kMaxStoredReports;
        }
    }
    for (const CrashReport& report : outgoing)
        SendReport(report);
    if (shutOff)
        ShutOff();
}

int32_t CrashReportingService::FlushReports()
{
    std::vector<CrashReport> outgoing;
    {
        std::lock_guard<std::mutex> lock(m_ReportsMutex);
        for (auto& [key, report] : m_ExceptionReports)
        {
            if (report.counter != 0)
                outgoing.push_back(report);
        }
        m_ExceptionReports.clear();
    }
    for (const CrashReport& report : outgoing)
        SendReport(report);
    return int32_t(outgoing.size());
}

void CrashReportingService::ShutOff()
{
    FlushReports();
    m_Active = false;
    m_ShutOff = true;
    UnregisterEngineCallbacks();
}

void CrashReportingService::ProcessPendingNativeCrash()
{
    CrashReport report;
    if (m_PendingCrashSource == nullptr || !m_PendingCrashSource(report))
        return;
    report.device.clientReportId = NewClientReportId();
    {
        std::lock_guard<std::mutex> lock(m_ReportsMutex);
        FillReportDeviceFields(report, false);
    }
    SendReport(report);
}

void CrashReportingService::RegisterLogObserver()
{
    UnregisterLogObserver();
    GetGlobalCallbacks().logMessage.RegisterCallback(&OnEngineLog);
    m_ObserverRegistered = true;
}

void CrashReportingService::RegisterEngineCallbacks()
{
    RegisterLogObserver();
    GetGlobalCallbacks().playerQuit.UnregisterCallback(&FlushOnQuit);
    GetGlobalCallbacks().playerQuit.RegisterCallback(&FlushOnQuit);
    ModuleCallbackArray& cleanup = GetModuleRegistrationCallbacks().cleanup;
    cleanup.UnregisterCallback(&ShutdownAtEngineCleanup);
    cleanup.RegisterCallback(&ShutdownAtEngineCleanup);
}

void CrashReportingService::Shutdown()
{
    m_Active = false;
    m_Enabled = false;
    m_ShutOff = false;
    m_Configured = false;
    UnregisterEngineCallbacks();
    GetModuleRegistrationCallbacks().cleanup.UnregisterCallback(&ShutdownAtEngineCleanup);
    {
        std::lock_guard<std::mutex> lock(m_ReportsMutex);
        m_ExceptionReports.clear();
        m_UserMetadata.clear();
        m_ReportsUrl.clear();
        m_GpuApi = 0;
        m_GpuCaps = 0;
    }
    m_LogBuffer.Release();
}

uint64_t CrashReportingService::ClientTimestamp() const
{
    return m_ClientTimestampSource != nullptr ? m_ClientTimestampSource() : 0;
}

void CrashReportingService::UnregisterEngineCallbacks()
{
    UnregisterLogObserver();
    GetGlobalCallbacks().playerQuit.UnregisterCallback(&FlushOnQuit);
    UnregisterSessionStateHandler();
}

void CrashReportingService::RegisterSessionStateHandler(SessionStateListeners& listeners)
{
    UnregisterSessionStateHandler();
    listeners.RegisterCallback(&OnSessionStateChanged, this);
    m_SessionListeners = &listeners;
}

void CrashReportingService::UnregisterSessionStateHandler()
{
    if (m_SessionListeners == nullptr)
        return;
    m_SessionListeners->UnregisterCallback(&OnSessionStateChanged, this);
    m_SessionListeners = nullptr;
}

void CrashReportingService::OnSessionState(int32_t state)
{
    if (state == 1 && m_Configured)
        Configure(m_Settings, m_CloudProjectId);
    else if (state == 0 || state == 2)
        FlushReports();
}

void CrashReportingService::UnregisterLogObserver()
{
    if (!m_ObserverRegistered)
        return;
    GetGlobalCallbacks().logMessage.UnregisterCallback(&OnEngineLog);
    m_ObserverRegistered = false;
}

std::string CrashReportingService::GetReportsUrl()
{
    std::lock_guard<std::mutex> lock(m_ReportsMutex);
    return m_ReportsUrl;
}

size_t CrashReportingService::GetStoredReportCount()
{
    std::lock_guard<std::mutex> lock(m_ReportsMutex);
    return m_ExceptionReports.size();
}

CrashReportingService& GetCrashReportingService()
{
    static CrashReportingService s_Service;
    return s_Service;
}
