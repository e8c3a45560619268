// The last analytics configuration document that was applied, in typed form, and the listeners
// told about it: per top-level section, after every update, and before a fetch. Shared by
// reference count between the analytics service and the remote-settings watchers.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "engine/core/callbacks/CallbackArray.h"

// One JSON value in typed form.
struct ConfigItem
{
    enum Kind : int32_t
    {
        kNull = 0,
        kInt32 = 1,
        kInt64 = 2,
        kUInt64 = 3,
        kDouble = 4,
        kBool = 5,
        kText = 6,
        kArray = 7,
        kObject = 8,
    };

    int32_t kind = kNull;
    int64_t number = 0;   // kinds 1 to 3 and 5; kind 4 keeps its value in real
    double real = 0.0;
    std::string text;
    std::vector<ConfigItem> items;
    std::map<std::string, ConfigItem> members;
};

typedef std::map<std::string, ConfigItem> ConfigMembers;

// The parsed document handed to section listeners (ConfigDocument.h gives its JSON value).
struct ConfigDocument;

class ConfigStore
{
public:
    // Nesting below this depth converts to kind 0: a hostile document cannot exhaust the stack.
    static constexpr int kMaximumDepth = 64;

    typedef CallbackArray<const char*, const ConfigDocument&, bool, bool> SectionCallbacks;   // (key, document, fromServer, present)
    typedef CallbackArray<bool, bool, int64_t> UpdateCallbacks;                              // (fromServer, changed, responseCode)
    typedef CallbackArray<> BeforeFetchCallbacks;

    ConfigStore() = default;
    ConfigStore(const ConfigStore&) = delete;
    ConfigStore& operator=(const ConfigStore&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release frees the store.
    void Release();

    SectionCallbacks& SectionListeners(const std::string& key);
    UpdateCallbacks& UpdateListeners() { return updateListeners; }
    BeforeFetchCallbacks& BeforeFetchListeners() { return beforeFetchListeners; }

    void ClearHash();
    // Applies the text when it was read and differs from the last applied document; the update
    // listeners are told in every case. Answers changed.
    bool Update(const std::string& text, bool fromServer, bool readOk, int64_t responseCode);
    void NotifyBeforeFetch() { beforeFetchListeners.InvokeCallbacks(); }

    // Readers hold the mutex while they read the values.
    std::mutex& GetValuesMutex() { return valuesMutex; }
    const ConfigMembers& GetValues() const { return m_Values; }
    bool IsLastFromServer() const { return m_LastFromServer; }

    // Kind 1 sign-extended, kinds 2 and 3 as stored, kind 4 truncated (negative gives 0), kind 5
    // as 0 or 1; anything else gives the default.
    static int64_t GetNumber(const ConfigMembers& members, const std::string& key, int64_t defaultValue);
    // The members of an object item, else null.
    static const ConfigMembers* GetSection(const ConfigMembers& members, const std::string& key);
    // The typed values of a JSON text's top-level object (empty for anything else).
    static ConfigMembers ParseMembers(const std::string& text);

private:
    ~ConfigStore() = default;
    void Apply(const std::string& text, bool fromServer);

    std::map<std::string, std::unique_ptr<SectionCallbacks>> sectionListeners;
    BeforeFetchCallbacks beforeFetchListeners;
    UpdateCallbacks updateListeners;
    uint64_t documentHash[2] = {0, 0};
    ConfigMembers m_Values;
    std::atomic<int32_t> m_RefCount{1};
    std::mutex valuesMutex;
    bool m_LastFromServer = false;
};
