#include "engine/gfx/threaded/GfxDeviceClient.h"
#include "engine/gfx/GraphicsCaps.h"
#include <atomic>
#include <cstring>
#include <pthread.h>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/profiler/TickClock.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/threaded/GfxCommands.h"
#include "engine/gfx/threaded/GfxDeviceWorker.h"
#include "engine/gfx/threaded/ThreadedDisplayList.h"
#include "engine/gfx/threaded/ThreadedDynamicVBO.h"

namespace
{
// The client's ring. Commands that do not publish may fill it: what was written is published
// before the writer waits for room, or both sides would wait for each other.
class ClientRingStream : public ThreadedStreamBuffer
{
public:
    ClientRingStream(int32_t size) : ThreadedStreamBuffer(kModeThreaded, size, kMemGfxDevice) {}

protected:
    Range HandleWriteOverflow(Range request) override
    {
        WriteSubmitData();
        return ThreadedStreamBuffer::HandleWriteOverflow(request);
    }
};

std::atomic<uint64_t> s_ClientWaitStart{0};
std::atomic<uint64_t> s_ClientWaitTicks{0};

// The ring's writer-wait hook: how long the main thread waited for room.
void ClientStreamWaitHook(bool waiting)
{
    const uint64_t now = GetClockTicks();
    if (waiting)
        s_ClientWaitStart.store(now, std::memory_order_relaxed);
    else
        s_ClientWaitTicks.fetch_add(now - s_ClientWaitStart.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void InitClientRecord(ClientSurfaceRecord& record, bool color)
{
    std::memset(static_cast<void*>(&record), 0, sizeof(record));
    record.samples = 1;
    record.mipCount = 1;
    record.dimension = 2;
    record.colorSurface = color;
    record.proxyMarker = 1;
}
} // namespace

RenderSurfaceBase* ResolveToBackEndSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr || surface->proxyMarker == 0)
        return surface;
    return static_cast<ClientSurfaceRecord*>(surface)->backEnd;
}

uint64_t GfxDeviceClient::GetStreamWaitTicks()
{
    return s_ClientWaitTicks.load(std::memory_order_relaxed);
}

void GfxDeviceClient::ResetStreamWaitTicks()
{
    s_ClientWaitTicks.store(0, std::memory_order_relaxed);
}

GfxDeviceClient::GfxDeviceClient(GfxThreadingMode mode, int32_t ringSize) : GfxDevice(kMemGfxDevice)
{
    m_IsClient = 1;
    m_Threaded = m_Serialize = (mode != 1);
    m_DrivingThread = uint64_t(pthread_self());
    if (m_Threaded)
        m_Contexts[0].stream = REDER_NEW(ClientRingStream, kMemGfxThread)(ringSize);
    m_Contexts[1].stream = REDER_NEW(ThreadedStreamBuffer, kMemGfxThread)(ThreadedStreamBuffer::kModeGrowable, 0, kMemGfxThread);
    m_CurrentContext = &m_Contexts[0];
    m_CurrentStream = m_Contexts[0].stream;
    if (m_CurrentStream != nullptr)
        m_CurrentStream->SetWriterWaitNotification(&ClientStreamWaitHook);
    m_WorldMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldViewMatrix.SetIdentity();
    m_BuiltinParams.matrices[kShaderMatView].SetIdentity();
    m_BuiltinParams.matrices[kShaderMatProj].SetIdentity();
    m_BuiltinParams.matrices[kShaderMatViewProj].SetIdentity();
    m_BuiltinParams.dirty = true;
    m_WorldViewDirty = false;
    m_Worker = REDER_NEW(GfxDeviceWorker, kMemGfxThread)(m_CurrentStream);
    InitClientRecord(m_BackBufferColorRecord, true);
    InitClientRecord(m_BackBufferDepthRecord, false);
    m_BackBufferColorRecord.backBuffer = m_BackBufferDepthRecord.backBuffer = true;
    m_BackBufferColor = &m_BackBufferColorRecord;
    m_BackBufferDepth = &m_BackBufferDepthRecord;
    m_ThreadedVBO = REDER_NEW(ThreadedDynamicVBO, kMemGfxDevice)(*this);
    m_DynamicVBO.store(m_ThreadedVBO, std::memory_order_release);
}

