// The client's frames, presentation, CPU fences, hand-over of the back end between the threads,
// frame statistics and display-list recording. The main thread runs at most one presented frame
// ahead of the render thread.
#include <cstring>
#include <pthread.h>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/profiler/TickClock.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/threaded/GfxCommands.h"
#include "engine/gfx/threaded/GfxDeviceClient.h"
#include "engine/gfx/threaded/GfxDeviceWorker.h"
#include "engine/gfx/threaded/ThreadedDisplayList.h"

void GfxDeviceClient::WaitForPreviousPresent()
{
    EndGraphicsJobsAt(3);
    if (m_PresentPending)
    {
        m_Worker->WaitForPresent(0);
        m_PresentPending = false;
    }
}

void GfxDeviceClient::FlushPendingState()
{
    if (!m_Serialize)
        return m_RealDevice->FlushPendingState();
    WriteCommand(kGfxCmdFlushPendingState);
    Publish();
}

void GfxDeviceClient::BeginFrame()
{
    m_InsideFrame = true;
    m_StateDirty = true;
    if (m_Serialize)
    {
        WaitForPreviousPresent();
        WriteCommand(kGfxCmdBeginFrame);
    }
    else
    {
        m_RealDevice->BeginFrame();
    }
    m_GraphicsJobsMode = m_RealDevice->GetGraphicsJobsMode();
}

void GfxDeviceClient::EndFrame()
{
    if (!m_InsideFrame)
        return;
    m_InsideFrame = false;
    m_StateDirty = true;
    if (!m_Serialize)
        return m_RealDevice->EndFrame();
    WriteCommand(kGfxCmdEndFrame);
}

void GfxDeviceClient::RunOnDeviceThread(GfxDeviceThreadCallback callback)
{
    if (!m_Serialize)
        return callback(this, true);
    callback(this, false);
    WriteCommand(kGfxCmdRunOnDeviceThread);
    Write(callback);
    Publish();
}

void GfxDeviceClient::PresentFrameIndexed(int index)
{
    m_BackBufferColorRecord.contentState = 0;
    m_BackBufferDepthRecord.contentState = 0;
    if (!m_Serialize)
        return index == -1 ? m_RealDevice->PresentFrame() : m_RealDevice->PresentFrameIndexed(index);
    const bool wasPending = m_PresentPending;
    m_PresentPending = true;
    ++m_PresentCounter;
    WriteCommand(kGfxCmdPresentFrame);
    Write(GfxCmdPresent{uint8_t(wasPending ? 0 : 1), {0, 0, 0}, index, m_PresentCounter});
    Publish();
}

bool GfxDeviceClient::IsValidState()
{
    return m_RealDevice == nullptr || m_RealDevice->IsValidState();
}

bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState())
        return true;
    EndFrameGraphicsJobs(*this);
    const bool wasInFrame = m_InsideFrame;
    if (wasInFrame)
        EndFrame();
    AcquireThreadOwnership();
    const bool recovered = m_RealDevice->HandleInvalidState();
    ReleaseThreadOwnership();
    if (wasInFrame && recovered)
    {
        BeginFrame();
        return true;
    }
    return recovered;
}

void GfxDeviceClient::FinishRendering()
{
    if (!m_Serialize)
        return m_RealDevice->FinishRendering();
    WriteCommand(kGfxCmdFinishRendering);
    Publish();
}

void GfxDeviceClient::SubmitAndWait()
{
    if (!m_Serialize)
        return m_RealDevice->SubmitAndWait();
    if (m_IsRecording)
        return RunNowWhileRecording([](GfxDevice& real) { real.SubmitAndWait(); });
    WriteCommand(kGfxCmdSubmitAndWait);
    PublishAndWaitForReply();
}

int GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return 0;
    m_Contexts[0].stream->WriteValueType<uint32_t>(kGfxCmdInsertCPUFence);
    m_Contexts[0].stream->WriteSubmitData();
    m_LastIssuedFence = NextCPUFence(m_LastIssuedFence);
    return m_LastIssuedFence;
}

