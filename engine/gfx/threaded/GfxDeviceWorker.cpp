#include "engine/gfx/threaded/GfxDeviceWorker.h"
#include <atomic>
#include <pthread.h>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/profiler/TickClock.h"
#include "engine/core/streambuffer/ThreadedStreamBuffer.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/threads/AtomicNode.h"
#include "engine/core/threads/AtomicQueue.h"
#include "engine/core/threads/Thread.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/threaded/GfxCommands.h"
#include "engine/gfx/threaded/ThreadedDisplayList.h"

namespace
{
thread_local GfxDeviceWorker* t_CurrentWorker = nullptr;
std::atomic<void (*)()> s_CommandsDrainedHook{nullptr};
std::atomic<int64_t> s_StallStart{-2};
std::atomic<uint64_t> s_StallTicks{0};

constexpr int kPublishEveryCommands = 64;
// Set before any render thread starts.
GfxWorkerPooledCommand s_MetalPooledCommand = nullptr;
} // namespace

GfxDeviceWorker::GfxDeviceWorker(ThreadedStreamBuffer* mainStream)
    : m_Scratch(kMemGfxThread), m_StatsSnapshot(DeviceFrameStats::Make()), m_MainStream(mainStream)
{
    m_ProgramRequests = CreateAtomicQueue(kMemGfxThread);
    m_OtherThreadRequests = CreateAtomicQueue(kMemGfxThread);
    t_CurrentWorker = this;
    m_SecondSemaphore.Signal();
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    StopThread();
    DestroyRealGfxDevice(m_RealDevice);
    m_RealDevice = nullptr;
    for (void* descs : m_JobDescCopies)
        REDER_FREE(kMemTempJobAlloc, descs);
    DestroyAtomicQueue(m_ProgramRequests, kMemGfxThread);
    DestroyAtomicQueue(m_OtherThreadRequests, kMemGfxThread);
    if (t_CurrentWorker == this)
        t_CurrentWorker = nullptr;
}

GfxDeviceWorker* GfxDeviceWorker::GetCurrent()
{
    return t_CurrentWorker;
}

uint64_t GfxDeviceWorker::GetStallTicks()
{
    return s_StallTicks.load(std::memory_order_relaxed);
}

void GfxDeviceWorker::ResetStallTicks()
{
    s_StallTicks.store(0, std::memory_order_relaxed);
}

void SetGfxWorkerPooledCommandFunction(GfxWorkerPooledCommand run)
{
    s_MetalPooledCommand = run;
}

void GfxDeviceWorker::StallTimer(bool waiting)
{
    const int64_t now = int64_t(GetClockTicks());
    if (waiting)
    {
        s_StallStart.store(now, std::memory_order_relaxed);
        return;
    }
    const int64_t start = s_StallStart.exchange(-2, std::memory_order_relaxed);
    if (start != -2)
        s_StallTicks.fetch_add(uint64_t(now - start), std::memory_order_relaxed);
}

void GfxDeviceWorker::StartThread()
{
    m_Thread = REDER_NEW(Thread, kMemGfxThread)();
    m_Thread->SetName("RederGfxDeviceWorker");
    m_Thread->SetStackSize(0x40000);
    m_RealDevice->ReleaseThreadOwnership();
    m_Thread->SetPriority(GetThreadPriority());
    m_Thread->Run(&GfxDeviceWorker::ThreadEntry, this, 0, GetThreadProcessor());
}

void* GfxDeviceWorker::ThreadEntry(void* data)
{
    GfxDeviceWorker* worker = static_cast<GfxDeviceWorker*>(data);
    worker->m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThread(uint64_t(pthread_self()));
    t_CurrentWorker = worker;
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(worker->m_RealDevice))
        threadable->OnDeviceThreadChanged(true);
    worker->m_MainStream->SetReaderWaitNotification(&GfxDeviceWorker::StallTimer);
    worker->ExecuteStream(*worker->m_MainStream);
    return nullptr;
}

void GfxDeviceWorker::StopThread()
{
    if (m_Thread == nullptr)
        return;
    m_Thread->WaitForExit(true);
    REDER_DELETE(m_Thread, kMemGfxThread);
    m_Thread = nullptr;
    SetRealGfxDeviceThread(uint64_t(pthread_self()));
}

void GfxDeviceWorker::ServeRequestsWhileWaiting(ThreadedStreamBuffer* stream)
{
    if (GfxDeviceWorker* worker = t_CurrentWorker)
        worker->ProcessProgramRequests(*worker->m_OtherThreadRequests);
    // Only the stream's own wait: the idle call comes from the upload wait itself.
    if (stream != nullptr)
        if (void (*hook)() = s_CommandsDrainedHook.load(std::memory_order_acquire))
            hook();
}

void GfxDeviceWorker::SetCommandsDrainedHook(void (*hook)())
{
    s_CommandsDrainedHook.store(hook, std::memory_order_release);
}

