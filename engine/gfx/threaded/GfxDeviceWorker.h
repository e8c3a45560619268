// The render thread's side: owns the back end, reads the client's command stream (or a display
// list) and executes each command on the back end, in order. The main thread meets it only
// through the stream, the published fence and present counters, the statistics copy and four
// semaphores.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/threads/Semaphore.h"
#include "engine/gfx/DeviceFrameStats.h"

class AtomicQueue;
class GfxDevice;
class GpuProgram;
class Thread;
class ThreadedDisplayList;
class ThreadedStreamBuffer;

// The fence after `fence`: counters wrap past 2147483647 and skip 0, which is never a fence.
inline int32_t NextCPUFence(int32_t fence)
{
    const int32_t next = int32_t(uint32_t(fence) + 1u);
    return next == 0 ? 1 : next;
}

// A GPU program that a thread other than the back end's owner wants made: the render thread
// creates it when it reaches the request command and signals the requester.
struct ProgramCreateRequest
{
    int32_t type = 0;
    const char* source = nullptr;
    GpuProgram* result = nullptr;
    Semaphore done;
};

class GfxDeviceWorker;
// Runs one command of the stream inside an autorelease pool of its own. The Metal back end, whose
// objects are autoreleased on the render thread, installs it when it makes a device, so what each
// command autoreleased is freed once the command has run.
using GfxWorkerPooledCommand = bool (*)(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream);
void SetGfxWorkerPooledCommandFunction(GfxWorkerPooledCommand run);

class GfxDeviceWorker
{
public:
    // A command's payload may not follow the rules; the engine stops (fatal error) after reporting.
    explicit GfxDeviceWorker(ThreadedStreamBuffer* mainStream);
    virtual ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Reads and executes commands until one ends the stream.
    virtual void ExecuteStream(ThreadedStreamBuffer& stream);
    // Logs the command nobody handles; nothing is read for it, so reading goes on with the next word.
    virtual void ReportUnhandledCommand(int32_t id, ThreadedStreamBuffer& stream);
    virtual int GetThreadProcessor() const { return -1; }
    virtual int GetThreadPriority() const { return 5; }

    // The worker owns the back end from here and destroys it with itself.
    void SetRealDevice(GfxDevice* device) { m_RealDevice = device; }
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    void StartThread();
    // Joins the render thread (after it has quit) and makes the calling thread the back end's owner.
    void StopThread();
    bool IsThreadRunning() const { return m_Thread != nullptr; }

    // Executes exactly one command; true when the stream must stop being read.
    bool GfxDeviceWorkerRunCommand(ThreadedStreamBuffer& stream);
    void ExecuteDisplayList(ThreadedDisplayList& list);
    // A variable-length block: by pointer, in place, or copied out of pieces into the scratch block.
    const void* ReadDataBlock(ThreadedStreamBuffer& stream, uint64_t size, bool byPointer);
    void ReleaseDataBlock(ThreadedStreamBuffer& stream);

    // Main-thread synchronisation.
    void WaitForReply() { m_ReplySemaphore.WaitForSignal(); }
    // Index 0 is the present semaphore, 1 the second one (signalled once at construction).
    void WaitForPresent(int index) { (index == 0 ? m_PresentSemaphore : m_SecondSemaphore).WaitForSignal(); }
    void WaitOnCPUFence(int32_t fence);
    bool IsCPUFencePassed(int32_t fence) const;
    void CopyFrameStats(DeviceFrameStats& out);
    // Queues a program for the render thread. Requests of the thread that writes the stream are
    // served at the request command, in stream order; those of other threads also whenever the
    // render thread waits for data.
    void QueueProgramRequest(ProgramCreateRequest& request, bool fromStreamWriter);

    int32_t GetLastCommand() const { return m_LastCommand; }
    int32_t GetPresentedFrame() const { return m_PresentedFrame.load(std::memory_order_acquire); }
    int32_t GetPassedFence() const { return m_CPUFence.load(std::memory_order_acquire); }
    bool OwnsDevice() const { return m_OwnsDevice.load(std::memory_order_acquire); }
    // Times the read position was published; tells how often the writer could be woken.
    uint64_t GetReadPublishCount() const { return m_ReadPublishes; }
    // Ticks the render thread waited for the main thread since the frame statistics began.
    static uint64_t GetStallTicks();
    static void ResetStallTicks();
    // Sets the passed fence, as after that many fences; for tests of the counter's wrap-around.
    void SetPassedFenceForTesting(int32_t fence) { m_CPUFence.store(fence, std::memory_order_release); }

    // The worker of the calling thread (the render thread, or the thread that made the worker).
    static GfxDeviceWorker* GetCurrent();
    // Serves other threads' program requests on the worker's thread; the asynchronous upload runs it
    // before a blocking wait on the device thread sleeps, so those threads are not left waiting.
    static void ServeRequestsWhileIdle();
    // Called each time the worker has drained its command stream and waits for more: a blocking
    // upload wait on another thread is woken to look again.
    static void SetCommandsDrainedHook(void (*hook)());

private:
    static void* ThreadEntry(void* worker);
    static void StallTimer(bool waiting);
    static void ServeRequestsWhileWaiting(ThreadedStreamBuffer* stream);
    void ProcessProgramRequests(AtomicQueue& queue);
    void PublishRead(ThreadedStreamBuffer& stream);
    bool RunStateCommand(uint32_t id, ThreadedStreamBuffer& stream);
    bool RunResourceCommand(uint32_t id, ThreadedStreamBuffer& stream);
    bool RunFrameCommand(uint32_t id, ThreadedStreamBuffer& stream, bool& stop);
    void CallDisplayList(ThreadedStreamBuffer& stream);

    dynamic_array<uint8_t> m_Scratch;
    Semaphore m_PresentSemaphore;
    Semaphore m_SecondSemaphore;
    Semaphore m_FenceSemaphore;
    Semaphore m_ReplySemaphore;
    std::mutex m_StatsMutex;
    DeviceFrameStats m_StatsSnapshot;
    int32_t m_LastCommand = 0;
    GfxDevice* m_RealDevice = nullptr;
    Thread* m_Thread = nullptr;
    ThreadedStreamBuffer* m_MainStream = nullptr;
    ThreadedStreamBuffer* m_CurrentStream = nullptr;
    std::atomic<int32_t> m_CPUFence{0};
    std::atomic<int32_t> m_PresentedFrame{0};
    std::atomic<bool> m_OwnsDevice{true};
    AtomicQueue* m_ProgramRequests = nullptr;
    AtomicQueue* m_OtherThreadRequests = nullptr;
    uint64_t m_ReadPublishes = 0;
    // Copies of scheduled jobs' descriptions, freed once every geometry job has ended.
    std::vector<void*> m_JobDescCopies;
};
