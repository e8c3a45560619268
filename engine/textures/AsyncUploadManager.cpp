#include "engine/textures/AsyncUploadManager.h"
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/memory/UploadRingBuffer.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/threaded/GfxDeviceWorker.h"
#include "engine/player/GraphicsSettings.h"

namespace
{
AsyncUploadManager* gAsyncUploadManager = nullptr;
// Meshes keep their own fence; the mesh class answers for them.
AsyncUploadFence (*s_MeshUploadFence)(const Object& object) = nullptr;
constexpr uint32_t kRingBlockHeader = 8;

double UploadClockSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class AsyncReadManagerService : public AsyncUploadReadService
{
public:
    void Request(AsyncReadCommand* command) override
    {
        if (AsyncReadManager* manager = GetAsyncReadManager())
            manager->Request(command);
        else
            command->callback(command, kAsyncReadFailed);
    }
    void CloseFile(const char* path) override
    {
        if (AsyncReadManager* manager = GetAsyncReadManager())
            manager->CloseCachedFile(path);
    }
};
AsyncReadManagerService gDefaultReadService;

void ProcessUploadsOnDevice(GfxDevice& device, int timeSliceMS, const AsyncUploadSettings* settings)
{
    if (gAsyncUploadManager != nullptr && settings != nullptr)
        gAsyncUploadManager->TimeSlicedUpdate(device, timeSliceMS, *settings);
}

void WaitForUploadOnDevice(GfxDevice& device, AsyncUploadRequest* request, void* version, const AsyncUploadSettings* settings)
{
    if (gAsyncUploadManager != nullptr && settings != nullptr)
        gAsyncUploadManager->SyncUpload(device, AsyncUploadFence{request, uint32_t(reinterpret_cast<uintptr_t>(version))}, *settings);
}
} // namespace

struct AsyncUploadManager::ReadSlot
{
    AsyncReadCommand command;
    bool inUse = false;
    AsyncUploadManager* manager = nullptr;
    AsyncUploadRequest* request = nullptr;
};

AsyncUploadManager::AsyncUploadManager() : m_ReadService(&gDefaultReadService), m_Now(&UploadClockSeconds)
{
    readSlots = new ReadSlot[kReadSlotCount];
    for (int i = 0; i < kReadSlotCount; ++i)
        readSlots[i].manager = this;
    for (int i = 0; i < 32; ++i)
        requestPool.push_back(new AsyncUploadRequest());
}

AsyncUploadManager::~AsyncUploadManager()
{
    // Jobs still about to hand a request over would reach a manager that is gone.
    while (m_RequestsInJobs.load() > 0)
        if (!ExecuteOneJobQueueJob())
            std::this_thread::yield();
    for (auto* queue : {&waitingQueue, &readyQueue, &deferredQueue, &requestPool})
        for (AsyncUploadRequest* request : *queue)
            delete request;
    delete currentNode;
    delete[] readSlots;
    delete ringBuffer;
}

void AsyncUploadManager::SetReadService(AsyncUploadReadService* service)
{
    m_ReadService = service != nullptr ? service : &gDefaultReadService;
}

void AsyncUploadManager::SetClock(double (*now)())
{
    m_Now = now != nullptr ? now : &UploadClockSeconds;
}

uint32_t AsyncUploadManager::GetRingBufferCapacity() const
{
    Mutex::AutoLock lock(m_RingMutex);
    return ringBuffer != nullptr ? ringBuffer->GetCapacity() : 0;
}

AsyncUploadRequest* AsyncUploadManager::TakeRequest()
{
    Mutex::AutoLock lock(m_QueueMutex);
    if (requestPool.empty())
        return new AsyncUploadRequest();
    AsyncUploadRequest* request = requestPool.front();
    requestPool.pop_front();
    return request;
}

