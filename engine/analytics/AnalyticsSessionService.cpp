#include "engine/analytics/AnalyticsSessionService.h"
#include <cstdlib>
#include "engine/analytics/AnalyticsTime.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/system/HostUserDefaults.h"
#include "engine/files/FileAccessor.h"

namespace
{
const char kSessionIdKey[] = "reder.player_sessionid";
const char kSessionCountKey[] = "reder.player_session_count";
const char kUserIdKey[] = "reder.cloud_userid";
const char kNoUserId[] = "00000000000000000000000000000000";

AnalyticsSessionService* g_SessionService = nullptr;
AnalyticsSessionService::ScriptNotification g_ScriptNotification = nullptr;

// Through the file-system handler chain, so a handler mounted over the data folder is asked too.
bool ReadWholeFile(const std::string& path, std::string& content)
{
    FileAccessor file;
    if (!file.Open(path.c_str(), 0, 0))
        return false;
    content.resize(size_t(file.Size()));
    uint64_t read = 0;
    if (!content.empty() && !file.Read(content.size(), content.data(), read))
        read = 0;
    content.resize(size_t(read));
    file.Close();
    return true;
}

void OnPlayerPauseChanged(void* service, bool paused)
{
    static_cast<AnalyticsSessionService*>(service)->SetSessionState(paused ? kSessionPaused : kSessionResumed, paused ? kReasonPause : kReasonResume);
}

void OnPlayerQuit(void* service)
{
    static_cast<AnalyticsSessionService*>(service)->SetSessionState(kSessionStopped, kReasonPlayerShutdown);
}

void OnExitPlayMode(void* service)
{
    static_cast<AnalyticsSessionService*>(service)->SetSessionState(kSessionStopped, kReasonExitPlayMode);
}

void OnDomainUnload(void* service)
{
    static_cast<AnalyticsSessionService*>(service)->SetSessionState(kSessionStopped, kReasonDomainUnload);
}

// The two loading modes whose loads run the after-load initialisers.
void OnSceneAwake(void* service, int32_t, AwakeAfterLoadQueue&, int32_t loadMode)
{
    if (loadMode == 2 || loadMode == 4)
        static_cast<AnalyticsSessionService*>(service)->SetSessionState(kSessionStarted, kReasonSceneLoaded);
}
} // namespace

std::string GetPrefText(UserDefaults& defaults, const char* key, const std::string& defaultValue)
{
    std::string text;
    return defaults.GetText(key, text) ? text : defaultValue;
}

void SetPrefText(UserDefaults& defaults, const char* key, const std::string& value)
{
    defaults.SetText(key, value.c_str());
}

uint64_t GetPrefNumber(UserDefaults& defaults, const char* key, uint64_t defaultValue)
{
    std::string text = GetPrefText(defaults, key, std::string());
    if (text.empty())
        return defaultValue;
    return std::strtoull(text.c_str(), nullptr, 10);
}

void SetPrefNumber(UserDefaults& defaults, const char* key, uint64_t value)
{
    SetPrefText(defaults, key, std::to_string(value));
}

std::string ReadLegacyUserId(const std::string& persistentDataPath, const std::string& cloudProjectId)
{
    // The id comes from the project settings; anything but one plain name could leave the folder.
    if (persistentDataPath.empty() || !IsPlainPathComponent(cloudProjectId))
        return std::string();
    std::string content;
    std::string base = persistentDataPath + "/Reder/" + cloudProjectId;
    if (!ReadWholeFile(base + "/Analytics/values", content) && !ReadWholeFile(base + "/Cloud/Analytics/values", content))
        return std::string();
    static const char kKey[] = "\"userid\":\"";
    size_t key = content.find(kKey);
    if (key == std::string::npos)
        return std::string();
    size_t start = key + sizeof(kKey) - 1;
    size_t end = content.find('"', start);
    if (end == std::string::npos)
        return std::string();
    return content.substr(start, end - start);
}

AnalyticsSessionService::AnalyticsSessionService(UserDefaults& defaults) : m_Defaults(defaults) {}

AnalyticsSessionService::~AnalyticsSessionService()
{
    UnregisterEngineCallbacks();
}

void AnalyticsSessionService::SetLegacyLocation(const std::string& persistentDataPath, const std::string& cloudProjectId)
{
    m_PersistentDataPath = persistentDataPath;
    m_CloudProjectId = cloudProjectId;
}

