// Reads byte ranges of files on one background thread, "AsyncReadManager", so the main and
// loading threads need not block on file input. Files are opened through the file system (every
// handler serves them) and kept open in a small cache of the least recently used files. The
// same reads can also run on the calling thread (SyncRequest), through a cache of its own.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/core/threads/Mutex.h"
#include "engine/core/threads/Semaphore.h"
#include "engine/core/threads/Thread.h"
#include "engine/files/FileAccessor.h"

enum AsyncReadStatus : int32_t
{
    kAsyncReadDone = 0,      // every byte read
    kAsyncReadQueued = 1,    // queued or in progress
    kAsyncReadFailed = 2,
};

struct AsyncReadRange
{
    void* buffer;
    uint64_t offset;
    uint64_t size;
};

// Filled by the caller, who keeps it alive until the status leaves kAsyncReadQueued or the
// callback ran; the manager writes only the status.
struct AsyncReadCommand
{
    core::string path;
    // The single range, read when rangeCount is 0.
    void* buffer = nullptr;
    uint64_t size = 0;
    uint64_t offset = 0;
    // Written by the manager's thread, polled by the caller. A caller may pre-set its own value.
    std::atomic<int32_t> status{kAsyncReadDone};
    // Non-zero: not read, finishes with kAsyncReadFailed. May be set from any thread.
    std::atomic<int32_t> cancelled{0};
    const AsyncReadRange* ranges = nullptr;
    uint32_t rangeCount = 0;
    void* userData = nullptr;
    // When set it receives the final status, which is then not stored.
    void (*callback)(AsyncReadCommand* command, int32_t status) = nullptr;
    // Non-zero: served before every command without it.
    int32_t highPriority = 0;
};

class AsyncReadManager
{
public:
    static constexpr int kCachedFileCount = 10;

    AsyncReadManager();
    ~AsyncReadManager();   // stops the thread and closes every cached file
    AsyncReadManager(const AsyncReadManager&) = delete;
    AsyncReadManager& operator=(const AsyncReadManager&) = delete;

    // Queues the command; its status becomes kAsyncReadQueued at once.
    void Request(AsyncReadCommand* command);
    // Reads the single range on the calling thread and finishes the command before returning.
    void SyncRequest(AsyncReadCommand* command);
    // Closes the path's file in both caches, so it can be deleted, replaced or written.
    void CloseCachedFile(const char* path);

private:
    // Up to kCachedFileCount open files, the least recently used one replaced first.
    struct FileCache
    {
        Mutex mutex;
        FileAccessor files[kCachedFileCount];
        core::string paths[kCachedFileCount];
        uint64_t stamps[kCachedFileCount] = {};   // last use; 0: free
        uint64_t useCounter = 0;

        // Logs "Could not open file %s for read" and gives null when the file cannot be opened.
        FileAccessor* Get(const core::string& path);
        void Close(const char* path);
        void CloseAll();
    };

    static void* ThreadEntry(void* manager);
    void ThreadLoop();
    // Reads the command's ranges through the background cache; answers the status.
    int32_t Perform(AsyncReadCommand& command);
    static void Finish(AsyncReadCommand& command, int32_t status);

    Mutex m_QueueMutex;
    dynamic_array<AsyncReadCommand*> m_Queue;
    Thread m_Thread;
    Semaphore m_WakeUp;
    FileCache m_BackgroundCache;
    FileCache m_SyncCache;
};

// Null before CreateAsyncReadManager and after DestroyAsyncReadManager.
AsyncReadManager* GetAsyncReadManager();
// Creates the manager and starts its thread.
void CreateAsyncReadManager();
void DestroyAsyncReadManager();