AsyncUploadFence AsyncUploadManager::QueueUploadRequest(const char* path, uint32_t offset, uint32_t size, uint32_t extraSize,
                                                        const AsyncUploadCallbacks& callbacks)
{
    // The ring block adds its header: the whole must fit 32 bits.
    if (uint64_t(size) + extraSize + kRingBlockHeader + 3 > UINT32_MAX)
    {
        ErrorString(FormatString("AsyncUploadManager: refused a request of %u + %u bytes", size, extraSize).c_str());
        return AsyncUploadFence();
    }
    AsyncUploadRequest* request = TakeRequest();
    request->path = path != nullptr ? path : "";
    request->offset = offset;
    request->size = size;
    request->extraSize = extraSize;
    request->totalSize = size + extraSize;
    request->buffer = nullptr;
    request->extraBuffer = nullptr;
    request->callbacks = callbacks;
    if (request->version.load(std::memory_order_relaxed) == 0)
        request->version.store(1, std::memory_order_relaxed);
    const AsyncUploadFence fence{request, request->version.load(std::memory_order_relaxed)};
    QueueRequest(request);
    return fence;
}

void AsyncUploadManager::QueueRequest(AsyncUploadRequest* request)
{
    {
        Mutex::AutoLock lock(m_QueueMutex);
        waitingQueue.push_back(request);
    }
    pendingReads.fetch_add(1);
    ScheduleReads();
}

bool AsyncUploadManager::IsUploadComplete(const AsyncUploadFence& fence) const
{
    return fence.request == nullptr || fence.request->version.load(std::memory_order_acquire) != fence.version;
}

AsyncUploadFence AsyncUploadManager::GetUploadFence(const Object* object)
{
    if (object != nullptr && object->Is<Texture>())
        return static_cast<const Texture*>(object)->GetUploadFence();
    if (object != nullptr && s_MeshUploadFence != nullptr)
        return s_MeshUploadFence(*object);
    return AsyncUploadFence();
}

void SetMeshUploadFenceQuery(AsyncUploadFence (*query)(const Object& object))
{
    s_MeshUploadFence = query;
}

void AsyncUploadManager::ScheduleReads()
{
    if (scheduling.fetch_add(1) != 0)
        return;
    do
    {
        if (bufferSizeMB == -1)
            continue;
        for (;;)
        {
            AsyncUploadRequest* request;
            {
                Mutex::AutoLock lock(m_QueueMutex);
                if (currentNode == nullptr && !waitingQueue.empty())
                {
                    currentNode = waitingQueue.front();
                    waitingQueue.pop_front();
                }
                request = currentNode;
            }
            if (request == nullptr || !StartRequest(request))
                break;
        }
        Mutex::AutoLock lock(m_RingMutex);
        if (ringBuffer != nullptr && ringBuffer->IsEmpty() &&
            !(persistentBuffer && uint64_t(ringBuffer->GetCapacity()) == uint64_t(bufferSizeMB.load()) << 20))
        {
            delete ringBuffer;
            ringBuffer = nullptr;
        }
    } while (scheduling.fetch_sub(1) != 1);
}

// Takes the head of the line off the waiting queue once it has a slot and ring room.
bool AsyncUploadManager::StartRequest(AsyncUploadRequest* request)
{
    if (request->size == 0)
    {
        {
            Mutex::AutoLock lock(m_QueueMutex);
            currentNode = nullptr;
        }
        pendingReads.fetch_sub(1);
        ReadSucceeded(request, UploadBuffers{request->callbacks.userData, nullptr, 0, nullptr, 0});
        return true;
    }
    ReadSlot* slot = nullptr;
    {
        Mutex::AutoLock lock(m_SlotMutex);
        for (int i = 0; i < kReadSlotCount && slot == nullptr; ++i)
            if (!readSlots[i].inUse)
                slot = &readSlots[i];
        if (slot == nullptr)
            return false;
        slot->inUse = true;
    }
    uint8_t* buffer = nullptr;
    {
        Mutex::AutoLock lock(m_RingMutex);
        const uint32_t needed = request->totalSize + kRingBlockHeader;
        if (ringBuffer != nullptr && ringBuffer->IsEmpty() && ringBuffer->GetCapacity() < needed)
        {
            delete ringBuffer;
            ringBuffer = nullptr;
        }
        if (ringBuffer == nullptr)
            ringBuffer = new UploadRingBuffer(uint32_t(std::max<uint64_t>(uint64_t(bufferSizeMB.load()) << 20, needed)), kMemTexture);
        buffer = static_cast<uint8_t*>(ringBuffer->Allocate(request->totalSize));
    }
    if (buffer == nullptr)
    {
        Mutex::AutoLock lock(m_SlotMutex);
        slot->inUse = false;
        return false;
    }
    {
        Mutex::AutoLock lock(m_QueueMutex);
        currentNode = nullptr;
    }
    request->buffer = buffer;
    request->extraBuffer = request->extraSize != 0 ? buffer + request->size : nullptr;
    {
        Mutex::AutoLock lock(m_SlotMutex);
        slot->request = request;
        slot->command.path = request->path;
        slot->command.buffer = buffer;
        slot->command.size = request->size;
        slot->command.offset = request->offset;
        slot->command.userData = slot;
        slot->command.callback = &AsyncUploadManager::OnReadDone;
        slot->command.status.store(kAsyncReadQueued);
    }
    m_ReadService->Request(&slot->command);
    return true;
}

