#include "engine/bundles/Cache.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/system/CoreFileSystem.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/core/system/TimeTicks.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/FileSystem.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/player/services/CacheFileOperations.h"
#include "engine/bundles/CacheInfoFiles.h"

bool IsPlainRelativePath(std::string_view path)
{
    if (path.empty())
        return false;
    while (true)
    {
        size_t slash = path.find('/');
        if (!IsPlainPathComponent(path.substr(0, slash)))
            return false;
        if (slash == std::string_view::npos)
            return true;
        path = path.substr(slash + 1);
    }
}

core::string CacheEntryFolder(const core::string& entry)
{
    if (!StartsWithURLScheme(entry))
        return entry;
    return JoinPathNames(GetLastPathComponent(GetParentPath(entry)), GetLastPathComponent(entry));
}

int64_t GetCacheCurrentTime()
{
    const int64_t sinceEpoch = GetManagedUtcNowTicks() - kUnixEpochTicks;
    return sinceEpoch / kTicksPerSecond - (sinceEpoch % kTicksPerSecond < 0 ? 1 : 0);
}

Cache::Cache(MemLabelId label) : m_Label(label)
{
}

Cache::~Cache()
{
    m_Ready.store(true, std::memory_order_release);   // ends the reader's loop
    m_Reader.WaitForExit(true);
}

void Cache::Release()
{
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        REDER_DELETE(this, m_Label);
}

int64_t Cache::GetSpaceOccupied()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_SpaceOccupied;
}

core::string Cache::GetFolder(const core::string& relativePath, bool create)
{
    if (m_Path.empty() || !IsPlainRelativePath(relativePath))
        return core::string();
    core::string folder = JoinPathNames(m_Path, relativePath);
    if (!IsPathInsideRoot(folder, m_Path) || (create && EnsureFolderExists(folder).empty()))
        return core::string();
    return folder;
}

uint64_t Cache::GetFreeSpaceLocked()
{
    uint64_t left = m_SpaceOccupied >= m_MaximumAvailableStorageSpace ? 0 : uint64_t(m_MaximumAvailableStorageSpace - m_SpaceOccupied);
    // The volume's free space, when the file system can tell it, bounds the cache too.
    uint64_t available = 0;
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem != nullptr && fileSystem->AvailableDiskSpace(m_Path.c_str(), available) && available < left)
        left = available;
    return left;
}

uint64_t Cache::GetFreeSpace()
{
    Mutex::AutoLock lock(m_Mutex);
    return GetFreeSpaceLocked();
}

bool Cache::DeleteFolder(const core::string& folder)
{
    return IsPathInsideRoot(folder, m_Path) && DeletePathRecursively(folder.c_str());
}

bool Cache::FreeSpace(uint64_t needed)
{
    Mutex::AutoLock lock(m_Mutex);
    uint64_t free = GetFreeSpaceLocked();
    for (auto it = m_Index.begin(); free < needed && it != m_Index.end();)
    {
        const IndexEntry& entry = *it;
        bool evict = DirectoryExists(entry.folder.c_str()) && m_InUse.count(entry.folder) == 0 && !IsPathLocked(entry.folder.c_str()) &&
                     DeleteFolder(entry.folder);
        if (!evict)
        {
            ++it;
            continue;
        }
        m_SpaceOccupied -= entry.size;
        free += uint64_t(entry.size);
        it = m_Index.erase(it);
    }
    return free >= needed;
}

void Cache::AddEntry(const core::string& folder, int64_t size)
{
    int64_t time = 0;
    ReadBundleInfo(folder, &time, nullptr);
    if (time > 0 && time < GetCacheCurrentTime() - m_ExpirationDelay)
    {
        DeleteFolder(folder);
        return;
    }
    Mutex::AutoLock lock(m_Mutex);
    m_SpaceOccupied += size;
    m_Index.insert(IndexEntry{folder, size, time});
}

