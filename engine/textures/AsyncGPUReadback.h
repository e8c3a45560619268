// Asynchronous GPU read-back: requests that copy a buffer range or a texture region into CPU
// memory without stalling the frame. The device copies when the GPU has the data; the manager
// polls once per frame and runs each request's callback in the update that sees it finish, then
// recycles the request in the next one. Handles carry a generation count so a kept handle of a
// recycled request is recognised.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/memory/MemLabel.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/objects/ManagedObjectHandle.h"

class Texture;
struct GfxAsyncReadbackData;
namespace System
{
class Object;
}

inline constexpr int32_t kReadbackStatusInvalid = 0x7FFFFFFF;
inline constexpr int32_t kReadbackStatusPending = 1;

// What the device copies. Kind: 0 buffer, 1 2D, 2 3D, 3 cube, 4 2D array, 5 cube array.
struct ReadbackDesc
{
    uint64_t source = 0;
    void* destination = nullptr;
    uint32_t format = 0;
    uint32_t kind = 0;
    uint32_t x = 0, y = 0, z = 0;
    uint32_t width = 0, height = 0, depth = 0;
    uint32_t mipIndex = 0;
};

// A compute buffer as the read-back sees it: its device ID (0 without a device buffer) and size.
struct ReadbackBufferSource
{
    ComputeBufferID bufferID = 0;
    uint64_t count = 0;
    uint64_t stride = 0;
};

bool ValidateReadbackDesc(const ReadbackDesc& desc, uint32_t sourceWidth, uint32_t sourceHeight, uint32_t sourceDepth, uint32_t mipCount);
// The texture's TextureFormat; for a render texture the one of its resolved graphics format.
int32_t GetReadbackTextureFormat(const Texture& texture);
// Byte counts the requests need; 0 (after logging why) when the arguments do not fit.
uint32_t CheckReadbackBuffer(const ReadbackBufferSource* buffer, uint32_t size, uint32_t offset);
uint32_t CheckReadbackTexture(const Texture* texture, uint32_t mipIndex, uint32_t x, uint32_t width, uint32_t y, uint32_t height, uint32_t z,
                              uint32_t depth, int32_t destinationFormat);

class ReadbackRequest
{
public:
    ReadbackRequest() = default;
    ~ReadbackRequest() { Release(); }
    ReadbackRequest(const ReadbackRequest&) = delete;
    ReadbackRequest& operator=(const ReadbackRequest&) = delete;

    void Init(uint32_t size);
    int32_t RequestBuffer(const ReadbackBufferSource* buffer, uint32_t size, uint32_t offset);
    int32_t RequestTexture(const Texture* texture, uint32_t mipIndex, uint32_t x, uint32_t width, uint32_t y, uint32_t height, uint32_t z,
                           uint32_t depth, int32_t destinationFormat);
    int32_t Update(bool force);
    int32_t GetStatus() const;
    void Release();

    const ReadbackDesc& GetDesc() const { return m_Desc; }
    void* GetData() const { return m_Data; }
    bool UsesInlineStorage() const { return m_Data == m_Inline; }
    uint32_t GetLayerSize() const { return m_LayerSize; }
    uint32_t GetCapacity() const { return m_Capacity; }

private:
    int32_t Issue();
    GfxAsyncReadbackData* m_DeviceData = nullptr;
    ReadbackDesc m_Desc;
    void* m_Data = nullptr;
    MemLabelId m_DataLabel = kMemGfxDevice;   // of a heap block (requests above 64 bytes)
    uint32_t m_LayerSize = 0;
    uint32_t m_Capacity = 0;
    alignas(16) uint8_t m_Inline[64];
};

struct AsyncReadbackNode;

// The script-side handle: the node and the generation it was issued in.
struct AsyncGPUReadbackRequest
{
    AsyncReadbackNode* node = nullptr;
    uint32_t generation = 0;
    // The node still holds the request this handle was given for.
    bool IsValid() const;
    // The request, or null for a stale or empty handle.
    const ReadbackRequest* Get() const;
};

// A request's callback. The managed form wraps a delegate (MakeManagedReadbackCallback); invoke
// runs on the main thread, release drops what context holds.
struct AsyncReadbackCallback
{
    void (*invoke)(void* context, AsyncGPUReadbackRequest request) = nullptr;
    void (*release)(void* context) = nullptr;
    void* context = nullptr;
};
// A strong handle on the delegate, whose "Invoke" is called with the request.
AsyncReadbackCallback MakeManagedReadbackCallback(System::Object* delegate);

struct AsyncReadbackNode
{
    AsyncReadbackNode* previous = this;
    AsyncReadbackNode* next = this;
    ReadbackRequest request;
    AsyncReadbackCallback callback;
    uint32_t generation = 0;
};

class AsyncGPUReadbackManager
{
public:
    // Installs the EarlyUpdate step and the before-domain-unload clear.
    static void Create();
    static void Destroy();
    static AsyncGPUReadbackManager* Get();

    AsyncGPUReadbackRequest RequestBuffer(const ReadbackBufferSource* buffer, uint32_t size, uint32_t offset);
    AsyncGPUReadbackRequest RequestTexture(const Texture* texture, uint32_t mipIndex, uint32_t x, uint32_t width, uint32_t y, uint32_t height,
                                           uint32_t z, uint32_t depth, int32_t destinationFormat);
    void SetCallback(AsyncGPUReadbackRequest request, const AsyncReadbackCallback& callback);
    void Update();
    void ClearAll();

    AsyncGPUReadbackManager();
    ~AsyncGPUReadbackManager();

private:
    AsyncReadbackNode* TakeNode();
    void Recycle(AsyncReadbackNode* node);
    AsyncReadbackNode m_Pending;
    AsyncReadbackNode m_Completed;
    AsyncReadbackNode m_Free;
};
