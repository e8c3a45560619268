#include "engine/bundles/CachingManager.h"
#include <cstdio>
#include <mutex>
#include "engine/core/hash/Sha1.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/paths/GUID.h"
#include "engine/core/paths/HexEncoding.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/system/CoreFileSystem.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/ApplicationFolders.h"
#include "engine/bundles/Cache.h"
#include "engine/bundles/CacheInfoFiles.h"
#include "engine/files/HostFolders.h"
#include "engine/player/services/CacheFileOperations.h"

namespace
{
std::mutex s_RootMutex;
core::string s_CachingRoot;
CachingManager* s_CachingManager = nullptr;

core::string TemporaryRoot()
{
    core::string root = GetCachingRoot();
    return root.empty() ? root : JoinPathNames(root, "Temp");
}

// The URL with '\' as '/', cut before its first '?', reduced to its last path component.
core::string LastURLComponent(const core::string& url, bool cutQueryFirst)
{
    core::string text(url);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\\')
            text.MutableData()[i] = '/';
    if (cutQueryFirst)
        text = text.substr(0, text.find('?'));
    text = GetLastPathComponent(text);
    return cutQueryFirst ? text : text.substr(0, text.find('?'));
}

void CleanupCachingManager(void*)
{
    DestroyCachingManager();
}
RuntimeInitializeAndCleanup s_CachingManagerCleanup(nullptr, CleanupCachingManager, 0);
} // namespace

void SetCachingRoot(const char* path)
{
    std::lock_guard<std::mutex> lock(s_RootMutex);
    s_CachingRoot = path != nullptr ? path : "";
}

core::string GetCachingRoot()
{
    std::lock_guard<std::mutex> lock(s_RootMutex);
    if (!s_CachingRoot.empty())
        return s_CachingRoot;
    const char* caches = HostCachesPath();
    return caches != nullptr && caches[0] != '\0' ? JoinPathNames(caches, "RederCache") : core::string();
}

core::string GetCachedBundleFolderName(const core::string& url, const core::string& bundleName, const Hash128& hash)
{
    core::string base = bundleName.empty() ? StripPathExtension(LastURLComponent(url, true)) : bundleName;
    // Manifest names are paths ("characters/hero"); only what would leave the cache is refused.
    core::string folder = base + "/";
    folder += std::string_view(Hash16ToString(hash.bytes));
    return IsPlainRelativePath(CacheEntryFolder(folder)) ? folder : core::string();
}

core::string GetLegacyCachedBundleFolderName(const core::string& url, const Hash128& hash)
{
    core::string text = LastURLComponent(url, false);
    if (!hash.IsZero())
        text = text + std::string_view(Hash16ToString(hash.bytes));
    return ComputeSHA1Hex(text.data(), text.size());
}

core::string GetCachingTempFolder()
{
    core::string root = TemporaryRoot();
    if (root.empty() || EnsureFolderExists(root).empty())
    {
        ErrorString("Failed to get Caching Temp directory!");
        return core::string();
    }
    for (int32_t attempt = 0; attempt < kCacheTemporaryFolderAttempts; ++attempt)
    {
        core::string folder = JoinPathNames(root, FormatGUID(NewRandomGUID()));
        if (PathExists(folder.c_str()))
        {
            ErrorString(FormatString("Temporary cache directory '%s' exists", folder.c_str()).c_str());
            continue;
        }
        if (!CreateDirectory(folder.c_str()))
        {
            ErrorString(FormatString("Failed to create temporary cache directory '%s'", folder.c_str()).c_str());
            continue;
        }
        return folder;
    }
    return core::string();
}

CachingManager::CachingManager() : m_Caches(kMemCachingManager)
{
    Initialize();
}

CachingManager::~CachingManager()
{
    ClearCaches();
}

void CachingManager::ClearCaches()
{
    for (Cache* cache : m_Caches)
        cache->Release();
    m_Caches.clear();
    SetCacheRoot("");
    m_CurrentCache = nullptr;
    m_DefaultCache = nullptr;
}

void CachingManager::AddCache(const core::string& name, int64_t maximumAvailableStorageSpace)
{
    Cache* cache = REDER_NEW(Cache, kMemDefault)(kMemDefault);
    m_Caches.push_back(cache);
    m_DefaultCache = cache;
    cache->SetName(name);
    core::string root = GetCachingRoot();
    // Cache moves and replacements write only below the folder the caches are made in.
    SetCacheRoot(root.c_str());
    cache->SetPath(root.empty() ? root : JoinPathNames(root, name));
    cache->SetMaximumAvailableStorageSpace(maximumAvailableStorageSpace);
    cache->ReadIndex();
    m_CurrentCache = cache;
}

void CachingManager::Initialize()
{
    ClearCaches();
    AddCache(GetSharedFolderPath(), 9223372036854775807);
    CleanTemporaryFolders();
    m_Compression = true;
}

void CachingManager::CleanTemporaryFolders()
{
    core::string root = TemporaryRoot();
    if (root.empty() || !DirectoryExists(root.c_str()))
        return;
    dynamic_array<core::string> items(kMemTempAlloc);
    GetCoreFileSystem().Enumerate(root.c_str(), items, 0);
    for (const core::string& item : items)
    {
        core::string lock = JoinPathNames(item, kCacheLockFileName);
        bool beingWritten = FileExists(lock.c_str()) && IsPathLocked(lock.c_str());
        if (!beingWritten && IsPathInsideRoot(item, root))
            DeletePathRecursively(item.c_str());
    }
}

bool CachingManager::FindCachedBundle(const core::string& url, const core::string& bundleName, const Hash128& hash, Cache*& cache,
                                      core::string& folder, dynamic_array<core::string>& files)
{
    core::string relative = GetCachedBundleFolderName(url, bundleName, hash);
    if (relative.empty())
        return false;
    for (Cache* candidate : m_Caches)
    {
        if (candidate->FindBundleFolder(relative, folder, files))
        {
            cache = candidate;
            return true;
        }
    }
    if (url.empty() || m_DefaultCache == nullptr || m_CurrentCache == nullptr)
        return false;

    core::string legacyFolder;
    if (!m_DefaultCache->FindBundleFolder(GetLegacyCachedBundleFolderName(url, hash), legacyFolder, files))
        return false;
    core::string target = JoinPathNames(m_CurrentCache->GetPath(), relative);
    if (!IsPathInsideRoot(legacyFolder, m_DefaultCache->GetPath()) || !IsPathInsideRoot(target, m_CurrentCache->GetPath()) ||
        !ReplaceCacheFolder(legacyFolder, target))
        return false;
    cache = m_CurrentCache;
    folder = target;
    return true;
}

void CachingManager::ReleaseInUse(const core::string& folder)
{
    for (Cache* cache : m_Caches)
        if (cache->ReleaseInUse(folder))
            return;
}

CachingManager& GetCachingManager()
{
    if (s_CachingManager == nullptr)
        s_CachingManager = REDER_NEW(CachingManager, kMemCachingManager)();
    return *s_CachingManager;
}

void DestroyCachingManager()
{
    if (s_CachingManager == nullptr)
        return;
    REDER_DELETE(s_CachingManager, kMemCachingManager);
    s_CachingManager = nullptr;
}
