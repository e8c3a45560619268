#include "engine/gfx/GfxDeviceSetup.h"
#include <atomic>
#include <cstring>
#include <pthread.h>
#include <strings.h>
#include "engine/core/bootconfig/BootConfigData.h"
#include "engine/core/bootconfig/BootConfigParameter.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/commandline/CommandLine.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/system/HostFacts.h"
#include "engine/gfx/GeometryJobs.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxPlayerDevice.h"
#include "engine/gfx/GpuFencePool.h"
#include "engine/gfx/GpuQueryManager.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/HostGfxNotifications.h"
#include "engine/gfx/RendererRegistry.h"
#include "engine/gfx/TextureIDs.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/gfx/threaded/GfxDeviceClient.h"

namespace
{
// Written at start-up and shutdown, read from the render thread and jobs: atomics, so no thread
// reads a torn or stale pointer.
std::atomic<GfxDevice*> s_MainDevice{nullptr};
std::atomic<GfxDevice*> s_RealDevice{nullptr};
std::atomic<uint64_t> s_RealDeviceThread{0};
std::atomic<GfxThreadingMode> s_ThreadingMode{0};
std::atomic<GfxDeviceCreator> s_GLESDeviceCreator{nullptr};
std::atomic<GfxDeviceCreator> s_MetalDeviceCreator{nullptr};

uint64_t CurrentThreadHandle()
{
    return uint64_t(pthread_self());
}

bool ReadBool(const BootConfigData& options, const char* key)
{
    return BootConfigParameter<bool>(options, key, false).Read();
}

void EndGraphicsJobsAfterScriptUpdate()
{
    EndGraphicsJobsAt(1);
}

void EndGraphicsJobsAfterScriptLateUpdate()
{
    EndGraphicsJobsAt(2);
}

void InstallStep(const char* name, PlayerLoopStepTable::NativeStepFunction function)
{
    for (int step = 0; step < kPlayerLoopStepCount; ++step)
    {
        if (std::strcmp(GetPlayerLoopStepName(step), name) == 0)
            GetPlayerLoopStepTable().nativeSteps[step] = function;
    }
}
} // namespace

GfxDeviceRenderer RendererForApiChoice(int apiChoice)
{
    switch (apiChoice)
    {
    case 2: return kGfxRendererOpenGLES20;
    case 3: return kGfxRendererOpenGLES3x;
    case 4: return kGfxRendererMetal;
    default: return kGfxRendererNull;
    }
}

GfxThreadingMode ChooseThreadingMode(const BootConfigData& options, bool interactive, int processorCount)
{
    if (ReadBool(options, "force-gfx-direct"))
        return 0;
    if (ReadBool(options, "force-gfx-st"))
        return 1;
    if (ReadBool(options, "force-gfx-mt"))
        return 2;
    if (!interactive)
        return 1;
    if (ReadBool(options, "gfx-disable-mt-rendering"))
        return 0;
    return processorCount > 1 ? 2 : 0;
}

GfxThreadingMode ChooseThreadingMode()
{
    return ChooseThreadingMode(GetBootConfigData(), InInteractiveMode(), HostProcessorCount());
}

GfxThreadingMode AdjustThreadingModeForRenderer(GfxThreadingMode mode, int renderer)
{
    if (renderer < 2 || renderer > 23)
        return 0;
    switch (renderer)
    {
    case 2: case 4: case 13: case 14: case 16: case 18: case 21: case 22: case 23: break;
    default: return 0;
    }
    if (mode == 4)
    {
        const bool nativeJobs = renderer == 13 || renderer == 18 || renderer == 21 || renderer == 22 || renderer == 23;
        return nativeJobs ? 4 : 3;
    }
    return mode;
}

GfxThreadingMode GetGfxThreadingMode()
{
    return s_ThreadingMode.load();
}

GfxDevice* CreateRealGfxDevice(int renderer)
{
    SetRealGfxDeviceThread(CurrentThreadHandle());
    if (renderer == kGfxRendererNull)
        return REDER_NEW(GfxDeviceNull, kMemGfxDevice)();
    const bool gl = renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
    if (GfxDeviceCreator creator = s_GLESDeviceCreator.load(); gl && creator != nullptr)
        return creator(renderer);
    if (GfxDeviceCreator creator = s_MetalDeviceCreator.load(); renderer == kGfxRendererMetal && creator != nullptr)
        return creator(renderer);
    return nullptr;
}

void SetGLESDeviceCreator(GfxDeviceCreator creator)
{
    s_GLESDeviceCreator = creator;
}

void SetMetalDeviceCreator(GfxDeviceCreator creator)
{
    s_MetalDeviceCreator = creator;
}

