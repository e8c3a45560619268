#include "engine/render/batching/XRLoopCallbacks.h"
#include <cstring>
#include <memory>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/PlayerLoop.h"
#include "engine/player/plugins/PluginInterfaceRegistry.h"
#include "engine/scripting/lookup/LookupCallWrappers.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
std::unique_ptr<XRLoopCallbacks> s_XRLoopCallbacks;
std::vector<XRSubsystemDescriptor> s_XRDescriptors;
constexpr int kXRWaitForPresentPoint = 3;

void ForwardXRPauseChanged(bool paused)
{
    GetXRLoopCallbacks().pauseChanged.InvokeCallbacks(paused);
}

void InstallXRStep(const char* name, PlayerLoopStepTable::NativeStepFunction function)
{
    for (int step = 0; step < kPlayerLoopStepCount; ++step)
        if (std::strcmp(GetPlayerLoopStepName(step), name) == 0)
            GetPlayerLoopStepTable().nativeSteps[step] = function;
}

core::string LowerXRDescriptorID(const char* text)
{
    core::string lower(text);
    for (size_t i = 0; i < lower.size(); ++i)
        if (lower[i] >= 'A' && lower[i] <= 'Z')
            lower.MutableData()[i] = char(lower[i] - 'A' + 'a');
    return lower;
}

void* QueryNoVRDevice()
{
    return nullptr;
}

void PassToNoVRDevice(void*)
{
}

XRSubsystemPluginInterface s_XRPluginInterface = {RegisterXRSubsystemDescriptor, QueryNoVRDevice, PassToNoVRDevice};

void InitializeXRLoop(void*)
{
    GetXRLoopCallbacks();
    GetPluginInterfaces().AddInterfaceByHalves(kXRSubsystemInterfaceHigh, kXRSubsystemInterfaceLow, &s_XRPluginInterface);
}

// The subsystem manager's teardown at exit. Scripts hear of it before (their subsystem instances
// go first) and after (the descriptors are gone); no subsystem runs in this player.
void CleanupXRLoop(void*)
{
    const bool scripting = IsRuntimeInitialized();
    if (scripting)
        Scripting::RederEngine::Experimental::Internal_SubsystemInstancesProxy::Internal_ClearManagedInstances();
    s_XRDescriptors.clear();
    if (scripting)
        Scripting::RederEngine::Experimental::Internal_SubsystemDescriptorsProxy::Internal_ClearManagedDescriptors();
    s_XRLoopCallbacks.reset();
}
RuntimeInitializeAndCleanup s_XRLoopInitialization(InitializeXRLoop, CleanupXRLoop, -100);
} // namespace

XRLoopCallbacks::XRLoopCallbacks()
{
    InstallXRStep("Initialization/XREarlyUpdate", XREarlyUpdate);
    InstallXRStep("EarlyUpdate/XRUpdate", XRUpdate);
    InstallXRStep("FixedUpdate/XRFixedUpdate", XRFixedUpdate);
    PlayerLoopFrameHooks& hooks = GetPlayerLoopFrameHooks();
    hooks.OnFrameStarted = XRFrameStarted;
    hooks.OnFrameComplete = XREndOfFrame;
    hooks.OnFramePostPresent = XRPostPresent;
    GetGlobalCallbacks().playerPauseChanged.RegisterCallback(ForwardXRPauseChanged);
}

XRLoopCallbacks::~XRLoopCallbacks()
{
    GetGlobalCallbacks().playerPauseChanged.UnregisterCallback(ForwardXRPauseChanged);
}

XRLoopCallbacks& GetXRLoopCallbacks()
{
    if (s_XRLoopCallbacks == nullptr)
        s_XRLoopCallbacks = std::make_unique<XRLoopCallbacks>();
    return *s_XRLoopCallbacks;
}

void XREarlyUpdate()
{
    XRLoopCallbacks& lists = GetXRLoopCallbacks();
    lists.earlyUpdatePre.InvokeCallbacks();
    lists.earlyUpdate.InvokeCallbacks();
}

void XRUpdate()
{
    GetXRLoopCallbacks().update.InvokeCallbacks();
}

void XRFixedUpdate()
{
    GetXRLoopCallbacks().fixedUpdate.InvokeCallbacks();
}

void XRFrameStarted()
{
    XRLoopCallbacks& lists = GetXRLoopCallbacks();
    if (lists.frameStartedAfterSync.GetCount() != 0)
    {
        EndGraphicsJobsAt(kXRWaitForPresentPoint);
        if (GfxDevice* device = GetGfxDevice())
            device->WaitOnCPUFence(device->InsertCPUFence());
        lists.frameStartedAfterSync.InvokeCallbacks();
    }
    lists.frameStarted.InvokeCallbacks();
}

void XREndOfFrame()
{
    GetXRLoopCallbacks().endOfFrame.InvokeCallbacks();
}

void XRPostPresent()
{
    GetXRLoopCallbacks().postPresent.InvokeCallbacks();
}

void RegisterXRSubsystemDescriptor(const void* record)
{
    if (record == nullptr)
        return;
    XRSubsystemDescriptor descriptor;
    std::memcpy(descriptor.record, record, kXRSubsystemDescriptorSize);
    const char* id = nullptr;
    std::memcpy(&id, descriptor.record, sizeof(id));
    if (id == nullptr)
        return;
    descriptor.id = LowerXRDescriptorID(id);
    const BuildSettings* build = GetBuildSettings();
    bool enabled = false;
    for (size_t i = 0; build != nullptr && i < build->enabledVRDevices.size() && !enabled; ++i)
        enabled = LowerXRDescriptorID(build->enabledVRDevices[i].c_str()) == descriptor.id;
    if (!enabled)
        return;
    for (auto it = s_XRDescriptors.begin(); it != s_XRDescriptors.end(); ++it)
    {
        if (it->id == descriptor.id)
        {
            s_XRDescriptors.erase(it);
            break;
        }
    }
    s_XRDescriptors.push_back(descriptor);
}

const std::vector<XRSubsystemDescriptor>& GetXRSubsystemDescriptors()
{
    return s_XRDescriptors;
}

void ClearXRSubsystemDescriptors()
{
    s_XRDescriptors.clear();
}
