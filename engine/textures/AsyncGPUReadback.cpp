#include "engine/textures/AsyncGPUReadback.h"
#include <cstring>
#include <exception>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/TextureFormat.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/textures/LayeredTexture.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"

namespace
{
AsyncGPUReadbackManager* s_Manager = nullptr;

// The destination's graphics format: sRGB when the project is linear and the texture is sRGB.
GraphicsFormat ReadbackGraphicsFormat(int32_t textureFormat, const Texture& texture)
{
    if (GetActiveColorSpace() == 1 && texture.GetColorSpace() == 1)
    {
        const GraphicsFormat sRGB = GetGraphicsFormat(textureFormat, true);
        if (sRGB != GraphicsFormat(0))
            return sRGB;
    }
    return GetGraphicsFormat(textureFormat, false);
}

uint32_t MipSize(uint32_t size, uint32_t mip)
{
    return mip >= 32 ? 1 : std::max(1u, size >> mip);
}

// Ring helpers: a node is in exactly one ring.
void Unlink(AsyncReadbackNode* node)
{
    node->previous->next = node->next;
    node->next->previous = node->previous;
    node->previous = node->next = node;
}

void PushBack(AsyncReadbackNode& ring, AsyncReadbackNode* node)
{
    node->previous = ring.previous;
    node->next = &ring;
    ring.previous->next = node;
    ring.previous = node;
}

void ReleaseCallback(AsyncReadbackNode& node)
{
    if (node.callback.release != nullptr)
        node.callback.release(node.callback.context);
    node.callback = AsyncReadbackCallback();
}

// A callback that throws is logged; the other callbacks still run.
void InvokeCallback(const AsyncReadbackCallback& callback, AsyncGPUReadbackRequest request)
{
    try
    {
        callback.invoke(callback.context, request);
    }
    catch (const std::exception& exception)
    {
        ErrorString(FormatString("AsyncGPUReadback - callback failed: %s", exception.what()).c_str());
    }
    catch (...)
    {
        ErrorString("AsyncGPUReadback - callback failed");
    }
}

// The description as the device's request record.
AsyncReadbackRequest MakeAsyncReadbackRequest(const ReadbackDesc& desc)
{
    AsyncReadbackRequest request;
    request.resourceID = uint32_t(desc.source);
    request.destination = desc.destination;
    request.destinationFormat = desc.format;
    request.kind = int32_t(desc.kind);
    request.x = int32_t(desc.x);
    request.y = int32_t(desc.y);
    request.z = int32_t(desc.z);
    request.width = int32_t(desc.width);
    request.height = int32_t(desc.height);
    request.depth = int32_t(desc.depth);
    request.mipLevel = int32_t(desc.mipIndex);
    return request;
}

void UpdateAsyncReadbackManager()
{
    if (s_Manager != nullptr)
        s_Manager->Update();
}

void ClearAllReadbacks()
{
    if (s_Manager != nullptr)
        s_Manager->ClearAll();
}

void InstallEarlyUpdateStep(PlayerLoopStepTable::NativeStepFunction function)
{
    for (int step = 0; step < kPlayerLoopStepCount; ++step)
        if (std::strcmp(GetPlayerLoopStepName(step), "EarlyUpdate/UpdateAsyncReadbackManager") == 0)
            GetPlayerLoopStepTable().nativeSteps[step] = function;
}

// The managed callback: a strong handle on the delegate, whose Invoke gets the request.
void InvokeManagedDelegate(void* context, AsyncGPUReadbackRequest request)
{
    ManagedObjectHandle& handle = *static_cast<ManagedObjectHandle*>(context);
    System::Object* delegate = GetManagedObjectOfHandle(handle);
    if (delegate == nullptr)
        return;
    ManagedMethodCall call(delegate, "Invoke");
    call.AddValueByPointer(&request);
    System::Object* exception = nullptr;
    call.Invoke(&exception);
    if (exception != nullptr)
        LogManagedException(exception, 0);
}

void ReleaseManagedDelegate(void* context)
{
    ManagedObjectHandle* handle = static_cast<ManagedObjectHandle*>(context);
    handle->Release();
    REDER_DELETE(handle, kMemGfxDevice);
}
} // namespace