bool GfxDeviceClient::IsCPUFencePassed(int fence)
{
    return !m_Threaded || m_Worker->IsCPUFencePassed(fence);
}

void GfxDeviceClient::WaitOnCPUFence(int fence)
{
    if (!m_Threaded)
        return;
    if (int32_t(uint32_t(fence) - uint32_t(m_LastIssuedFence)) > 0)
    {
        ErrorString("CPU fence is invalid or very old!");
        return;
    }
    m_Worker->WaitOnCPUFence(fence);
}

void GfxDeviceClient::AcquireThreadOwnership()
{
    if (!m_Threaded)
        return;
    if (m_OwnershipDepth++ >= 1)
        return;
    WriteRingCommandAndWait(kGfxCmdReleaseOwnership);
    m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThread(uint64_t(pthread_self()));
    m_Serialize = false;
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    if (!m_Threaded || m_OwnershipDepth == 0)
        return;
    if (--m_OwnershipDepth != 0)
        return;
    m_RealDevice->ReleaseThreadOwnership();
    m_Serialize = true;
    WriteRingCommandAndWait(kGfxCmdAcquireOwnership);
}

void GfxDeviceClient::ResetFrameStats()
{
    // The device part is the real device's, fetched by SynchronizeStats.
    m_Stats.ResetMainThreadPart();
    if (!m_Serialize)
        return m_RealDevice->ResetFrameStats();
    WriteCommand(kGfxCmdResetFrameStats);
}

void GfxDeviceClient::BeginFrameStats()
{
    m_BackBufferColorRecord.contentState = 0;
    m_BackBufferDepthRecord.contentState = 0;
    m_TrackingContents = true;
    m_Stats.StartTimer();
    if (!m_Serialize)
        return m_RealDevice->BeginFrameStats();
    ResetStreamWaitTicks();
    WriteCommand(kGfxCmdBeginFrameStats);
}

void GfxDeviceClient::EndFrameStats()
{
    m_TrackingContents = false;
    m_Stats.StopMainThreadTimer();
    if (!m_Serialize)
        return m_RealDevice->EndFrameStats();
    m_Stats.mainThreadSeconds = float(double(m_Stats.mainThreadSeconds) - TicksToSeconds(GetStreamWaitTicks()));
    WriteCommand(kGfxCmdEndFrameStats);
}

void GfxDeviceClient::SaveStats()
{
    m_SavedStats.CopyMainThreadPart(m_Stats);
    if (!m_Serialize)
        return m_RealDevice->SaveStats();
    WriteCommand(kGfxCmdSaveStats);
}

void GfxDeviceClient::RestoreStats()
{
    m_Stats.CopyMainThreadPart(m_SavedStats);
    if (!m_Serialize)
        return m_RealDevice->RestoreStats();
    WriteCommand(kGfxCmdRestoreStats);
}

void GfxDeviceClient::SynchronizeStats()
{
    if (!m_Threaded)
    {
        m_Stats.CopyDevicePart(m_RealDevice->GetFrameStats());
        return;
    }
    DeviceFrameStats snapshot = DeviceFrameStats::Make();
    m_Worker->CopyFrameStats(snapshot);
    m_Stats.CopyDevicePart(snapshot);
    m_Stats.renderThreadSeconds = snapshot.renderThreadSeconds;
    WriteCommand(kGfxCmdSynchronizeStats);
}

void GfxDeviceClient::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    m_StateDirty = true;
    if (!m_Serialize)
        return m_RealDevice->SetGlobalDepthBias(bias, slopeBias);
    WriteCommand(kGfxCmdSetGlobalDepthBias);
    Write<float>(bias);
    Write<float>(slopeBias);
}

