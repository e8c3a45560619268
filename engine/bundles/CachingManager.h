// The caches of downloaded asset bundles. The one cache, "Shared", lives in the caching root
// (the host's caches folder joined with "RederCache" unless set); each bundle is kept in a folder
// "<name>/<32 hex digits of its hash>" that holds "__data" and "__info".
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/hash/Hash128.h"
#include "engine/core/string/CoreString.h"

class Cache;

// Held locked while a cache folder is being written, so a clean-up leaves that folder alone.
inline constexpr const char* kCacheLockFileName = "__lock";
// Tries at a fresh random name for a temporary cache folder.
inline constexpr int32_t kCacheTemporaryFolderAttempts = 100;

// Set before the caching manager is first used; empty goes back to the default.
void SetCachingRoot(const char* path);
core::string GetCachingRoot();

// "<base>/<hash>": the bundle name, else the URL's last path component before any '?' without
// its extension. Empty when the base is not one plain path component.
core::string GetCachedBundleFolderName(const core::string& url, const core::string& bundleName, const Hash128& hash);
// The older layout: SHA-1 (40 hex digits) of the URL's last component before any '?', followed by
// the hash's digits when it is not zero.
core::string GetLegacyCachedBundleFolderName(const core::string& url, const Hash128& hash);
// A new empty folder below the caching root's "Temp"; empty when none could be made.
core::string GetCachingTempFolder();

class CachingManager
{
public:
    CachingManager();
    ~CachingManager();
    CachingManager(const CachingManager&) = delete;
    CachingManager& operator=(const CachingManager&) = delete;

    // Drops every cache, adds the "Shared" cache (which starts reading its index), cleans the
    // temporary folders.
    void Initialize();
    Cache* GetCurrentCache() const { return m_CurrentCache; }
    Cache* GetDefaultCache() const { return m_DefaultCache; }
    // Downloaded bundles are recompressed to LZ4 in the cache (on by default), else stored plain.
    bool GetCompressionEnabled() const { return m_Compression; }
    void SetCompressionEnabled(bool enabled) { m_Compression = enabled; }

    // The first cache whose folder for the bundle holds a valid info file; a folder of the older
    // layout is moved into place first.
    bool FindCachedBundle(const core::string& url, const core::string& bundleName, const Hash128& hash, Cache*& cache, core::string& folder,
                          dynamic_array<core::string>& files);
    void ReleaseInUse(const core::string& folder);

private:
    void ClearCaches();
    void AddCache(const core::string& name, int64_t maximumAvailableStorageSpace);
    void CleanTemporaryFolders();

    dynamic_array<Cache*> m_Caches;
    Cache* m_CurrentCache = nullptr;
    Cache* m_DefaultCache = nullptr;
    bool m_Compression = false;
};

// Created and initialised on first use.
CachingManager& GetCachingManager();
// Clean-up: stops the index readers and frees the manager.
void DestroyCachingManager();
