// Moves texture (and later mesh) data from files to the device without stalling the main thread:
// a caller describes a piece of a file and two callbacks; the manager reads the piece into a
// shared ring buffer through the asynchronous read service, lets the first callback post-process
// it, and runs the second, the device upload, inside a per-frame time budget on the thread that
// owns the device. Callers hold a fence and ask whether their upload has finished.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include "engine/core/callbacks/CallbackArray.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/string/CoreString.h"
#include "engine/core/threads/Mutex.h"
#include "engine/core/threads/Semaphore.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureLoadJobs.h"

class GfxDevice;
class TexturePixelData;
class UploadRingBuffer;
struct AsyncReadCommand;

struct UploadBuffers
{
    void* userData = nullptr;
    uint8_t* buffer = nullptr;
    uint32_t size = 0;
    uint8_t* extraBuffer = nullptr;
    uint32_t extraSize = 0;
};

enum UploadResult : int32_t
{
    kUploadDone = 0,
    kUploadAgain = 1,   // back into the ready queue at once
    kUploadLater = 2,   // kept until the next time slice
};

// May hand the data to a job: the upload waits for the fence it answers (none: no job).
typedef JobFence (*AsyncReadCallback)(bool success, const UploadBuffers& buffers);
typedef UploadResult (*AsyncUploadCallback)(GfxDevice& device, const UploadBuffers& buffers);

struct AsyncUploadCallbacks
{
    AsyncReadCallback readCallback = nullptr;
    AsyncUploadCallback uploadCallback = nullptr;
    void* userData = nullptr;
};

class AsyncUploadManager;

struct AsyncUploadRequest
{
    std::atomic<uint32_t> version{0};
    core::string path;
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t extraSize = 0;
    uint32_t totalSize = 0;
    uint8_t* buffer = nullptr;
    uint8_t* extraBuffer = nullptr;
    AsyncUploadCallbacks callbacks;
    AsyncUploadManager* manager = nullptr;
};

// Where the manager's reads go: the asynchronous read manager unless a test sets its own.
class AsyncUploadReadService
{
public:
    virtual ~AsyncUploadReadService() = default;
    virtual void Request(AsyncReadCommand* command) = 0;
    virtual void CloseFile(const char* path) = 0;
};

class AsyncUploadManager
{
public:
    static constexpr int kReadSlotCount = 32;

    AsyncUploadManager();
    ~AsyncUploadManager();
    AsyncUploadManager(const AsyncUploadManager&) = delete;
    AsyncUploadManager& operator=(const AsyncUploadManager&) = delete;

    // A request whose size plus scratch would not fit 32 bits is refused (null fence).
    AsyncUploadFence QueueUploadRequest(const char* path, uint32_t offset, uint32_t size, uint32_t extraSize, const AsyncUploadCallbacks& callbacks);
    bool IsUploadComplete(const AsyncUploadFence& fence) const;
    // The fence of a texture's streamed load; an empty fence (complete) for other objects.
    static AsyncUploadFence GetUploadFence(const Object* object);
    void TimeSlicedUpdate(GfxDevice& device, int timeSliceMS, const AsyncUploadSettings& settings);
    void SyncUpload(GfxDevice& device, const AsyncUploadFence& fence, const AsyncUploadSettings& settings);
    void CloseFile(const char* path);
    void SignalWork() { workSignal.Signal(); }
    // Run by a blocking wait on the device's own thread before it sleeps: the render thread serves
    // its commands there, or nothing would ever wake the wait.
    CallbackArray<>& GetIdleCallbacks() { return idleCallbacks; }

    void SetReadService(AsyncUploadReadService* service);
    // Seconds from a monotonic clock; tests step their own.
    void SetClock(double (*now)());
    uint32_t GetRingBufferCapacity() const;

private:
    struct ReadSlot;
    void QueueRequest(AsyncUploadRequest* request);
    void ScheduleReads();
    bool StartRequest(AsyncUploadRequest* request);
    static void OnReadDone(AsyncReadCommand* command, int32_t status);
    // The read callback's job, when it answered one, runs before the upload may.
    void ReadSucceeded(AsyncUploadRequest* request, const UploadBuffers& buffers);
    static void PushReadyAfterJob(void* request);
    void CompleteRequest(AsyncUploadRequest* request);
    AsyncUploadRequest* TakeRequest();
    AsyncUploadRequest* PopReady();
    void PushReady(AsyncUploadRequest* request);

