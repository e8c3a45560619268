// The analytics session of the running application: started, paused, resumed or stopped, its
// id and the count of sessions on this device, the active time, and the anonymous user id. A
// resume after more than 30 minutes paused begins a new session. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include "engine/core/callbacks/CallbackArray.h"

class UserDefaults;

enum AnalyticsSessionState : int32_t
{
    kSessionStopped = 0,
    kSessionStarted = 1,
    kSessionPaused = 2,
    kSessionResumed = 3,
};

enum SessionChangeReason : int32_t
{
    kReasonPause = 0,
    kReasonResume = 1,
    kReasonPlayerShutdown = 2,
    kReasonExitPlayMode = 3,
    kReasonDomainUnload = 4,
    kReasonSceneLoaded = 5,
};

// Player preferences that keep analytics texts, and numbers as decimal text.
std::string GetPrefText(UserDefaults& defaults, const char* key, const std::string& defaultValue);
void SetPrefText(UserDefaults& defaults, const char* key, const std::string& value);
uint64_t GetPrefNumber(UserDefaults& defaults, const char* key, uint64_t defaultValue);
void SetPrefNumber(UserDefaults& defaults, const char* key, uint64_t value);

// The user id an older layout kept in BASE/Reder/PROJECT/Analytics/values (or .../Cloud/Analytics/
// values): the text after the first "userid":" up to the next quote; empty when there is none.
std::string ReadLegacyUserId(const std::string& persistentDataPath, const std::string& cloudProjectId);

class AnalyticsSessionService
{
public:
    static constexpr uint64_t kNewSessionPauseMs = 1800001;

    // (state, session id, active time ms, session count, reason)
    typedef CallbackArray<int32_t, uint64_t, uint64_t, uint64_t, int32_t> StateCallbacks;
    // (state, session id, active time ms, new session): the scripts' notification.
    typedef void (*ScriptNotification)(int32_t, uint64_t, uint64_t, bool);

    explicit AnalyticsSessionService(UserDefaults& defaults);
    ~AnalyticsSessionService();

    void SetSessionState(int32_t state, int32_t reason);
    uint64_t GetActiveTime() const;
    const std::string& GetUserId();

    int32_t GetState() const { return m_State; }
    uint64_t GetSessionId() const { return m_SessionId; }
    uint64_t GetPreviousSessionId() const { return m_PreviousSessionId; }
    uint64_t GetSessionCount() const { return m_SessionCount; }

    // Where the legacy values file is looked for.
    void SetLegacyLocation(const std::string& persistentDataPath, const std::string& cloudProjectId);
    StateCallbacks& StateListeners() { return m_Listeners; }

    // Follows the engine's pause, quit, domain-unload and first-scene notifications.
    void RegisterEngineCallbacks();
    void UnregisterEngineCallbacks();

private:
    void Notify(int32_t reason, bool newSession);
    void BeginSession();

    UserDefaults& m_Defaults;
    bool m_Registered = false;
    int32_t m_State = kSessionStopped;
    uint64_t m_SessionId = 0;
    uint64_t m_PreviousSessionId = 0;
    uint64_t m_SessionCount = 0;
    uint64_t m_ActiveTime = 0;
    uint64_t resumedAt = 0;
    uint64_t pausedAt = 0;
    // Started or resumed: active time runs. (A start at the service clock's zero counts too.)
    bool m_Counting = false;
    std::string m_UserId;
    std::string m_PersistentDataPath;
    std::string m_CloudProjectId;
    StateCallbacks m_Listeners;
};

// The scripts' notification of every session change (null: none).
void SetAnalyticsSessionScriptNotification(AnalyticsSessionService::ScriptNotification notification);

void CreateAnalyticsSessionService(UserDefaults& defaults);
void DestroyAnalyticsSessionService();
AnalyticsSessionService* GetAnalyticsSessionService();