bool ValidateReadbackDesc(const ReadbackDesc& desc, uint32_t sourceWidth, uint32_t sourceHeight, uint32_t sourceDepth, uint32_t mipCount)
{
    if (desc.source == 0 || desc.destination == nullptr)
        return false;
    if ((desc.kind == 0) != (desc.format == 0))
        return false;
    if (desc.kind != 0 && IsCompressedTextureFormat(GetTextureFormat(GraphicsFormat(desc.format))))
        return false;
    if (desc.mipIndex >= mipCount)
        return false;
    const uint64_t w = MipSize(sourceWidth, desc.mipIndex);
    const uint64_t h = MipSize(sourceHeight, desc.mipIndex);
    const uint64_t d = desc.kind == 2 ? MipSize(sourceDepth, desc.mipIndex) : sourceDepth;
    return uint64_t(desc.x) + desc.width <= w && uint64_t(desc.y) + desc.height <= h && uint64_t(desc.z) + desc.depth <= d;
}

int32_t GetReadbackTextureFormat(const Texture& texture)
{
    if (const RenderTexture* renderTexture = dynamic_cast<const RenderTexture*>(&texture))
    {
        const RenderTextureFormat resolved = RenderTextureFormat(renderTexture->GetResolvedFormat());
        GraphicsFormat format = GraphicsFormat(0);
        if (GetActiveColorSpace() == 1 && renderTexture->GetColorSpace() == 1)
            format = GetGraphicsFormat(resolved, true);
        if (format == GraphicsFormat(0))
            format = GetGraphicsFormat(resolved, false);
        return GetTextureFormat(format);
    }
    if (const Texture2D* texture2D = dynamic_cast<const Texture2D*>(&texture))
        return texture2D->GetTextureFormat();
    if (const LayeredTexture* layered = dynamic_cast<const LayeredTexture*>(&texture))
        return layered->GetFormat();
    return -1;
}

uint32_t CheckReadbackBuffer(const ReadbackBufferSource* buffer, uint32_t size, uint32_t offset)
{
    if (buffer == nullptr)
    {
        ErrorString("AsyncGPUReadback - ComputeBuffer is NULL");
        return 0;
    }
    if (buffer->bufferID == 0)
    {
        ErrorString("AsyncGPUReadback - ComputeBufferID is invalid");
        return 0;
    }
    const uint64_t sourceSize = buffer->count * buffer->stride;
    // Summed in 64 bits: a large offset must not wrap past the check.
    if (size == 0 || uint64_t(offset) + size > sourceSize)
    {
        ErrorString(FormatString("AsyncGPUReadback - Out of bounds arguments - src offset:%u dst size:%u src size:%u", offset, size, uint32_t(sourceSize)).c_str());
        return 0;
    }
    return size;
}

