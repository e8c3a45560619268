// One folder of cached asset bundles: an index of its bundle folders (size, last use) built at
// start-up on a background thread, expiry of folders unused for too long, eviction of the least
// recently used folders to free space, and the set of folders loaded bundles are reading.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/core/string/CoreString.h"
#include "engine/core/threads/Mutex.h"
#include "engine/core/threads/Thread.h"

// Seconds since 1970, read as DateTime.UtcNow reads it (the engine clock from a wall-clock anchor),
// so a host's fixed-step clock ages the cache as it ages every other time.
int64_t GetCacheCurrentTime();

class Cache
{
public:
    struct IndexEntry
    {
        core::string folder;
        int64_t size;
        int64_t lastUsed;
    };

    explicit Cache(MemLabelId label);
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    void Retain() { m_References.fetch_add(1, std::memory_order_relaxed); }
    // The last reference destroys the cache.
    void Release();

    void SetName(const core::string& name) { m_Name = name; }
    const core::string& GetName() const { return m_Name; }
    // The cache folder (not created here).
    void SetPath(const core::string& path) { m_Path = path; }
    const core::string& GetPath() const { return m_Path; }
    void SetMaximumAvailableStorageSpace(int64_t bytes) { m_MaximumAvailableStorageSpace = bytes; }
    int64_t GetExpirationTime() const { return m_ExpirationTime; }
    int32_t GetExpirationDelay() const { return m_ExpirationDelay; }
    int64_t GetSpaceOccupied();

    // The cache path joined with a relative path made of plain components; with create the folder
    // and its parents are made. Empty when the path is unsafe or cannot be created.
    core::string GetFolder(const core::string& relativePath, bool create);
    uint64_t GetFreeSpace();
    // Evicts least recently used folders (never one in use or locked) until needed bytes are free.
    bool FreeSpace(uint64_t needed);
    // Indexes a bundle folder; one whose info file says it expired is deleted instead.
    void AddEntry(const core::string& folder, int64_t size);
    void TouchEntry(const core::string& folder, int64_t time);
    void MarkInUse(const core::string& folder);
    bool ReleaseInUse(const core::string& folder);
    // The folder of a relative bundle folder name when its info file is valid.
    bool FindBundleFolder(const core::string& relativePath, core::string& folder, dynamic_array<core::string>& files);

    // Takes the expiration time from the root info file (or now + delay) and starts the index reader.
    void ReadIndex();
    // Joins the index reader.
    void WaitForIndex();
    bool IsReady() const { return m_Ready.load(std::memory_order_acquire); }
    dynamic_array<IndexEntry> GetIndex();

private:
    struct OlderFirst
    {
        bool operator()(const IndexEntry& a, const IndexEntry& b) const { return a.lastUsed < b.lastUsed; }
    };

    static void* ReadIndexThread(void* cache);
    // Every folder below the cache folder whose own files add up to more than 0 bytes.
    void ScanFolder(const core::string& folder, bool top, std::map<core::string, int64_t>& found);
    void WriteRootInfo();
    bool DeleteFolder(const core::string& folder);
    uint64_t GetFreeSpaceLocked();

    MemLabelId m_Label;
    std::atomic<int32_t> m_References{1};
    core::string m_Name;
    core::string m_Path;
    int64_t m_ExpirationTime = 2147483647;
    int64_t m_SpaceOccupied = 0;
    int64_t m_MaximumAvailableStorageSpace = 9223372036854775807;
    int32_t m_ExpirationDelay = 12960000;   // 150 days
    Thread m_Reader;
    Mutex m_Mutex;
    std::atomic<bool> m_Ready{false};
    std::multiset<IndexEntry, OlderFirst> m_Index;
    std::set<core::string> m_InUse;
};

// Relative paths from data (bundle names among them) are used below a cache only when every
// component is plain.
bool IsPlainRelativePath(std::string_view path);
// Where a cache entry path lies below a cache: an entry that starts with a URL scheme keeps only
// its last two components (the folder of the name and the hash).
core::string CacheEntryFolder(const core::string& entry);
