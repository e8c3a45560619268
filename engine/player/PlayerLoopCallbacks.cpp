#include "engine/player/PlayerLoopCallbacks.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/objects/ScriptMessageQueue.h"
#include "engine/player/EndOfFrameCallbacks.h"
#include "engine/player/PlayerLoop.h"

namespace
{
// Steps that exist for their place in the loop and have no work of their own.
void DoNothing()
{
}

void ExecuteMainThreadJobs()
{
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
        queue->ExecuteMainThreadJobs();
}

void PlayerCleanupCachedData()
{
    PlayerLoopFrameHooks& hooks = GetPlayerLoopFrameHooks();
    if (hooks.OnCleanupCachedData != nullptr)
        hooks.OnCleanupCachedData();
}

void PlayerSendFrameStarted()
{
    PlayerLoopFrameHooks& hooks = GetPlayerLoopFrameHooks();
    if (hooks.OnFrameStarted != nullptr)
        hooks.OnFrameStarted();
    if (hooks.OnBeforeRender != nullptr)
        hooks.OnBeforeRender();
}

void ProcessWebSendMessages()
{
    DeliverQueuedScriptMessages(GetScriptMessageQueue());
}

void PlayerSendFrameComplete()
{
    if (!IsNormalFrameUpdate())
        return;
    PlayerLoopFrameHooks& hooks = GetPlayerLoopFrameHooks();
    if (hooks.OnFrameComplete != nullptr)
        hooks.OnFrameComplete();
}

void PlayerSendFramePostPresent()
{
    PlayerLoopFrameHooks& hooks = GetPlayerLoopFrameHooks();
    if (IsNormalFrameUpdate() && hooks.OnFramePostPresent != nullptr)
        hooks.OnFramePostPresent();
}

void MemoryFrameMaintenance()
{
    GetMemoryManager().FrameMaintenance(false);
}

struct StepCallback
{
    int step;
    PlayerLoopStepTable::NativeStepFunction function;
};

const StepCallback kPlayerStepCallbacks[] = {
    {7, DoNothing},                      // EarlyUpdate/GpuTimestamp
    {10, ExecuteMainThreadJobs},         // EarlyUpdate/ExecuteMainThreadJobs
    {13, DoNothing},                     // EarlyUpdate/ClearLines
    {22, PlayerCleanupCachedData},       // EarlyUpdate/PlayerCleanupCachedData
    {37, DoNothing},                     // FixedUpdate/ClearLines
    {72, PlayerSendFrameStarted},        // PostLateUpdate/PlayerSendFrameStarted
    {78, CallUpdateCanvasesHooks},       // PostLateUpdate/PlayerUpdateCanvases
    {87, ProcessWebSendMessages},        // PostLateUpdate/ProcessWebSendMessages
    {92, CallEmitCanvasGeometryHooks},   // PostLateUpdate/PlayerEmitCanvasGeometry
    {96, PlayerSendFrameComplete},       // PostLateUpdate/PlayerSendFrameComplete
    {100, PlayerSendFramePostPresent},   // PostLateUpdate/PlayerSendFramePostPresent
    {103, TriggerEndOfFrameCallbacks},   // PostLateUpdate/TriggerEndOfFrameCallbacks
    {109, MemoryFrameMaintenance},       // PostLateUpdate/MemoryFrameMaintenance
};
} // namespace

void RegisterPlayerLoopCallbacks()
{
    PlayerLoopStepTable& table = GetPlayerLoopStepTable();
    for (const StepCallback& callback : kPlayerStepCallbacks)
        table.nativeSteps[callback.step] = callback.function;
}