void Cache::TouchEntry(const core::string& folder, int64_t time)
{
    Mutex::AutoLock lock(m_Mutex);
    for (auto it = m_Index.begin(); it != m_Index.end(); ++it)
    {
        if (it->folder == folder)
        {
            IndexEntry entry = *it;
            entry.lastUsed = time;
            m_Index.erase(it);
            m_Index.insert(entry);
            return;
        }
    }
}

void Cache::MarkInUse(const core::string& folder)
{
    Mutex::AutoLock lock(m_Mutex);
    m_InUse.insert(folder);
}

bool Cache::ReleaseInUse(const core::string& folder)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_InUse.erase(folder) != 0;
}

bool Cache::FindBundleFolder(const core::string& relativePath, core::string& folder, dynamic_array<core::string>& files)
{
    files.clear();
    const core::string relative = CacheEntryFolder(relativePath);
    if (m_Path.empty() || !IsPlainRelativePath(relative))
        return false;
    folder = JoinPathNames(m_Path, relative);
    return IsPathInsideRoot(folder, m_Path) && ReadBundleInfo(folder, nullptr, &files);
}

void Cache::ReadIndex()
{
    m_Reader.WaitForExit(true);   // a reader of an earlier call
    m_ExpirationTime = GetCacheCurrentTime() + m_ExpirationDelay;
    dynamic_array<core::string> lines(kMemTempAlloc);
    core::string rootInfo = JoinPathNames(m_Path, kCacheInfoFileName);
    // Read back unsigned, like the bundle times, so that dates after 2038 survive.
    if (ReadCacheInfoLines(rootInfo.c_str(), lines) && !lines.empty())
        m_ExpirationTime = int64_t(uint32_t(ParseCacheInfoInteger(lines[0])));
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Ready.store(false, std::memory_order_release);
        m_Index.clear();
        m_SpaceOccupied = 0;
    }
    m_Reader.SetName("ReadCacheIndex");
    m_Reader.Run(&Cache::ReadIndexThread, this);
}

void Cache::WaitForIndex()
{
    m_Reader.WaitForExit(false);
}

dynamic_array<Cache::IndexEntry> Cache::GetIndex()
{
    Mutex::AutoLock lock(m_Mutex);
    dynamic_array<IndexEntry> entries(kMemTempAlloc);
    for (const IndexEntry& entry : m_Index)
        entries.push_back(entry);
    return entries;
}

void Cache::ScanFolder(const core::string& folder, bool top, std::map<core::string, int64_t>& found)
{
    dynamic_array<core::string> items(kMemTempAlloc);
    CoreFileSystem& files = GetCoreFileSystem();
    if (!files.Enumerate(folder.c_str(), items, 0))
        return;
    int64_t size = 0;
    for (const core::string& item : items)
    {
        if (files.IsDirectory(item.c_str()))
            ScanFolder(item, false, found);
        else if (!top)
            size += int64_t(files.Size(item.c_str()));
    }
    if (size > 0)
        found[folder] = size;
}

void Cache::WriteRootInfo()
{
    if (!DirectoryExists(m_Path.c_str()))
        return;
    int64_t oldest = m_Index.empty() ? 0 : m_Index.begin()->lastUsed;
    core::string text = FormatString("%llu\n%d\n%llu\n", (unsigned long long)m_ExpirationTime, 1, (unsigned long long)oldest);
    core::string path = JoinPathNames(m_Path, kCacheInfoFileName);
    WriteCacheFileReplacing(path.c_str(), text);
}

void* Cache::ReadIndexThread(void* userData)
{
    Cache& cache = *static_cast<Cache*>(userData);
    std::map<core::string, int64_t> folders;
    cache.ScanFolder(cache.m_Path, true, folders);
    for (const auto& folder : folders)
    {
        if (cache.IsReady() || cache.m_Reader.IsQuitSignaled())
            break;
        cache.AddEntry(folder.first, folder.second);
    }
    Mutex::AutoLock lock(cache.m_Mutex);
    cache.WriteRootInfo();
    cache.m_Ready.store(true, std::memory_order_release);
    return nullptr;
}