void GfxDeviceWorker::ServeRequestsWhileIdle()
{
    ServeRequestsWhileWaiting(nullptr);
}

void GfxDeviceWorker::ExecuteStream(ThreadedStreamBuffer& stream)
{
    ThreadedStreamBuffer* previous = m_CurrentStream;
    if (previous != nullptr)
        previous->SetReaderWaitHook(nullptr);
    m_CurrentStream = &stream;
    // Programs wanted by threads that may not write the stream are made while waiting for data.
    stream.SetReaderWaitHook(&GfxDeviceWorker::ServeRequestsWhileWaiting);
    const GfxWorkerPooledCommand pooled = m_RealDevice != nullptr && m_RealDevice->GetRenderer() == kGfxRendererMetal ? s_MetalPooledCommand : nullptr;
    int sincePublish = 0;
    for (;;)
    {
        const bool stop = pooled != nullptr ? pooled(*this, stream) : GfxDeviceWorkerRunCommand(stream);
        if (stop)
            break;
        if (++sincePublish == kPublishEveryCommands)
        {
            PublishRead(stream);
            sincePublish = 0;
        }
    }
    stream.SetReaderWaitHook(nullptr);
    m_CurrentStream = previous;
    if (previous != nullptr)
        previous->SetReaderWaitHook(&GfxDeviceWorker::ServeRequestsWhileWaiting);
}

void GfxDeviceWorker::PublishRead(ThreadedStreamBuffer& stream)
{
    stream.ReadReleaseData();
    ++m_ReadPublishes;
}

void GfxDeviceWorker::ReportUnhandledCommand(int32_t id, ThreadedStreamBuffer&)
{
    DebugStringToFile(FormatString("Gfx command not handled: %d (Last command: %d)", id, m_LastCommand).c_str(), "", 0, kError);
}

const void* GfxDeviceWorker::ReadDataBlock(ThreadedStreamBuffer& stream, uint64_t size, bool byPointer)
{
    if (byPointer)
    {
        const void* pointer = stream.ReadValueType<const void*>();
        PublishRead(stream);
        return pointer;
    }
    if (size > uint64_t(stream.GetMaxBlockSize()))
    {
        m_Scratch.resize_uninitialized(size_t(size));
        stream.ReadStreamingData(m_Scratch.data(), int32_t(size), 4, kGfxStreamChunkSize);
        ++m_ReadPublishes;
        return m_Scratch.data();
    }
    PublishRead(stream);
    return stream.GetReadPointer(int32_t(size), 4);
}

void GfxDeviceWorker::ReleaseDataBlock(ThreadedStreamBuffer& stream)
{
    PublishRead(stream);
    m_Scratch.clear_and_free();
}

void GfxDeviceWorker::WaitOnCPUFence(int32_t fence)
{
    while (!IsCPUFencePassed(fence))
        m_FenceSemaphore.WaitForSignal();
}

bool GfxDeviceWorker::IsCPUFencePassed(int32_t fence) const
{
    return int32_t(uint32_t(fence) - uint32_t(m_CPUFence.load(std::memory_order_acquire))) <= 0;
}

void GfxDeviceWorker::CopyFrameStats(DeviceFrameStats& out)
{
    std::lock_guard<std::mutex> lock(m_StatsMutex);
    out = m_StatsSnapshot;
}

void GfxDeviceWorker::QueueProgramRequest(ProgramCreateRequest& request, bool fromStreamWriter)
{
    AtomicNode* node = static_cast<AtomicNode*>(REDER_MALLOC(kMemThread, sizeof(AtomicNode)));
    node->data[0] = &request;
    (fromStreamWriter ? m_ProgramRequests : m_OtherThreadRequests)->Enqueue(node);
}

void GfxDeviceWorker::ProcessProgramRequests(AtomicQueue& queue)
{
    // While the main thread holds the back end, requests wait for it to come back.
    if (!m_OwnsDevice.load(std::memory_order_acquire))
        return;
    while (AtomicNode* node = queue.Dequeue())
    {
        ProgramCreateRequest* request = static_cast<ProgramCreateRequest*>(node->data[0]);
        REDER_FREE(kMemThread, node);
        if (request->type < 0)
            m_RealDevice->DestroyGpuProgram(request->result);
        else
            request->result = m_RealDevice->CreateGpuProgram(request->type, request->source);
        request->done.Signal();
    }
}

void GfxDeviceWorker::ExecuteDisplayList(ThreadedDisplayList& list)
{
    ThreadedStreamBuffer stream(list.GetBytes(), int32_t(list.GetSize()));
    ThreadedStreamBuffer* previous = m_CurrentStream;
    if (previous != nullptr)
        previous->SetReaderWaitHook(nullptr);
    m_CurrentStream = &stream;
    while (!GfxDeviceWorkerRunCommand(stream))
    {
    }
    m_CurrentStream = previous;
    if (previous != nullptr)
        previous->SetReaderWaitHook(&GfxDeviceWorker::ServeRequestsWhileWaiting);
}