    std::atomic<int32_t> pendingReads{0};
    // Requests whose read callback's job has not handed them to the ready queue yet.
    std::atomic<int32_t> m_RequestsInJobs{0};
    std::atomic<int32_t> scheduling{0};
    Mutex m_QueueMutex;   // the three queues and the pool
    std::deque<AsyncUploadRequest*> waitingQueue;
    std::deque<AsyncUploadRequest*> readyQueue;
    std::deque<AsyncUploadRequest*> deferredQueue;
    std::deque<AsyncUploadRequest*> requestPool;
    AsyncUploadRequest* currentNode = nullptr;
    Mutex m_SlotMutex;
    ReadSlot* readSlots;
    mutable Mutex m_RingMutex;
    UploadRingBuffer* ringBuffer = nullptr;
    Semaphore workSignal;
    CallbackArray<> idleCallbacks;
    // Written by the time slice, read by whichever thread schedules reads.
    std::atomic<int32_t> bufferSizeMB{-1};
    std::atomic<bool> persistentBuffer{true};
    AsyncUploadReadService* m_ReadService = nullptr;
    double (*m_Now)();
};

AsyncUploadManager& GetAsyncUploadManager();
void CreateAsyncUploadManager();
void DestroyAsyncUploadManager();
// The current quality level's buffer size and persistence (defaults without quality settings).
AsyncUploadSettings GetCurrentAsyncUploadSettings();
// The once-per-frame upload step: the current level's slice and settings, through the device.
void RunAsyncUploadTimeSlice();

// The texture request's flags.
enum TextureLoadFlags : uint8_t
{
    kTextureLoadColorSpaceMask = 3,
    kTextureLoadConvert = 1 << 2,
    kTextureLoadPaddedCopy = 1 << 3,
    kTextureLoadHasMipLevels = 1 << 4,   // handed to the sampler set-up
};

// The fence a mesh keeps for its streamed vertices ((null, 0) for any other object); set by the
// mesh class at its start-up.
void SetMeshUploadFenceQuery(AsyncUploadFence (*query)(const Object& object));

// The texture request: its description of the texture, filled by the texture.
struct AsyncTextureLoadRequest
{
    Texture* texture = nullptr;   // set when the load may be waited for
    TextureID textureID = 0;
    TextureID secondTextureID = 0;
    core::string name;
    core::string path;
    uint32_t offset = 0;
    uint32_t size = 0;
    int width = 0;
    int height = 0;
    int deviceWidth = 0;
    int deviceHeight = 0;
    int mipCount = 1;
    int imageCount = 1;
    int32_t format = 0;
    int mipsToSkip = 0;            // top levels the read leaves out
    int requestedMipsToSkip = 0;   // the caller's count, for the jobs that drop levels after the read
    uint32_t settingsWord = 0;   // mip count, aniso, dimension, lightmap format, filter, wraps
    float mipBias = 0.0f;
    uint8_t flags = 0;           // TextureLoadFlags
    uint64_t elementSize = 0;    // one face or slice with its chain; 0 where the kind has none
    int32_t forcedFallbackFormat = 4;
    int32_t lightmapFormat = 0;
    bool downscaleFallback = false;
    uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    bool readFailed = false;
    // Made by the extraction job from the read data: the scaled main image (empty for lightmaps)
    // and the padded one, both of the device size, in the scratch space behind the read data. A
    // compressed format's padded copy is made of whole blocks at upload and owns its record.
    struct ConvertedImage
    {
        uint8_t* data = nullptr;
        uint64_t size = 0;
        int width = 0;
        int height = 0;
        int32_t format = 0;
    };
    ConvertedImage converted[2];
    TexturePixelData* paddedBlockCopy = nullptr;
    // The job run after the read (decrunch, cubemap repack); data then points into its bytes.
    TextureLoadJobRecord job;
};

// Load records come from a pool filled with 32 at start-up and emptied at shut-down; a dry pool
// makes more. A released record is destroyed in place and goes back.
AsyncTextureLoadRequest* AcquireAsyncTextureLoadRequest();
void ReleaseAsyncTextureLoadRequest(AsyncTextureLoadRequest* request);

// Queues the read and upload of the texture's streamed data from mip mipsToSkip on.
AsyncUploadFence QueueAsyncTextureLoad(Texture& texture, int mipsToSkip, bool waitable);
// Deletes both device textures once the fence's upload completed, then frees their IDs: a pending
// upload never lands in a texture that took over a freed ID.
void QueueTextureDeletion(const AsyncUploadFence& fence, TextureID textureID, TextureID secondTextureID);
// A texture about to be destroyed: its pending load no longer tells it when the data arrives.
void DetachTextureFromLoad(Texture& texture);
// Texture requests waiting in their pool for the next load (32 before the first).
size_t GetFreeTextureLoadRequestCount();
// A streamed-data path is read only when a mounted archive serves it or it lies in the data folder.
bool IsStreamingPathAllowed(const char* path);
