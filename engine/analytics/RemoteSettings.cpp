#include "engine/analytics/RemoteSettings.h"
#include "engine/core/jobs/BackgroundJobQueue.h"

namespace
{
RemoteSettingsNotifications g_Notifications;

// Main-thread jobs carry values only: a watcher may be gone when they run.
struct UpdatedJob
{
    RemoteSettings::UpdatedCallback callback;
    bool lastFromServer;
};

struct CompletedJob
{
    bool fromServer;
    bool changed;
    int32_t responseCode;
};

void RunUpdatedJob(void* data)
{
    UpdatedJob* job = static_cast<UpdatedJob*>(data);
    job->callback(job->lastFromServer);
    delete job;
}

void RunCompletedJob(void* data)
{
    CompletedJob* job = static_cast<CompletedJob*>(data);
    if (g_Notifications.updateCompleted)
        g_Notifications.updateCompleted(job->fromServer, job->changed, job->responseCode);
    delete job;
}
} // namespace

void SetRemoteSettingsNotifications(const RemoteSettingsNotifications& notifications)
{
    g_Notifications = notifications;
}

const RemoteSettingsNotifications& GetRemoteSettingsNotifications()
{
    return g_Notifications;
}

void RemoteSettings::NotifyPrefsUpdated(bool lastFromServer)
{
    if (g_Notifications.updated)
        g_Notifications.updated(lastFromServer);
}

RemoteSettings::RemoteSettings(std::string name, UpdatedCallback updated, bool sectionOnly)
    : m_Name(std::move(name)), updatedCallback(updated), m_SectionOnly(sectionOnly)
{
}

RemoteSettings::~RemoteSettings()
{
    Disconnect();
}

void RemoteSettings::Connect(ConfigStore* store)
{
    if (store == nullptr || m_Store != nullptr)
        return;
    store->AddRef();
    m_Store = store;
    store->SectionListeners(m_Name).RegisterCallback(&RemoteSettings::OnSection, this);
    if (!m_SectionOnly)
    {
        store->BeforeFetchListeners().RegisterCallback(&RemoteSettings::OnBeforeFetch, this);
        store->UpdateListeners().RegisterCallback(&RemoteSettings::OnUpdateCompleted, this);
    }
    std::lock_guard<std::mutex> lock(store->GetValuesMutex());
    Refresh();
}

void RemoteSettings::Disconnect()
{
    if (m_Store == nullptr)
        return;
    m_Store->SectionListeners(m_Name).UnregisterCallback(&RemoteSettings::OnSection, this);
    if (!m_SectionOnly)
    {
        m_Store->BeforeFetchListeners().UnregisterCallback(&RemoteSettings::OnBeforeFetch, this);
        m_Store->UpdateListeners().UnregisterCallback(&RemoteSettings::OnUpdateCompleted, this);
    }
    m_Section = nullptr;
    m_Store->Release();
    m_Store = nullptr;
}

void RemoteSettings::Refresh()
{
    if (m_Store == nullptr)
        return;
    m_Section = ConfigStore::GetSection(m_Store->GetValues(), m_Name);
    m_LastFromServer = m_Store->IsLastFromServer();
    if (m_Section != nullptr && updatedCallback != nullptr)
        GetBackgroundJobQueue()->ScheduleMainThreadJob(&RunUpdatedJob, new UpdatedJob{updatedCallback, m_LastFromServer});
}

int32_t RemoteSettings::GetInt(const std::string& key, int32_t defaultValue)
{
    if (m_Store == nullptr)
        return defaultValue;
    // Looked up anew under the lock: a new document may have replaced the section the last
    // refresh saw before this watcher was told.
    std::lock_guard<std::mutex> lock(m_Store->GetValuesMutex());
    const ConfigMembers* section = ConfigStore::GetSection(m_Store->GetValues(), m_Name);
    if (section == nullptr)
        return defaultValue;
    return int32_t(ConfigStore::GetNumber(*section, key, defaultValue));
}

void RemoteSettings::OnSection(void* watcher, const char*, const ConfigDocument&, bool, bool)
{
    static_cast<RemoteSettings*>(watcher)->Refresh();
}

void RemoteSettings::OnBeforeFetch(void*)
{
    if (g_Notifications.beforeFetchFromServer)
        g_Notifications.beforeFetchFromServer();
}

void RemoteSettings::OnUpdateCompleted(void* watcher, bool fromServer, bool changed, int64_t responseCode)
{
    RemoteSettings& self = *static_cast<RemoteSettings*>(watcher);
    self.m_FromServer = fromServer;
    self.m_Changed = changed;
    self.m_ResponseCode = int32_t(responseCode);
    GetBackgroundJobQueue()->ScheduleMainThreadJob(&RunCompletedJob, new CompletedJob{fromServer, changed, int32_t(responseCode)});
}