GfxDevice* CreateDeviceForRenderer(int renderer, int flags)
{
    const GfxThreadingMode chosen = s_ThreadingMode.load();
    s_ThreadingMode = AdjustThreadingModeForRenderer(chosen, renderer);
    GfxDevice* device = CreateGfxDeviceClient(renderer, flags);
    if (device == nullptr)
        s_ThreadingMode = chosen;
    return device;
}

GfxDevice* GetGfxDevice() { return s_MainDevice.load(std::memory_order_acquire); }
bool IsGfxDevice() { return GetGfxDevice() != nullptr; }
void SetGfxDevice(GfxDevice* device) { s_MainDevice.store(device, std::memory_order_release); }
GfxDevice* GetRealGfxDevice() { return s_RealDevice.load(std::memory_order_acquire); }
void SetRealGfxDevice(GfxDevice* device) { s_RealDevice.store(device, std::memory_order_release); }

void SetRealGfxDeviceThread(uint64_t thread)
{
    s_RealDeviceThread.store(thread, std::memory_order_release);
    if (GfxDevice* real = GetRealGfxDevice())
        real->SetRealGfxDeviceThreadOwnership(thread);
}

bool IsRealGfxDeviceThread()
{
    return s_RealDeviceThread.load(std::memory_order_acquire) == CurrentThreadHandle();
}

void SetGraphicsJobsSyncPoint(GfxDevice& device, const BootConfigData& options)
{
    device.SetGraphicsJobsSyncPointValue(device.GetDefaultGraphicsJobsSyncPoint());
    const char* text = options.ValueAt("gfx-jobs-sync", 0);
    if (text == nullptr)
        return;
    static const char* const kPoints[4] = {"end-of-frame", "after-script-update", "after-script-late-update", "wait-for-present"};
    for (int point = 0; point < 4; ++point)
    {
        if (strcasecmp(text, kPoints[point]) == 0)
        {
            device.SetGraphicsJobsSyncPointValue(point);
            return;
        }
    }
}

void EndGraphicsJobsAt(int point)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || (point != 4 && point != device->GetGraphicsJobsSyncPoint()))
        return;
    device->EndGraphicsJobs();
    CollectGpuQueryResults();
}

void EndFrameGraphicsJobs(GfxDevice& device)
{
    device.EndAllGeometryJobs();
    device.ExecuteFrameCallbacks();
    if (GpuFencePool* fences = GetGpuFencePool())
        fences->Update();
    ResetGeometryJobProvisionalCounter();
}

GfxDevice* InitializeGfxDevice(int apiChoice)
{
    s_ThreadingMode = ChooseThreadingMode();
    GetGlobalCallbacks().beforeGfxDeviceInitialize.InvokeCallbacks();
    GfxDevice* device = CreateDeviceForRenderer(RendererForApiChoice(apiChoice), 0);
    if (device == nullptr)
        return nullptr;
    SetGraphicsJobsSyncPoint(*device, GetBootConfigData());
    SetGfxDevice(device);
    GetGraphicsCaps().FinalizeCaps(device->GetRenderer(), HostPhysicalMemoryMB());
    CreateRendererRegistry();
    if (GetGraphicsCaps().hasTimerQuery)
        CreateGpuQueryManager();
    CreateGpuFencePoolIfSupported(*device);
    SetBackBufferActive(*device);
    InstallStep("PreLateUpdate/EndGraphicsJobsAfterScriptUpdate", &EndGraphicsJobsAfterScriptUpdate);
    InstallStep("PostLateUpdate/EndGraphicsJobsAfterScriptLateUpdate", &EndGraphicsJobsAfterScriptLateUpdate);
    AttachPlayerGfxDevice(*device);
    HostNotifyGfxInited();
    return device;
}

void DestroyRealGfxDevice(GfxDevice* device)
{
    const bool wasReal = GetRealGfxDevice() == device;
    REDER_DELETE(device, kMemGfxDevice);
    if (wasReal)
        SetRealGfxDevice(nullptr);
}

void DestroyGfxDevice()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    GetGlobalCallbacks().graphicsShutdown.InvokeCallbacks();
    DetachPlayerGfxDevice();
    DestroyGpuFencePool();
    device->EndAllGeometryJobs();
    if (device->IsClient())
        static_cast<GfxDeviceClient*>(device)->StopRenderThread();
    SetGfxDevice(nullptr);
    if (GetRealGfxDevice() == device)
        SetRealGfxDevice(nullptr);
    REDER_DELETE(device, kMemGfxDevice);
    GetGraphicsCaps().ReleaseStrings();
    ReleaseTextureIDs();
    DestroyRendererRegistry();
    DestroyGpuQueryManager();
    ResetGeometryJobProvisionalCounter();
}