void AsyncUploadManager::OnReadDone(AsyncReadCommand* command, int32_t status)
{
    ReadSlot* slot = static_cast<ReadSlot*>(command->userData);
    AsyncUploadManager& manager = *slot->manager;
    AsyncUploadRequest* request = slot->request;
    {
        Mutex::AutoLock lock(manager.m_SlotMutex);
        slot->request = nullptr;
        slot->command.buffer = nullptr;
        slot->command.size = 0;
        slot->command.userData = nullptr;
        slot->inUse = false;
    }
    manager.pendingReads.fetch_sub(1);
    const UploadBuffers buffers{request->callbacks.userData, request->buffer, request->size, request->extraBuffer, request->extraSize};
    if (status != kAsyncReadDone)
    {
        if (request->callbacks.readCallback != nullptr)
            request->callbacks.readCallback(false, buffers);
        manager.CompleteRequest(request);
        manager.workSignal.Signal();
        return;
    }
    manager.ReadSucceeded(request, buffers);
}

void AsyncUploadManager::ReadSucceeded(AsyncUploadRequest* request, const UploadBuffers& buffers)
{
    const JobFence job = request->callbacks.readCallback != nullptr ? request->callbacks.readCallback(true, buffers) : JobFence();
    if (job.group == nullptr || IsFenceDone(job))
    {
        PushReady(request);
        return;
    }
    request->manager = this;
    m_RequestsInJobs.fetch_add(1);
    JobFence handOver;
    ScheduleJobDepends(handOver, &AsyncUploadManager::PushReadyAfterJob, request, job);
}

void AsyncUploadManager::PushReadyAfterJob(void* data)
{
    AsyncUploadRequest* request = static_cast<AsyncUploadRequest*>(data);
    AsyncUploadManager* manager = request->manager;
    manager->PushReady(request);
    manager->m_RequestsInJobs.fetch_sub(1);
}

void AsyncUploadManager::PushReady(AsyncUploadRequest* request)
{
    {
        Mutex::AutoLock lock(m_QueueMutex);
        readyQueue.push_back(request);
    }
    workSignal.Signal();
}

AsyncUploadRequest* AsyncUploadManager::PopReady()
{
    Mutex::AutoLock lock(m_QueueMutex);
    if (readyQueue.empty())
        return nullptr;
    AsyncUploadRequest* request = readyQueue.front();
    readyQueue.pop_front();
    return request;
}

// The version moves on (fences read complete), the block and the request go back.
void AsyncUploadManager::CompleteRequest(AsyncUploadRequest* request)
{
    if (request->buffer != nullptr)
    {
        Mutex::AutoLock lock(m_RingMutex);
        if (ringBuffer != nullptr)
            ringBuffer->Free(request->buffer);
    }
    request->buffer = nullptr;
    request->extraBuffer = nullptr;
    request->version.fetch_add(1, std::memory_order_release);
    Mutex::AutoLock lock(m_QueueMutex);
    requestPool.push_back(request);
}

