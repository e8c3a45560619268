#include "engine/core/callbacks/PlayerLoopStepTable.h"

// Zero-initialised before any static initialiser runs.
constinit static PlayerLoopStepTable s_PlayerLoopStepTable{};
static PlayerLoopStepTypeLookup s_StepTypeLookup = nullptr;

// The steps of the default player loop, in order.
static const char* const kStepNames[kPlayerLoopStepCount] = {
    "Initialization/PlayerUpdateTime",
    "Initialization/AsyncUploadTimeSlicedUpdate",
    "Initialization/SynchronizeInputs",
    "Initialization/SynchronizeState",
    "Initialization/XREarlyUpdate",
    "EarlyUpdate/PollPlayerConnection",
    "EarlyUpdate/ProfilerStartFrame",
    "EarlyUpdate/GpuTimestamp",
    "EarlyUpdate/AnalyticsCoreStatsUpdate",
    "EarlyUpdate/RederWebRequestUpdate",
    "EarlyUpdate/ExecuteMainThreadJobs",
    "EarlyUpdate/ProcessMouseInWindow",
    "EarlyUpdate/ClearIntermediateRenderers",
    "EarlyUpdate/ClearLines",
    "EarlyUpdate/PresentBeforeUpdate",
    "EarlyUpdate/ResetFrameStatsAfterPresent",
    "EarlyUpdate/UpdateAllRederWebStreams",
    "EarlyUpdate/UpdateAsyncReadbackManager",
    "EarlyUpdate/UpdateStreamingManager",
    "EarlyUpdate/UpdateTextureStreamingManager",
    "EarlyUpdate/UpdatePreloading",
    "EarlyUpdate/RendererNotifyInvisible",
    "EarlyUpdate/PlayerCleanupCachedData",
    "EarlyUpdate/UpdateMainGameViewRect",
    "EarlyUpdate/UpdateCanvasRectTransform",
    "EarlyUpdate/XRUpdate",
    "EarlyUpdate/UpdateInputManager",
    "EarlyUpdate/ProcessRemoteInput",
    "EarlyUpdate/ScriptRunDelayedStartupFrame",
    "EarlyUpdate/UpdateKinect",
    "EarlyUpdate/DeliverIosPlatformEvents",
    "EarlyUpdate/TangoUpdate",
    "EarlyUpdate/DispatchEventQueueEvents",
    "EarlyUpdate/DirectorSampleTime",
    "EarlyUpdate/PhysicsResetInterpolatedTransformPosition",
    "EarlyUpdate/SpriteAtlasManagerUpdate",
    "EarlyUpdate/PerformanceAnalyticsUpdate",
    "FixedUpdate/ClearLines",
    "FixedUpdate/NewInputFixedUpdate",
    "FixedUpdate/DirectorFixedSampleTime",
    "FixedUpdate/AudioFixedUpdate",
    "FixedUpdate/ScriptRunBehaviourFixedUpdate",
    "FixedUpdate/DirectorFixedUpdate",
    "FixedUpdate/LegacyFixedAnimationUpdate",
    "FixedUpdate/XRFixedUpdate",
    "FixedUpdate/PhysicsFixedUpdate",
    "FixedUpdate/Physics2DFixedUpdate",
    "FixedUpdate/DirectorFixedUpdatePostPhysics",
    "FixedUpdate/ScriptRunDelayedFixedFrameRate",
    "PreUpdate/PhysicsUpdate",
    "PreUpdate/Physics2DUpdate",
    "PreUpdate/CheckTexFieldInput",
    "PreUpdate/IMGUISendQueuedEvents",
    "PreUpdate/NewInputUpdate",
    "PreUpdate/SendMouseEvents",
    "PreUpdate/AIUpdate",
    "PreUpdate/WindUpdate",
    "PreUpdate/UpdateVideo",
    "Update/ScriptRunBehaviourUpdate",
    "Update/ScriptRunDelayedDynamicFrameRate",
    "Update/ScriptRunDelayedTasks",
    "Update/DirectorUpdate",
    "PreLateUpdate/AIUpdatePostScript",
    "PreLateUpdate/DirectorUpdateAnimationBegin",
    "PreLateUpdate/LegacyAnimationUpdate",
    "PreLateUpdate/DirectorUpdateAnimationEnd",
    "PreLateUpdate/DirectorDeferredEvaluate",
    "PreLateUpdate/VOvuUpdate",
    "PreLateUpdate/EndGraphicsJobsAfterScriptUpdate",
    "PreLateUpdate/ParticleSystemBeginUpdateAll",
    "PreLateUpdate/ScriptRunBehaviourLateUpdate",
    "PreLateUpdate/ConstraintManagerUpdate",
    "PostLateUpdate/PlayerSendFrameStarted",
    "PostLateUpdate/DirectorLateUpdate",
    "PostLateUpdate/ScriptRunDelayedDynamicFrameRate",
    "PostLateUpdate/PhysicsSkinnedClothBeginUpdate",
    "PostLateUpdate/UpdateRectTransform",
    "PostLateUpdate/UpdateCanvasRectTransform",
    "PostLateUpdate/PlayerUpdateCanvases",
    "PostLateUpdate/UpdateAudio",
    "PostLateUpdate/VFXUpdate",
    "PostLateUpdate/ParticleSystemEndUpdateAll",
    "PostLateUpdate/EndGraphicsJobsAfterScriptLateUpdate",
    "PostLateUpdate/UpdateCustomRenderTextures",
    "PostLateUpdate/UpdateAllRenderers",
    "PostLateUpdate/EnlightenRuntimeUpdate",
    "PostLateUpdate/UpdateAllSkinnedMeshes",
    "PostLateUpdate/ProcessWebSendMessages",
    "PostLateUpdate/SortingGroupsUpdate",
    "PostLateUpdate/UpdateVideoTextures",
    "PostLateUpdate/UpdateVideo",
    "PostLateUpdate/DirectorRenderImage",
    "PostLateUpdate/PlayerEmitCanvasGeometry",
    "PostLateUpdate/PhysicsSkinnedClothFinishUpdate",
    "PostLateUpdate/FinishFrameRendering",
    "PostLateUpdate/BatchModeUpdate",
    "PostLateUpdate/PlayerSendFrameComplete",
    "PostLateUpdate/UpdateCaptureScreenshot",
    "PostLateUpdate/PresentAfterDraw",
    "PostLateUpdate/ClearImmediateRenderers",
    "PostLateUpdate/PlayerSendFramePostPresent",
    "PostLateUpdate/UpdateResolution",
    "PostLateUpdate/InputEndFrame",
    "PostLateUpdate/TriggerEndOfFrameCallbacks",
    "PostLateUpdate/GUIClearEvents",
    "PostLateUpdate/ShaderHandleErrors",
    "PostLateUpdate/ResetInputAxis",
    "PostLateUpdate/ThreadedLoadingDebug",
    "PostLateUpdate/ProfilerSynchronizeStats",
    "PostLateUpdate/MemoryFrameMaintenance",
    "PostLateUpdate/ExecuteGameCenterCallbacks",
    "PostLateUpdate/ProfilerEndFrame",
};

PlayerLoopStepTable& GetPlayerLoopStepTable()
{
    return s_PlayerLoopStepTable;
}

const char* GetPlayerLoopStepName(int step)
{
    return step >= 0 && step < kPlayerLoopStepCount ? kStepNames[step] : nullptr;
}

void SetPlayerLoopStepTypeLookup(PlayerLoopStepTypeLookup lookup)
{
    s_StepTypeLookup = lookup;
}

const void* FindPlayerLoopTypeByName(const char* name)
{
    return s_StepTypeLookup != nullptr ? s_StepTypeLookup(name) : nullptr;
}

void InitializePlayerLoopStepTypes()
{
    for (int i = 0; i < kPlayerLoopStepCount; ++i)
        s_PlayerLoopStepTable.managedStepTypes[i] = FindPlayerLoopTypeByName(kStepNames[i]);
}