uint32_t CheckReadbackTexture(const Texture* texture, uint32_t mipIndex, uint32_t x, uint32_t width, uint32_t y, uint32_t height, uint32_t z,
                              uint32_t depth, int32_t destinationFormat)
{
    if (texture == nullptr)
    {
        ErrorString("AsyncGPUReadback - Texture is NULL");
        return 0;
    }
    if (texture->GetTextureID() == 0)
    {
        ErrorString("AsyncGPUReadback - TextureID is invalid");
        return 0;
    }
    if (IsCompressedTextureFormat(GetReadbackTextureFormat(*texture)))
    {
        ErrorString("AsyncGPUReadback - Compressed texture format is not supported");
        return 0;
    }
    if (mipIndex >= uint32_t(texture->GetMipLevelCount()))
    {
        ErrorString(FormatString("AsyncGPUReadback - Invalid mipIndex: %u", mipIndex).c_str());
        return 0;
    }
    if (width == 0 || height == 0 || depth == 0)
    {
        ErrorString("AsyncGPUReadback - width, height and depth cannot be 0");
        return 0;
    }
    const uint32_t w = MipSize(uint32_t(texture->GetDeviceWidth()), mipIndex);
    const uint32_t h = MipSize(uint32_t(texture->GetDeviceHeight()), mipIndex);
    const uint32_t images = uint32_t(texture->GetImageCount());
    const uint32_t d = texture->GetDimension() == 3 ? MipSize(images, mipIndex) : images;
    if (w < uint64_t(x) + width || h < uint64_t(y) + height || d < uint64_t(z) + depth)
    {
        ErrorString(FormatString("AsyncGPUReadback - Out of bounds arguments - src offset:(%u,%u,%u) dst dim:(%u,%u,%u) src dim:(%u,%u,%u)", x, y, z, width,
                                 height, depth, w, h, d)
                        .c_str());
        return 0;
    }
    const uint64_t size = ComputeTextureFormatImageSize(int(width), int(height), destinationFormat) * depth;
    if (size == 0 || size > UINT32_MAX)
    {
        ErrorString(FormatString("AsyncGPUReadback - Out of bounds arguments - src offset:(%u,%u,%u) dst dim:(%u,%u,%u) src dim:(%u,%u,%u)", x, y, z, width,
                                 height, depth, w, h, d)
                        .c_str());
        return 0;
    }
    return uint32_t(size);
}

// ---- ReadbackRequest ----

void ReadbackRequest::Init(uint32_t size)
{
    Release();
    m_Capacity = size;
    m_DataLabel = kMemGfxDevice;
    m_Data = size <= sizeof(m_Inline) ? static_cast<void*>(m_Inline) : REDER_MALLOC_ALIGNED(m_DataLabel, size, 16);
    if (GfxDevice* device = GetGfxDevice())
        m_DeviceData = device->CreateAsyncReadbackData();
}

int32_t ReadbackRequest::RequestBuffer(const ReadbackBufferSource* buffer, uint32_t size, uint32_t offset)
{
    m_Desc = ReadbackDesc();
    if (CheckReadbackBuffer(buffer, size, offset) == 0)
        return kReadbackStatusInvalid;
    if (m_DeviceData == nullptr)
    {
        ErrorString("AsyncGPUReadback - Buffer has been disposed");
        return kReadbackStatusInvalid;
    }
    if (m_Capacity < size)
    {
        ErrorString(FormatString("AsyncGPUReadback - Not enough space in the destination buffer: %u/%u", size, m_Capacity).c_str());
        return kReadbackStatusInvalid;
    }
    ReadbackDesc desc;
    desc.source = buffer->bufferID;
    desc.destination = m_Data;
    desc.x = offset;
    desc.width = size;
    desc.height = desc.depth = 1;
    const uint64_t sourceSize = buffer->count * buffer->stride;
    if (!ValidateReadbackDesc(desc, uint32_t(std::min<uint64_t>(sourceSize, UINT32_MAX)), 1, 1, 1))
        return kReadbackStatusInvalid;
    m_Desc = desc;
    m_LayerSize = size;
    return Issue();
}