void AsyncUploadManager::TimeSlicedUpdate(GfxDevice& device, int timeSliceMS, const AsyncUploadSettings& settings)
{
    // A stored size outside what a 32-bit ring can hold is held to its range.
    bufferSizeMB = std::clamp(settings.bufferSizeMB, 0, 4095);
    persistentBuffer = settings.persistentBuffer;
    const double start = m_Now();
    while (m_Now() - start < double(timeSliceMS) / 1000.0)
    {
        AsyncUploadRequest* request = PopReady();
        if (request == nullptr)
            break;
        const UploadBuffers buffers{request->callbacks.userData, request->buffer, request->size, request->extraBuffer, request->extraSize};
        const UploadResult result = request->callbacks.uploadCallback != nullptr ? request->callbacks.uploadCallback(device, buffers) : kUploadDone;
        if (result == kUploadAgain)
            PushReady(request);
        else if (result == kUploadLater)
        {
            {
                Mutex::AutoLock lock(m_QueueMutex);
                deferredQueue.push_back(request);
            }
            workSignal.Signal();
        }
        else
            CompleteRequest(request);
    }
    {
        Mutex::AutoLock lock(m_QueueMutex);
        readyQueue.insert(readyQueue.end(), deferredQueue.begin(), deferredQueue.end());
        deferredQueue.clear();
    }
    ScheduleReads();
}

void AsyncUploadManager::SyncUpload(GfxDevice& device, const AsyncUploadFence& fence, const AsyncUploadSettings& settings)
{
    while (!IsUploadComplete(fence))
    {
        TimeSlicedUpdate(device, 2, settings);
        if (IsUploadComplete(fence))
            return;
        bool readyEmpty;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            readyEmpty = readyQueue.empty();
        }
        if (!readyEmpty)
            continue;
        if (IsRealGfxDeviceThread())
            idleCallbacks.InvokeCallbacks();
        workSignal.WaitForSignal();
    }
}

void AsyncUploadManager::CloseFile(const char* path)
{
    if (pendingReads.load() > 0)
    {
        Mutex::AutoLock lock(m_SlotMutex);
        for (int i = 0; i < kReadSlotCount; ++i)
        {
            if (readSlots[i].inUse && readSlots[i].request != nullptr && std::strcmp(readSlots[i].command.path.c_str(), path) == 0)
            {
                ErrorString(FormatString("AsyncUploadManager: Failed to close file %s. Ensure all async operations are complete before unloading bundles.",
                                         path)
                                .c_str());
                return;
            }
        }
    }
    m_ReadService->CloseFile(path);
}

AsyncUploadManager& GetAsyncUploadManager()
{
    if (gAsyncUploadManager == nullptr)
        CreateAsyncUploadManager();
    return *gAsyncUploadManager;
}

namespace
{
// Unloading bundles close their files through the manager, which waits for reads still open on them.
void CloseBundleFileForUploads(const char* path)
{
    gAsyncUploadManager->CloseFile(path);
}
} // namespace

namespace
{
void SignalUploadWork()
{
    if (gAsyncUploadManager != nullptr)
        gAsyncUploadManager->SignalWork();
}
} // namespace

void CreateAsyncUploadManager()
{
    if (gAsyncUploadManager == nullptr)
    {
        gAsyncUploadManager = new AsyncUploadManager();
        gAsyncUploadManager->GetIdleCallbacks().RegisterCallback(&GfxDeviceWorker::ServeRequestsWhileIdle);
    }
    GfxDeviceWorker::SetCommandsDrainedHook(&SignalUploadWork);
    SetAsyncUploadHandlers(&ProcessUploadsOnDevice, &WaitForUploadOnDevice);
    SetBundleFileCloseFunction(&CloseBundleFileForUploads);
}

void DestroyAsyncUploadManager()
{
    GfxDeviceWorker::SetCommandsDrainedHook(nullptr);
    SetBundleFileCloseFunction(nullptr);
    SetAsyncUploadHandlers(nullptr, nullptr);
    delete gAsyncUploadManager;
    gAsyncUploadManager = nullptr;
}

AsyncUploadSettings GetCurrentAsyncUploadSettings()
{
    AsyncUploadSettings settings;
    if (QualitySettings* quality = FindQualitySettings(); quality != nullptr && quality->GetLevelCount() > 0)
    {
        const QualitySetting& level = quality->GetCurrent();
        settings.bufferSizeMB = level.asyncUploadBufferSize;
        settings.persistentBuffer = level.asyncUploadPersistentBuffer;
    }
    return settings;
}

void RunAsyncUploadTimeSlice()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    int timeSlice = 2;
    if (QualitySettings* quality = FindQualitySettings(); quality != nullptr && quality->GetLevelCount() > 0)
        timeSlice = quality->GetCurrent().asyncUploadTimeSlice;
    const AsyncUploadSettings settings = GetCurrentAsyncUploadSettings();
    device->ProcessAsyncUploads(timeSlice, &settings);
}
