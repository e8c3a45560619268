#include "engine/player/PlayerLoopCallbacks.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/commandline/CommandLine.h"
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/objects/BehaviourManager.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GUIEventManager.h"
#include "engine/objects/ScriptMessageQueue.h"
#include "engine/objects/TimeManager.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/EndOfFrameCallbacks.h"
#include "engine/player/FirstSceneLoad.h"
#include "engine/input/InputManager.h"
#include "engine/input/NativeInput.h"
#include "engine/player/PlayerDisplays.h"
#include "engine/player/PlayerGfxDevice.h"
#include "engine/player/PlayerLoop.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/player/PlayerStartup.h"
#include "engine/player/PlayerScreenHooks.h"

namespace
{
// The input manager's text-field focus as CheckTexFieldInput saw it this frame.
bool s_TextFieldInputAtFrameStart = false;

void CallHook(void (*hook)())
{
    if (hook != nullptr)
        hook();
}

void RunDelayedCalls(uint32_t mode)
{
    if (GameManager* manager = FindGameManagerByIndex(kManagerDelayedCallManager))
        static_cast<DelayedCallManager*>(manager)->RunDueCalls(mode);
}

// A static managed method of the core module without arguments; skipped while scripting is down.
void CallCoreMethod(int32_t slot, const int32_t* intArgument = nullptr)
{
    if (FindMonoManager() == nullptr)
        return;
    ManagedMethod* method = GetCoreModuleLookupTable()[slot].method;
    if (method == nullptr)
        return;
    ManagedMethodCall call(method);
    if (intArgument != nullptr)
        call.AddInt(*intArgument);
    System::Object* exception = nullptr;
    call.Invoke(&exception);
}

int32_t DevicePresentMode()
{
    PlayerGfxDevice* device = GetPlayerGfxDevice();
    return device != nullptr ? device->GetPresentMode() : -1;
}

void ResetDeviceFrameStats()
{
    if (PlayerGfxDevice* device = GetPlayerGfxDevice())
        device->ResetFrameStats();
}

// Steps that exist for their place in the loop and have no work of their own.
void DoNothing()
{
}

void PlayerUpdateTime()
{
    CallHook(GetPlayerModuleHooks().savePreviousCameraMatrices);
    if (TimeManager* time = FindTimeManager())
        time->Update();
}

void AsyncUploadTimeSlicedUpdate()
{
    CallHook(GetPlayerModuleHooks().applyAsyncUploadSettings);
}

void ExecuteMainThreadJobs()
{
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
        queue->ExecuteMainThreadJobs();
}

void ProcessMouseInWindow()
{
    if (void (*update)() = GetPlayerScreenHooks().updateMouseInside; update != nullptr && !InBatchMode())
        update();
}

// The frame rendered last time is presented now when the device presents before the update.
void PresentBeforeUpdate()
{
    if (DevicePresentMode() == kPresentBeforeUpdate && IsFrameRendered())
        PlayerPresentFrame();
}

void ResetFrameStatsAfterPresent()
{
    if (DevicePresentMode() == kPresentBeforeUpdate)
        ResetDeviceFrameStats();
}

void UpdateTextureStreamingManager()
{
    CallHook(GetPlayerModuleHooks().updateTextureStreaming);
}

void RendererNotifyInvisible()
{
    if (IsNormalFrameUpdate())
        CallHook(GetPlayerModuleHooks().notifyInvisibleRenderers);
}

void PlayerCleanupCachedData()
{
    if (void (*release)(int32_t) = GetPlayerModuleHooks().releaseUnusedTemporaryTextures)
        release(15);
    CallHook(GetPlayerLoopFrameHooks().OnCleanupCachedData);
}

void UpdateInputManager()
{
    InputManager* input = GetInputManager();
    if (input != nullptr && IsWorldPlayingThisFrame())
        input->ProcessInput();
}

void ScriptRunDelayedStartupFrame()
{
    RunDelayedCalls(kRunStartupFrame);
}

void DeliverIosPlatformEvents()
{
    // A new display list reaches the scripts before the host's own queued notices.
    DeliverPlayerDisplayListChange();
    CallHook(GetPlayerHostHooks().deliverPendingHostEvents);
}

void ScriptRunBehaviourFixedUpdate()
{
    if (IsWorldPlayingThisFrame())
        GetFixedBehaviourManagerInstance().Update();
}

void ScriptRunDelayedFixedFrameRate()
{
    if (IsWorldPlayingThisFrame())
        RunDelayedCalls(kRunFixedFrameRate);
}

void CheckTexFieldInput()
{
    InputManager* input = GetInputManager();
    s_TextFieldInputAtFrameStart = input != nullptr && input->GetTextFieldInput();
}

void SendMouseEvents()
{
    BuildSettings* build = FindBuildSettings();
    if (!IsWorldPlayingThisFrame() || build == nullptr || !build->usesOnMouseEvents)
        return;
    const int32_t mouseUsed = 1;
    CallCoreMethod(kCore_SendMouseEvents_DoSendMouseEvents, &mouseUsed);
}

void ScriptRunBehaviourUpdate()
{
    GetBehaviourManagerInstance().Update();
}

void ScriptRunDelayedDynamicFrameRate()
{
    RunDelayedCalls(kRunDynamicFrameRate);
}

void ScriptRunDelayedTasks()
{
    CallCoreMethod(kCore_RederSynchronizationContext_ExecuteTasks);
}

void ScriptRunBehaviourLateUpdate()
{
    GetLateBehaviourManagerInstance().Update();
}

void PlayerSendFrameStarted()
{
    PlayerLoopFrameHooks& hooks = GetPlayerLoopFrameHooks();
    CallHook(hooks.OnFrameStarted);
    CallHook(hooks.OnBeforeRender);
}

void UpdateCustomRenderTextures()
{
    PlayerGfxDevice* device = GetPlayerGfxDevice();
    if (IsNormalFrameUpdate() && device != nullptr && device->IsValidState())
        CallHook(GetPlayerModuleHooks().updateCustomRenderTextures);
}

void UpdateAllRenderers()
{
    CallHook(GetPlayerModuleHooks().updateAllRenderers);
}

void ProcessWebSendMessages()
{
    DeliverQueuedScriptMessages(GetScriptMessageQueue());
}

void FinishFrameRendering()
{
    if (IsNormalFrameUpdate() && !InBatchMode())
        PlayerLoadingFrame(false);
}

void BatchModeUpdate()
{
    if (IsNormalFrameUpdate() && InBatchMode())
        CallHook(GetPlayerModuleHooks().renderBatchModeFrame);
}

void PlayerSendFrameComplete()
{
    if (!IsNormalFrameUpdate())
        return;
    RunDelayedCalls(kEndOfFrame);
    CallHook(GetPlayerLoopFrameHooks().OnFrameComplete);
}

void PresentAfterDraw()
{
    if (!IsNormalFrameUpdate())
        return;
    const int32_t presentMode = DevicePresentMode();
    PlayerGfxDevice* device = GetPlayerGfxDevice();
    if (device != nullptr && !InBatchMode() && device->IsInsideFrame())
        device->EndFrame();
    PresentFrameIfNeeded(presentMode);
}

void ClearImmediateRenderers()
{
    CallHook(GetPlayerModuleHooks().clearImmediateRenderers);
}

void PlayerSendFramePostPresent()
{
    if (IsNormalFrameUpdate())
        CallHook(GetPlayerLoopFrameHooks().OnFramePostPresent);
}

void UpdateResolution()
{
    if (void (*apply)() = GetPlayerScreenHooks().applyPendingResolution)
        apply();
}

void InputEndFrame()
{
    if (InputManager* input = GetInputManager())
        input->InputEndFrame();
    // The frame's events of the new input system go to their consumer, or are dropped.
    FlushInputEvents();
}

void GUIClearEvents()
{
    GetGUIEventManager().Clear();
}

void ShaderHandleErrors()
{
    CallHook(GetPlayerModuleHooks().shaderHandleErrors);
}

// A text field that took the focus during this frame leaves no key or axis held.
void ResetInputAxis()
{
    InputManager* input = GetInputManager();
    if (input != nullptr && input->GetTextFieldInput() && !s_TextFieldInputAtFrameStart)
        input->ResetInputAxes();
}

void MemoryFrameMaintenance()
{
    GetMemoryManager().FrameMaintenance(false);
}

void ProfilerEndFrame()
{
    if (DevicePresentMode() == kPresentAfterDraw)
        ResetDeviceFrameStats();
}

void InvokeOnBeforeRender()
{
    CallCoreMethod(kCore_Application_InvokeOnBeforeRender);
}

struct StepCallback
{
    int step;
    PlayerLoopStepTable::NativeStepFunction function;
};

const StepCallback kPlayerStepCallbacks[] = {
    {0, PlayerUpdateTime},                 // Initialization/PlayerUpdateTime
    {1, AsyncUploadTimeSlicedUpdate},      // Initialization/AsyncUploadTimeSlicedUpdate
    {7, DoNothing},                        // EarlyUpdate/GpuTimestamp
    {10, ExecuteMainThreadJobs},           // EarlyUpdate/ExecuteMainThreadJobs
    {11, ProcessMouseInWindow},            // EarlyUpdate/ProcessMouseInWindow
    {13, DoNothing},                       // EarlyUpdate/ClearLines
    {14, PresentBeforeUpdate},             // EarlyUpdate/PresentBeforeUpdate
    {15, ResetFrameStatsAfterPresent},     // EarlyUpdate/ResetFrameStatsAfterPresent
    {19, UpdateTextureStreamingManager},   // EarlyUpdate/UpdateTextureStreamingManager
    {20, UpdateScenePreloading},           // EarlyUpdate/UpdatePreloading
    {21, RendererNotifyInvisible},         // EarlyUpdate/RendererNotifyInvisible
    {22, PlayerCleanupCachedData},         // EarlyUpdate/PlayerCleanupCachedData
    {26, UpdateInputManager},              // EarlyUpdate/UpdateInputManager
    {28, ScriptRunDelayedStartupFrame},    // EarlyUpdate/ScriptRunDelayedStartupFrame
    {30, DeliverIosPlatformEvents},        // EarlyUpdate/DeliverIosPlatformEvents
    {37, DoNothing},                       // FixedUpdate/ClearLines
    {41, ScriptRunBehaviourFixedUpdate},   // FixedUpdate/ScriptRunBehaviourFixedUpdate
    {48, ScriptRunDelayedFixedFrameRate},  // FixedUpdate/ScriptRunDelayedFixedFrameRate
    {51, CheckTexFieldInput},              // PreUpdate/CheckTexFieldInput
    {54, SendMouseEvents},                 // PreUpdate/SendMouseEvents
    {58, ScriptRunBehaviourUpdate},        // Update/ScriptRunBehaviourUpdate
    {59, ScriptRunDelayedDynamicFrameRate},// Update/ScriptRunDelayedDynamicFrameRate
    {60, ScriptRunDelayedTasks},           // Update/ScriptRunDelayedTasks
    {70, ScriptRunBehaviourLateUpdate},    // PreLateUpdate/ScriptRunBehaviourLateUpdate
    {72, PlayerSendFrameStarted},          // PostLateUpdate/PlayerSendFrameStarted
    {74, ScriptRunDelayedDynamicFrameRate},// PostLateUpdate/ScriptRunDelayedDynamicFrameRate
    {78, CallUpdateCanvasesHooks},         // PostLateUpdate/PlayerUpdateCanvases
    {83, UpdateCustomRenderTextures},      // PostLateUpdate/UpdateCustomRenderTextures
    {84, UpdateAllRenderers},              // PostLateUpdate/UpdateAllRenderers
    {87, ProcessWebSendMessages},          // PostLateUpdate/ProcessWebSendMessages
    {92, CallEmitCanvasGeometryHooks},     // PostLateUpdate/PlayerEmitCanvasGeometry
    {94, FinishFrameRendering},            // PostLateUpdate/FinishFrameRendering
    {95, BatchModeUpdate},                 // PostLateUpdate/BatchModeUpdate
    {96, PlayerSendFrameComplete},         // PostLateUpdate/PlayerSendFrameComplete
    {98, PresentAfterDraw},                // PostLateUpdate/PresentAfterDraw
    {99, ClearImmediateRenderers},         // PostLateUpdate/ClearImmediateRenderers
    {100, PlayerSendFramePostPresent},     // PostLateUpdate/PlayerSendFramePostPresent
    {101, UpdateResolution},               // PostLateUpdate/UpdateResolution
    {102, InputEndFrame},                  // PostLateUpdate/InputEndFrame
    {103, TriggerEndOfFrameCallbacks},     // PostLateUpdate/TriggerEndOfFrameCallbacks
    {104, GUIClearEvents},                 // PostLateUpdate/GUIClearEvents
    {105, ShaderHandleErrors},             // PostLateUpdate/ShaderHandleErrors
    {106, ResetInputAxis},                 // PostLateUpdate/ResetInputAxis
    {109, MemoryFrameMaintenance},         // PostLateUpdate/MemoryFrameMaintenance
    {111, ProfilerEndFrame},               // PostLateUpdate/ProfilerEndFrame
};
static_assert(std::size(kPlayerStepCallbacks) == 45, "the player owns 45 steps");
} // namespace

void RegisterPlayerLoopCallbacks()
{
    PlayerLoopStepTable& table = GetPlayerLoopStepTable();
    for (const StepCallback& callback : kPlayerStepCallbacks)
        table.nativeSteps[callback.step] = callback.function;
    GetPlayerLoopFrameHooks().OnBeforeRender = InvokeOnBeforeRender;
}