void GfxDeviceClient::ExecuteFrameCallbacks()
{
    // Unthreaded, the callbacks registered on the client run here with it, then the device's own.
    if (!m_Serialize)
    {
        GfxDevice::ExecuteFrameCallbacks();
        return m_RealDevice->ExecuteFrameCallbacks();
    }
    if (m_FrameCallbacks.empty())
        return;
    for (GfxFrameCallback callback : m_FrameCallbacks)
        callback(this, 0);
    WriteCommand(kGfxCmdExecuteFrameCallbacks);
    Write<uint64_t>(m_FrameCallbacks.size());
    for (GfxFrameCallback callback : m_FrameCallbacks)
        Write(callback);
    Publish();
}

void* GfxDeviceClient::GetNativeGfxDevice()
{
    AcquireThreadOwnership();
    void* device = m_RealDevice->GetNativeGfxDevice();
    ReleaseThreadOwnership();
    return device;
}

void* GfxDeviceClient::GetNativeBufferPointer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    AcquireThreadOwnership();
    void* pointer = m_RealDevice->GetNativeBufferPointer(buffer);
    ReleaseThreadOwnership();
    return pointer;
}

int GfxDeviceClient::GetDefaultRTFormat()
{
    return m_RealDevice->GetDefaultRTFormat();
}

int GfxDeviceClient::GetDefaultHDRRTFormat()
{
    return m_RealDevice->GetDefaultHDRRTFormat();
}

bool GfxDeviceClient::CanUseRenderPasses()
{
    return m_RealDevice->CanUseRenderPasses();
}

GraphicsJobsSyncPoint GfxDeviceClient::GetDefaultGraphicsJobsSyncPoint()
{
    return m_RealDevice->GetDefaultGraphicsJobsSyncPoint();
}

bool GfxDeviceClient::BeginRecording()
{
    if (m_IsRecording)
    {
        ErrorString("GfxDeviceClient: display-list recordings do not nest");
        return false;
    }
    m_IsRecording = true;
    StreamContext& recording = m_Contexts[1];
    std::memcpy(recording.stageFlags, m_Contexts[0].stageFlags, sizeof(recording.stageFlags));
    recording.stageFlagsValid = false;
    recording.stencilReference = 0;
    recording.programStateChanged = false;
    recording.stream->ResetWritePosition();
    m_CurrentContext = &recording;
    m_CurrentStream = recording.stream;
    m_Serialize = true;
    return true;
}

bool GfxDeviceClient::EndRecording(ThreadedDisplayList** outList, const ShaderPropertySheet& properties)
{
    *outList = nullptr;
    if (!m_IsRecording)
        return false;
    StreamContext& recording = m_Contexts[1];
    WriteCommand(kGfxCmdEndDisplayList);
    ThreadedDisplayList* list = REDER_NEW(ThreadedDisplayList, kMemGfxDevice)(recording.stream->GetReadBuffer(),
                                                                               size_t(recording.stream->GetAllocatedSize()), recording, this);
    const bool reusable = !recording.programStateChanged;
    recording.stream->ResetWritePosition();
    recording.patches = ShaderValuePatchLists();
    recording.programStateChanged = false;
    recording.stageFlagsValid = false;
    std::memset(recording.stageFlags, 0, sizeof(recording.stageFlags));
    recording.stencilReference = 0;
    m_IsRecording = false;
    m_Serialize = m_Threaded && m_OwnershipDepth == 0;
    m_CurrentContext = &m_Contexts[0];
    m_CurrentStream = m_Contexts[0].stream;

    list->Call(properties);
    if (!reusable)
    {
        list->Release();
        return false;
    }
    *outList = list;
    return true;
}

void GfxDeviceClient::ApplyDisplayListState(const ThreadedDisplayList& list)
{
    if (list.StageFlagsValid())
        std::memcpy(m_CurrentContext->stageFlags, list.StageFlags(), sizeof(m_CurrentContext->stageFlags));
    SetStencilReference(list.StencilReference());
}