void AnalyticsSessionService::SetSessionState(int32_t state, int32_t reason)
{
    if (state == m_State)
    {
        if (state == kSessionStopped && reason == kReasonPlayerShutdown)
            m_Listeners.InvokeCallbacks(m_State, m_SessionId, m_ActiveTime, m_SessionCount, reason);
        return;
    }
    if (m_State == kSessionStopped && state != kSessionStarted)
        return;
    uint64_t now = AnalyticsServiceClockMs();
    m_State = state;
    bool newSession = false;
    if (state == kSessionStarted || state == kSessionResumed)
    {
        resumedAt = now;
        m_Counting = true;
        newSession = state == kSessionStarted || m_SessionId == 0 || now - pausedAt >= kNewSessionPauseMs;
        if (newSession)
            BeginSession();
    }
    else
    {
        if (m_Counting)
            m_ActiveTime += now - resumedAt;
        m_Counting = false;
        pausedAt = now;
    }
    Notify(reason, newSession);
}

void AnalyticsSessionService::BeginSession()
{
    m_ActiveTime = 0;
    m_SessionId = NewRandomId();
    m_PreviousSessionId = GetPrefNumber(m_Defaults, kSessionIdKey, 0);
    m_SessionCount = GetPrefNumber(m_Defaults, kSessionCountKey, m_SessionCount) + 1;
    SetPrefNumber(m_Defaults, kSessionIdKey, m_SessionId);
    SetPrefNumber(m_Defaults, kSessionCountKey, m_SessionCount);
    m_Defaults.Synchronize();
}

void AnalyticsSessionService::Notify(int32_t reason, bool newSession)
{
    uint64_t activeTime = GetActiveTime();
    m_Listeners.InvokeCallbacks(m_State, m_SessionId, activeTime, m_SessionCount, reason);
    if (g_ScriptNotification)
        g_ScriptNotification(m_State, m_SessionId, activeTime, newSession);
}

uint64_t AnalyticsSessionService::GetActiveTime() const
{
    if (m_Counting)
        return m_ActiveTime + (AnalyticsServiceClockMs() - resumedAt);
    return m_ActiveTime;
}

const std::string& AnalyticsSessionService::GetUserId()
{
    if (!m_UserId.empty())
        return m_UserId;
    m_UserId = GetPrefText(m_Defaults, kUserIdKey, std::string());
    if (!m_UserId.empty() && m_UserId != kNoUserId)
        return m_UserId;
    m_UserId = ReadLegacyUserId(m_PersistentDataPath, m_CloudProjectId);
    if (!m_UserId.empty())
    {
        SetPrefText(m_Defaults, kUserIdKey, m_UserId);
        return m_UserId;
    }
    m_UserId = NewUserId();
    SetPrefText(m_Defaults, kUserIdKey, m_UserId);
    m_Defaults.Synchronize();
    return m_UserId;
}

void AnalyticsSessionService::RegisterEngineCallbacks()
{
    if (m_Registered)
        return;
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.playerPauseChanged.RegisterCallback(&OnPlayerPauseChanged, this);
    callbacks.playerQuit.RegisterCallback(&OnPlayerQuit, this);
    callbacks.exitPlayMode.RegisterCallback(&OnExitPlayMode, this);
    callbacks.beforeScriptingDomainUnload.RegisterCallback(&OnDomainUnload, this);
    callbacks.afterSceneAwake.RegisterCallback(&OnSceneAwake, this);
    m_Registered = true;
}

void AnalyticsSessionService::UnregisterEngineCallbacks()
{
    if (!m_Registered)
        return;
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.playerPauseChanged.UnregisterCallback(&OnPlayerPauseChanged, this);
    callbacks.playerQuit.UnregisterCallback(&OnPlayerQuit, this);
    callbacks.exitPlayMode.UnregisterCallback(&OnExitPlayMode, this);
    callbacks.beforeScriptingDomainUnload.UnregisterCallback(&OnDomainUnload, this);
    callbacks.afterSceneAwake.UnregisterCallback(&OnSceneAwake, this);
    m_Registered = false;
}

void SetAnalyticsSessionScriptNotification(AnalyticsSessionService::ScriptNotification notification)
{
    g_ScriptNotification = notification;
}

void CreateAnalyticsSessionService(UserDefaults& defaults)
{
    if (g_SessionService)
        return;
    g_SessionService = new AnalyticsSessionService(defaults);
    g_SessionService->RegisterEngineCallbacks();
}

void DestroyAnalyticsSessionService()
{
    delete g_SessionService;
    g_SessionService = nullptr;
}

AnalyticsSessionService* GetAnalyticsSessionService()
{
    return g_SessionService;
}