GfxDeviceClient::~GfxDeviceClient()
{
    // Buffers this client made through the back end go while commands still reach it; the
    // default vertex buffers it borrowed stay the back end's.
    if (m_BorrowsDefaultVertexBuffers)
        m_DefaultVertexBuffers[0] = m_DefaultVertexBuffers[1] = nullptr;
    if (m_RealDevice != nullptr)
        ReleaseBaseResources();
    for (auto& pending : m_PendingWrites)
        REDER_FREE(kMemGfxThread, pending.second.data);
    m_PendingWrites.clear();
    if (m_Threaded && m_RealDevice != nullptr)
    {
        WriteRingCommandAndWait(kGfxCmdQuit);
        // The render thread still touches the ring on its way out after the reply.
        m_Worker->StopThread();
    }
    // The dynamic vertex buffer goes first: the base destructor would otherwise reach it after the
    // streams are gone.
    REDER_DELETE(m_ThreadedVBO, kMemGfxDevice);
    m_DynamicVBO.store(nullptr);
    for (StreamContext& context : m_Contexts)
    {
        REDER_DELETE(context.stream, kMemGfxThread);
        context.stream = nullptr;
    }
    // Joins a render thread that still runs and destroys the back end.
    REDER_DELETE(m_Worker, kMemGfxThread);
    for (auto& entry : m_BlendStates)
        REDER_DELETE(entry.second, kMemGfxThread);
    for (auto& entry : m_DepthStates)
        REDER_DELETE(entry.second, kMemGfxThread);
    for (auto& entry : m_StencilStates)
        REDER_DELETE(entry.second, kMemGfxThread);
    for (auto& entry : m_RasterStates)
        REDER_DELETE(entry.second, kMemGfxThread);
    if (GetRealGfxDevice() == m_RealDevice)
        SetRealGfxDevice(nullptr);
}

void GfxDeviceClient::AttachRealDevice(GfxDevice* real)
{
    m_Worker->SetRealDevice(real);
    m_RealDevice = real;
    m_Renderer = real->GetRenderer();
    m_MaxBufferedFrames = real->GetMaxBufferedFrames();
    m_BackEndSetting = real->GetBackEndSetting();
    m_GraphicsJobsMode = real->GetGraphicsJobsMode();
    m_BackBufferColorRecord.backEnd = real->GetBackBufferColorSurface();
    m_BackBufferDepthRecord.backEnd = real->GetBackBufferDepthSurface();
    // Stride-0 default buffers never grow: the client hands out the back end's own.
    m_BorrowsDefaultVertexBuffers = (GetGraphicsCaps().vertexDataCaps & 1) != 0;
    if (m_BorrowsDefaultVertexBuffers)
    {
        m_DefaultVertexBuffers[0] = real->GetDefaultVertexBuffer(0, 1);
        m_DefaultVertexBuffers[1] = real->GetDefaultVertexBuffer(1, 1);
    }
    SetRealGfxDevice(real);
    if (m_Threaded)
        m_Worker->StartThread();
    else
        SetRealGfxDeviceThread(uint64_t(pthread_self()));
    // Threaded, both wait for the render thread: it runs and owns the back end on return.
    AcquireThreadOwnership();
    ReleaseThreadOwnership();
}

void GfxDeviceClient::PublishAndWaitForReply()
{
    Publish();
    m_Worker->WaitForReply();
}

void GfxDeviceClient::WriteRingCommandAndWait(uint32_t id)
{
    ThreadedStreamBuffer& ring = *m_Contexts[0].stream;
    ring.WriteValueType<uint32_t>(id);
    ring.WriteSubmitData();
    m_Worker->WaitForReply();
}

void GfxDeviceClient::StopRenderThread()
{
    if (!m_Threaded || m_RealDevice == nullptr)
        return;
    WriteRingCommandAndWait(kGfxCmdReleaseOwnership);
    WriteRingCommandAndWait(kGfxCmdQuit);
    m_Worker->StopThread();
    m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDevice(m_RealDevice);
    SetRealGfxDeviceThread(uint64_t(pthread_self()));
    m_Threaded = m_Serialize = false;
}

void GfxDeviceClient::WriteDataBlock(const void* data, uint64_t size, bool byPointer)
{
    if (byPointer)
    {
        Write<const void*>(data);
        Publish();
        return;
    }
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    if (size <= uint64_t(stream.GetMaxBlockSize()))
    {
        // The render thread can start on the fixed part while the bytes are copied.
        Publish();
        if (void* target = stream.GetWritePointer(int32_t(size), 4); target != nullptr && size != 0)
            std::memcpy(target, data, size_t(size));
        Publish();
        return;
    }
    stream.WriteStreamingData(data, int32_t(size), 4, kGfxStreamChunkSize);
}

void GfxDeviceClient::WriteName(const char* name)
{
    const uint32_t length = uint32_t(std::strlen(name)) + 1;
    if (void* target = m_CurrentStream->GetWritePointer(int32_t(length), 4))
        std::memcpy(target, name, length);
}

GfxDevice* CreateGfxDeviceClientOver(GfxThreadingMode mode, GfxDevice* realDevice, int32_t ringSize)
{
    if (mode == 0 || mode == 5)
    {
        SetRealGfxDevice(realDevice);
        SetRealGfxDeviceThread(uint64_t(pthread_self()));
        return realDevice;
    }
    const bool threaded = mode >= 2 && mode <= 4;
    PrintConsole("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    GfxDeviceClient* client = REDER_NEW(GfxDeviceClient, kMemGfxDevice)(mode, ringSize);
    client->AttachRealDevice(realDevice);
    return client;
}

GfxDevice* CreateGfxDeviceClient(int renderer, int)
{
    const GfxThreadingMode mode = GetGfxThreadingMode();
    GfxDevice* real = CreateRealGfxDevice(renderer);
    if (real == nullptr)
        return nullptr;
    return CreateGfxDeviceClientOver(mode, real);
}
