// A watcher of one top-level section of the configuration store: answers value lookups under the
// store's lock and tells the scripts when a document was fetched and when the section arrived.
// The scripts' side installs the notification hooks; until then nothing is told.
#pragma once
#include <cstdint>
#include <string>
#include "engine/analytics/ConfigStore.h"

struct RemoteSettingsNotifications
{
    void (*beforeFetchFromServer)() = nullptr;
    void (*updateCompleted)(bool fromServer, bool changed, int32_t responseCode) = nullptr;
    void (*updated)(bool fromServer) = nullptr;
};

void SetRemoteSettingsNotifications(const RemoteSettingsNotifications& notifications);
const RemoteSettingsNotifications& GetRemoteSettingsNotifications();

class RemoteSettings
{
public:
    // Runs on the main thread after a refresh found the section, with the store's origin flag.
    typedef void (*UpdatedCallback)(bool lastFromServer);

    RemoteSettings(std::string name, UpdatedCallback updated, bool sectionOnly);
    ~RemoteSettings();
    RemoteSettings(const RemoteSettings&) = delete;
    RemoteSettings& operator=(const RemoteSettings&) = delete;

    void Connect(ConfigStore* store);
    void Disconnect();
    bool IsConnected() const { return m_Store != nullptr; }

    // The number truncated to 32 bits; the default when the section or the key is missing or the
    // value is not a number.
    int32_t GetInt(const std::string& key, int32_t defaultValue);
    bool IsLastFromServer() const { return m_LastFromServer; }

    // The updated callback of the core's "prefs" watcher: the scripts' "updated" notification.
    static void NotifyPrefsUpdated(bool lastFromServer);

private:
    void Refresh();
    static void OnSection(void* watcher, const char* key, const ConfigDocument& document, bool fromServer, bool present);
    static void OnBeforeFetch(void* watcher);
    static void OnUpdateCompleted(void* watcher, bool fromServer, bool changed, int64_t responseCode);

    const ConfigMembers* m_Section = nullptr;
    std::string m_Name;
    UpdatedCallback updatedCallback;
    bool m_SectionOnly;
    ConfigStore* m_Store = nullptr;
    bool m_LastFromServer = false;
    bool m_Changed = false;
    int32_t m_ResponseCode = 0;
    bool m_FromServer = false;
};
