#include "engine/files/AsyncReadManager.h"

#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/FileSystem.h"

namespace
{
constexpr size_t kInitialListCapacity = 16;
AsyncReadManager* s_Manager = nullptr;

bool ReadRange(FileAccessor& file, void* buffer, uint64_t offset, uint64_t size)
{
    uint64_t bytesRead = 0;
    file.ReadAt(offset, size, buffer, bytesRead);
    return bytesRead == size;
}
}

AsyncReadManager::AsyncReadManager() : m_Queue(kMemFile)
{
    m_Thread.SetName("AsyncReadManager");
    m_Thread.Run(ThreadEntry, this);
}

AsyncReadManager::~AsyncReadManager()
{
    if (m_Thread.IsRunning())
    {
        m_Thread.SignalQuit();
        m_WakeUp.Signal();
        m_Thread.WaitForExit(false);
    }
    m_BackgroundCache.CloseAll();
    m_SyncCache.CloseAll();
}

void AsyncReadManager::Request(AsyncReadCommand* command)
{
    {
        Mutex::AutoLock lock(m_QueueMutex);
        command->status.store(kAsyncReadQueued, std::memory_order_release);
        m_Queue.push_back(command);
    }
    m_WakeUp.Signal();
}

void AsyncReadManager::SyncRequest(AsyncReadCommand* command)
{
    Mutex::AutoLock lock(m_SyncCache.mutex);
    FileAccessor* file = m_SyncCache.Get(command->path);
    const bool read = file != nullptr && ReadRange(*file, command->buffer, command->offset, command->size);
    Finish(*command, read ? kAsyncReadDone : kAsyncReadFailed);
}

void AsyncReadManager::CloseCachedFile(const char* path)
{
    m_BackgroundCache.Close(path);
    m_SyncCache.Close(path);
}

void* AsyncReadManager::ThreadEntry(void* manager)
{
    static_cast<AsyncReadManager*>(manager)->ThreadLoop();
    return nullptr;
}

void AsyncReadManager::ThreadLoop()
{
    dynamic_array<AsyncReadCommand*> normal(kMemFile);
    dynamic_array<AsyncReadCommand*> high(kMemFile);
    dynamic_array<AsyncReadCommand*> arrived(kMemFile);
    normal.reserve(kInitialListCapacity);
    high.reserve(kInitialListCapacity);
    while (!m_Thread.IsQuitSignaled())
    {
        m_WakeUp.WaitForSignal();
        for (;;)
        {
            {
                // Only pointers move under the lock, so queuing never waits for a read.
                Mutex::AutoLock lock(m_QueueMutex);
                arrived.swap(m_Queue);
            }
            for (AsyncReadCommand* command : arrived)
                (command->highPriority != 0 ? high : normal).push_back(command);
            arrived.clear();
            if (high.empty() && normal.empty())
                break;
            dynamic_array<AsyncReadCommand*>& list = high.empty() ? normal : high;
            AsyncReadCommand* command = list.front();
            list.erase(list.begin());
            Finish(*command, Perform(*command));
        }
    }
}

int32_t AsyncReadManager::Perform(AsyncReadCommand& command)
{
    if (command.cancelled.load(std::memory_order_acquire) != 0)
        return kAsyncReadFailed;
    Mutex::AutoLock lock(m_BackgroundCache.mutex);
    FileAccessor* file = m_BackgroundCache.Get(command.path);
    if (file == nullptr)
        return kAsyncReadFailed;
    if (command.rangeCount == 0)
        return ReadRange(*file, command.buffer, command.offset, command.size) ? kAsyncReadDone : kAsyncReadFailed;
    for (uint32_t i = 0; i < command.rangeCount; ++i)
    {
        const AsyncReadRange& range = command.ranges[i];
        if (!ReadRange(*file, range.buffer, range.offset, range.size))
            return kAsyncReadFailed;
    }
    return kAsyncReadDone;
}

void AsyncReadManager::Finish(AsyncReadCommand& command, int32_t status)
{
    // After this the command belongs to its caller again and is not touched.
    if (command.callback != nullptr)
        command.callback(&command, status);
    else
        command.status.store(status, std::memory_order_release);
}

FileAccessor* AsyncReadManager::FileCache::Get(const core::string& path)
{
    const uint64_t stamp = ++useCounter;
    for (int i = 0; i < kCachedFileCount; ++i)
    {
        if (stamps[i] != 0 && paths[i] == path)
        {
            stamps[i] = stamp;
            return &files[i];
        }
    }
    int slot = 0;
    for (int i = 1; i < kCachedFileCount; ++i)
    {
        if (stamps[i] < stamps[slot])
            slot = i;
    }
    files[slot].Close();
    FileSystem* fileSystem = GetFileSystem();
    const core::string absolute = fileSystem != nullptr ? fileSystem->ToAbsolute(path.c_str()) : path;
    if (files[slot].Open(absolute.c_str(), kFileRead, 0))
    {
        stamps[slot] = stamp;
        paths[slot] = path;
        return &files[slot];
    }
    files[slot].Close();
    stamps[slot] = 0;
    paths[slot].clear();
    ErrorString(FormatString("Could not open file %s for read", path.c_str()).c_str());
    return nullptr;
}

void AsyncReadManager::FileCache::Close(const char* path)
{
    Mutex::AutoLock lock(mutex);
    for (int i = 0; i < kCachedFileCount; ++i)
    {
        if (stamps[i] != 0 && paths[i] == path)
        {
            files[i].Close();
            paths[i].clear();
            stamps[i] = 0;
            return;
        }
    }
}

void AsyncReadManager::FileCache::CloseAll()
{
    Mutex::AutoLock lock(mutex);
    for (int i = 0; i < kCachedFileCount; ++i)
    {
        files[i].Close();
        paths[i].clear();
        stamps[i] = 0;
    }
}

AsyncReadManager* GetAsyncReadManager()
{
    return s_Manager;
}

void CreateAsyncReadManager()
{
    if (s_Manager == nullptr)
        s_Manager = REDER_NEW(AsyncReadManager, kMemFile)();
}

void DestroyAsyncReadManager()
{
    REDER_DELETE(s_Manager, kMemFile);
    s_Manager = nullptr;
}