int32_t ReadbackRequest::RequestTexture(const Texture* texture, uint32_t mipIndex, uint32_t x, uint32_t width, uint32_t y, uint32_t height, uint32_t z,
                                        uint32_t depth, int32_t destinationFormat)
{
    m_Desc = ReadbackDesc();
    const uint32_t size = CheckReadbackTexture(texture, mipIndex, x, width, y, height, z, depth, destinationFormat);
    if (size == 0)
        return kReadbackStatusInvalid;
    if (m_DeviceData == nullptr)
    {
        ErrorString("AsyncGPUReadback - Buffer has been disposed");
        return kReadbackStatusInvalid;
    }
    const int dimension = texture->GetDimension();
    if (dimension < 2 || dimension > 6)
    {
        ErrorString(FormatString("AsyncGPUReadback - Invalid texture dimension: %d", dimension).c_str());
        return kReadbackStatusInvalid;
    }
    if (m_Capacity < size)
    {
        ErrorString(FormatString("AsyncGPUReadback - Not enough space in the destination buffer: %u/%u", size, m_Capacity).c_str());
        return kReadbackStatusInvalid;
    }
    ReadbackDesc desc;
    desc.source = texture->GetTextureID();
    desc.destination = m_Data;
    desc.format = uint32_t(ReadbackGraphicsFormat(destinationFormat, *texture));
    desc.kind = uint32_t(dimension - 1);
    desc.x = x;
    desc.y = y;
    desc.z = z;
    desc.width = width;
    desc.height = height;
    desc.depth = depth;
    desc.mipIndex = mipIndex;
    if (!ValidateReadbackDesc(desc, uint32_t(texture->GetDeviceWidth()), uint32_t(texture->GetDeviceHeight()), uint32_t(texture->GetImageCount()),
                              uint32_t(texture->GetMipLevelCount())))
        return kReadbackStatusInvalid;
    m_Desc = desc;
    m_LayerSize = size / depth;
    return Issue();
}

int32_t ReadbackRequest::Issue()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return kReadbackStatusInvalid;
    device->RequestAsyncReadback(m_DeviceData, MakeAsyncReadbackRequest(m_Desc));
    return m_DeviceData->status;
}

int32_t ReadbackRequest::Update(bool force)
{
    if (m_DeviceData == nullptr)
        return kReadbackStatusInvalid;
    if (GfxDevice* device = GetGfxDevice())
        device->UpdateAsyncReadbackData(m_DeviceData, force);
    return m_DeviceData->status;
}

int32_t ReadbackRequest::GetStatus() const
{
    return m_DeviceData != nullptr ? m_DeviceData->status : kReadbackStatusInvalid;
}

void ReadbackRequest::Release()
{
    if (m_DeviceData != nullptr)
    {
        GfxDevice* device = GetGfxDevice();
        if (device != nullptr)
        {
            // The device may still be writing into our buffer.
            if (m_DeviceData->status == kReadbackStatusPending)
                device->UpdateAsyncReadbackData(m_DeviceData, true);
            device->DeleteAsyncReadbackData(m_DeviceData);
        }
        m_DeviceData = nullptr;
    }
    if (m_Data != nullptr && m_Data != m_Inline)
        REDER_FREE(m_DataLabel, m_Data);
    m_Data = nullptr;
    m_Desc = ReadbackDesc();
    m_LayerSize = 0;
    m_Capacity = 0;
}

// ---- Handles ----

bool AsyncGPUReadbackRequest::IsValid() const
{
    return node != nullptr && node->generation == generation;
}

const ReadbackRequest* AsyncGPUReadbackRequest::Get() const
{
    return IsValid() ? &node->request : nullptr;
}

AsyncReadbackCallback MakeManagedReadbackCallback(System::Object* delegate)
{
    AsyncReadbackCallback callback;
    if (delegate == nullptr)
        return callback;
    ManagedObjectHandle* handle = REDER_NEW(ManagedObjectHandle, kMemGfxDevice)();
    handle->AcquireStrong(delegate);
    callback.invoke = InvokeManagedDelegate;
    callback.release = ReleaseManagedDelegate;
    callback.context = handle;
    return callback;
}

// ---- Manager ----

AsyncGPUReadbackManager::AsyncGPUReadbackManager() = default;

AsyncGPUReadbackManager::~AsyncGPUReadbackManager()
{
    ClearAll();
    while (m_Free.next != &m_Free)
    {
        AsyncReadbackNode* node = m_Free.next;
        Unlink(node);
        REDER_DELETE(node, kMemGfxDevice);
    }
}

void AsyncGPUReadbackManager::Create()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = REDER_NEW(AsyncGPUReadbackManager, kMemGfxDevice)();
    InstallEarlyUpdateStep(UpdateAsyncReadbackManager);
    GetGlobalCallbacks().beforeScriptingDomainUnload.RegisterCallback(ClearAllReadbacks);
}

void AsyncGPUReadbackManager::Destroy()
{
    if (s_Manager == nullptr)
        return;
    InstallEarlyUpdateStep(nullptr);
    GetGlobalCallbacks().beforeScriptingDomainUnload.UnregisterCallback(ClearAllReadbacks);
    REDER_DELETE(s_Manager, kMemGfxDevice);
    s_Manager = nullptr;
}

AsyncGPUReadbackManager* AsyncGPUReadbackManager::Get()
{
    return s_Manager;
}

AsyncReadbackNode* AsyncGPUReadbackManager::TakeNode()
{
    if (m_Free.next != &m_Free)
    {
        AsyncReadbackNode* node = m_Free.next;
        Unlink(node);
        return node;
    }
    return REDER_NEW(AsyncReadbackNode, kMemGfxDevice)();
}

void AsyncGPUReadbackManager::Recycle(AsyncReadbackNode* node)
{
    Unlink(node);
    node->request.Release();
    ++node->generation;
    ReleaseCallback(*node);
    PushBack(m_Free, node);
}

AsyncGPUReadbackRequest AsyncGPUReadbackManager::RequestBuffer(const ReadbackBufferSource* buffer, uint32_t size, uint32_t offset)
{
    const uint32_t checked = CheckReadbackBuffer(buffer, size, offset);
    if (checked == 0)
        return {};
    AsyncReadbackNode* node = TakeNode();
    node->request.Init(checked);
    node->request.RequestBuffer(buffer, size, offset);
    PushBack(m_Pending, node);
    return {node, node->generation};
}

AsyncGPUReadbackRequest AsyncGPUReadbackManager::RequestTexture(const Texture* texture, uint32_t mipIndex, uint32_t x, uint32_t width, uint32_t y,
                                                                uint32_t height, uint32_t z, uint32_t depth, int32_t destinationFormat)
{
    const uint32_t checked = CheckReadbackTexture(texture, mipIndex, x, width, y, height, z, depth, destinationFormat);
    if (checked == 0)
        return {};
    AsyncReadbackNode* node = TakeNode();
    node->request.Init(checked);
    node->request.RequestTexture(texture, mipIndex, x, width, y, height, z, depth, destinationFormat);
    PushBack(m_Pending, node);
    return {node, node->generation};
}

void AsyncGPUReadbackManager::SetCallback(AsyncGPUReadbackRequest request, const AsyncReadbackCallback& callback)
{
    if (!request.IsValid())
    {
        if (callback.release != nullptr)
            callback.release(callback.context);
        return;
    }
    AsyncReadbackNode* node = request.node;
    ReleaseCallback(*node);
    if (callback.invoke == nullptr)
        return;
    if (node->request.GetStatus() == kReadbackStatusPending)
    {
        node->callback = callback;
        return;
    }
    InvokeCallback(callback, request);
    if (callback.release != nullptr)
        callback.release(callback.context);
}

void AsyncGPUReadbackManager::Update()
{
    while (m_Completed.next != &m_Completed)
        Recycle(m_Completed.next);
    for (AsyncReadbackNode* node = m_Pending.next; node != &m_Pending;)
    {
        AsyncReadbackNode* next = node->next;
        if (node->request.Update(false) != kReadbackStatusPending)
        {
            Unlink(node);
            PushBack(m_Completed, node);
        }
        node = next;
    }
    for (AsyncReadbackNode* node = m_Completed.next; node != &m_Completed; node = node->next)
    {
        if (node->callback.invoke == nullptr)
            continue;
        const AsyncReadbackCallback callback = node->callback;
        node->callback = AsyncReadbackCallback();
        InvokeCallback(callback, {node, node->generation});
        if (callback.release != nullptr)
            callback.release(callback.context);
    }
}

void AsyncGPUReadbackManager::ClearAll()
{
    while (m_Completed.next != &m_Completed)
        Recycle(m_Completed.next);
    while (m_Pending.next != &m_Pending)
        Recycle(m_Pending.next);
}
