#include "api/core/PlayerLoopStepTypes.h"

#include "engine/scripting/runtime/ClassRegistration.h"

// Each list names a phase's steps; the step's struct is nested in its phase's struct.
#define INITIALIZATION_STEPS(STEP) \
    STEP(Initialization, AsyncUploadTimeSlicedUpdate) \
    STEP(Initialization, PlayerUpdateTime) \
    STEP(Initialization, SynchronizeInputs) \
    STEP(Initialization, SynchronizeState) \
    STEP(Initialization, XREarlyUpdate)

#define EARLY_UPDATE_STEPS(STEP) \
    STEP(EarlyUpdate, AnalyticsCoreStatsUpdate) \
    STEP(EarlyUpdate, ClearIntermediateRenderers) \
    STEP(EarlyUpdate, ClearLines) \
    STEP(EarlyUpdate, DeliverIosPlatformEvents) \
    STEP(EarlyUpdate, DirectorSampleTime) \
    STEP(EarlyUpdate, DispatchEventQueueEvents) \
    STEP(EarlyUpdate, ExecuteMainThreadJobs) \
    STEP(EarlyUpdate, GpuTimestamp) \
    STEP(EarlyUpdate, PerformanceAnalyticsUpdate) \
    STEP(EarlyUpdate, PhysicsResetInterpolatedTransformPosition) \
    STEP(EarlyUpdate, PlayerCleanupCachedData) \
    STEP(EarlyUpdate, PollHtcsPlayerConnection) \
    STEP(EarlyUpdate, PollPlayerConnection) \
    STEP(EarlyUpdate, PresentBeforeUpdate) \
    STEP(EarlyUpdate, ProcessMouseInWindow) \
    STEP(EarlyUpdate, ProcessRemoteInput) \
    STEP(EarlyUpdate, ProfilerStartFrame) \
    STEP(EarlyUpdate, RendererNotifyInvisible) \
    STEP(EarlyUpdate, ResetFrameStatsAfterPresent) \
    STEP(EarlyUpdate, ScriptRunDelayedStartupFrame) \
    STEP(EarlyUpdate, SpriteAtlasManagerUpdate) \
    STEP(EarlyUpdate, TangoUpdate) \
    STEP(EarlyUpdate, RederWebRequestUpdate) \
    STEP(EarlyUpdate, UpdateAllRederWebStreams) \
    STEP(EarlyUpdate, UpdateAsyncReadbackManager) \
    STEP(EarlyUpdate, UpdateCanvasRectTransform) \
    STEP(EarlyUpdate, UpdateInputManager) \
    STEP(EarlyUpdate, UpdateKinect) \
    STEP(EarlyUpdate, UpdateMainGameViewRect) \
    STEP(EarlyUpdate, UpdatePreloading) \
    STEP(EarlyUpdate, UpdateStreamingManager) \
    STEP(EarlyUpdate, UpdateTextureStreamingManager) \
    STEP(EarlyUpdate, XRUpdate)

#define FIXED_UPDATE_STEPS(STEP) \
    STEP(FixedUpdate, AudioFixedUpdate) \
    STEP(FixedUpdate, ClearLines) \
    STEP(FixedUpdate, DirectorFixedSampleTime) \
    STEP(FixedUpdate, DirectorFixedUpdate) \
    STEP(FixedUpdate, DirectorFixedUpdatePostPhysics) \
    STEP(FixedUpdate, LegacyFixedAnimationUpdate) \
    STEP(FixedUpdate, NewInputFixedUpdate) \
    STEP(FixedUpdate, Physics2DFixedUpdate) \
    STEP(FixedUpdate, PhysicsFixedUpdate) \
    STEP(FixedUpdate, ScriptRunBehaviourFixedUpdate) \
    STEP(FixedUpdate, ScriptRunDelayedFixedFrameRate) \
    STEP(FixedUpdate, XRFixedUpdate)

#define PRE_UPDATE_STEPS(STEP) \
    STEP(PreUpdate, AIUpdate) \
    STEP(PreUpdate, CheckTexFieldInput) \
    STEP(PreUpdate, IMGUISendQueuedEvents) \
    STEP(PreUpdate, NewInputUpdate) \
    STEP(PreUpdate, Physics2DUpdate) \
    STEP(PreUpdate, PhysicsUpdate) \
    STEP(PreUpdate, SendMouseEvents) \
    STEP(PreUpdate, UpdateVideo) \
    STEP(PreUpdate, WindUpdate)

#define UPDATE_STEPS(STEP) \
    STEP(Update, DirectorUpdate) \
    STEP(Update, ScriptRunBehaviourUpdate) \
    STEP(Update, ScriptRunDelayedDynamicFrameRate) \
    STEP(Update, ScriptRunDelayedTasks)

#define PRE_LATE_UPDATE_STEPS(STEP) \
    STEP(PreLateUpdate, AIUpdatePostScript) \
    STEP(PreLateUpdate, ConstraintManagerUpdate) \
    STEP(PreLateUpdate, DirectorDeferredEvaluate) \
    STEP(PreLateUpdate, DirectorUpdateAnimationBegin) \
    STEP(PreLateUpdate, DirectorUpdateAnimationEnd) \
    STEP(PreLateUpdate, EndGraphicsJobsAfterScriptUpdate) \
    STEP(PreLateUpdate, LegacyAnimationUpdate) \
    STEP(PreLateUpdate, ParticleSystemBeginUpdateAll) \
    STEP(PreLateUpdate, ScriptRunBehaviourLateUpdate) \
    STEP(PreLateUpdate, VOvuUpdate) \
    STEP(PreLateUpdate, UpdateMasterServerInterface) \
    STEP(PreLateUpdate, UpdateNetworkManager)

#define POST_LATE_UPDATE_STEPS(STEP) \
    STEP(PostLateUpdate, BatchModeUpdate) \
    STEP(PostLateUpdate, ClearImmediateRenderers) \
    STEP(PostLateUpdate, DirectorLateUpdate) \
    STEP(PostLateUpdate, DirectorRenderImage) \
    STEP(PostLateUpdate, EndGraphicsJobsAfterScriptLateUpdate) \
    STEP(PostLateUpdate, EnlightenRuntimeUpdate) \
    STEP(PostLateUpdate, ExecuteGameCenterCallbacks) \
    STEP(PostLateUpdate, FinishFrameRendering) \
    STEP(PostLateUpdate, GUIClearEvents) \
    STEP(PostLateUpdate, InputEndFrame) \
    STEP(PostLateUpdate, MemoryFrameMaintenance) \
    STEP(PostLateUpdate, ParticleSystemEndUpdateAll) \
    STEP(PostLateUpdate, PhysicsSkinnedClothBeginUpdate) \
    STEP(PostLateUpdate, PhysicsSkinnedClothFinishUpdate) \
    STEP(PostLateUpdate, PlayerEmitCanvasGeometry) \
    STEP(PostLateUpdate, PlayerSendFrameComplete) \
    STEP(PostLateUpdate, PlayerSendFramePostPresent) \
    STEP(PostLateUpdate, PlayerSendFrameStarted) \
    STEP(PostLateUpdate, PlayerUpdateCanvases) \
    STEP(PostLateUpdate, PresentAfterDraw) \
    STEP(PostLateUpdate, ProcessWebSendMessages) \
    STEP(PostLateUpdate, ProfilerEndFrame) \
    STEP(PostLateUpdate, ProfilerSynchronizeStats) \
    STEP(PostLateUpdate, ResetInputAxis) \
    STEP(PostLateUpdate, ScriptRunDelayedDynamicFrameRate) \
    STEP(PostLateUpdate, ShaderHandleErrors) \
    STEP(PostLateUpdate, SortingGroupsUpdate) \
    STEP(PostLateUpdate, ThreadedLoadingDebug) \
    STEP(PostLateUpdate, TriggerEndOfFrameCallbacks) \
    STEP(PostLateUpdate, UpdateAllRenderers) \
    STEP(PostLateUpdate, UpdateAllSkinnedMeshes) \
    STEP(PostLateUpdate, UpdateAudio) \
    STEP(PostLateUpdate, UpdateCanvasRectTransform) \
    STEP(PostLateUpdate, UpdateCaptureScreenshot) \
    STEP(PostLateUpdate, UpdateCustomRenderTextures) \
    STEP(PostLateUpdate, UpdateRectTransform) \
    STEP(PostLateUpdate, UpdateResolution) \
    STEP(PostLateUpdate, UpdateSubstance) \
    STEP(PostLateUpdate, UpdateVideo) \
    STEP(PostLateUpdate, UpdateVideoTextures) \
    STEP(PostLateUpdate, VFXUpdate) \
    STEP(PostLateUpdate, XRPostPresent)

#define REDER_PLAYER_LOOP_PHASES(PHASE) \
    PHASE(Initialization, INITIALIZATION_STEPS) \
    PHASE(EarlyUpdate, EARLY_UPDATE_STEPS) \
    PHASE(FixedUpdate, FIXED_UPDATE_STEPS) \
    PHASE(PreUpdate, PRE_UPDATE_STEPS) \
    PHASE(Update, UPDATE_STEPS) \
    PHASE(PreLateUpdate, PRE_LATE_UPDATE_STEPS) \
    PHASE(PostLateUpdate, POST_LATE_UPDATE_STEPS)

namespace RederEngine::Experimental::PlayerLoop
{
#define DECLARE_STEP(phase, step) \
    struct step                   \
    {                             \
    };
#define DECLARE_PHASE(phase, steps) \
    struct phase                    \
    {                               \
        steps(DECLARE_STEP)         \
    };
REDER_PLAYER_LOOP_PHASES(DECLARE_PHASE)
#undef DECLARE_PHASE
#undef DECLARE_STEP
} // namespace RederEngine::Experimental::PlayerLoop

namespace PlayerLoop = RederEngine::Experimental::PlayerLoop;

#define DECLARE_STEP_RECORD(phase, step) REDER_VALUE_TYPE(PlayerLoop::phase::step);
#define DECLARE_PHASE_RECORD(phase, steps) \
    REDER_VALUE_TYPE(PlayerLoop::phase);   \
    steps(DECLARE_STEP_RECORD)
REDER_PLAYER_LOOP_PHASES(DECLARE_PHASE_RECORD)
#undef DECLARE_PHASE_RECORD
#undef DECLARE_STEP_RECORD

#define DESCRIBE_STEP(phase, step)                                                                \
    REDER_VALUE_TYPE_BEGIN(PlayerLoop::phase::step, "RederEngine.Experimental.PlayerLoop", #step) \
    REDER_VALUE_TYPE_END()
#define NEST_STEP(phase, step) d.Nested<PlayerLoop::phase::step>();
#define DESCRIBE_PHASE(phase, steps)                                                         \
    REDER_VALUE_TYPE_BEGIN(PlayerLoop::phase, "RederEngine.Experimental.PlayerLoop", #phase) \
        steps(NEST_STEP)                                                                     \
    REDER_VALUE_TYPE_END()                                                                   \
    steps(DESCRIBE_STEP)
REDER_PLAYER_LOOP_PHASES(DESCRIBE_PHASE)
#undef DESCRIBE_PHASE
#undef NEST_STEP
#undef DESCRIBE_STEP

#define ADD_STEP(phase, step) assembly.ValueType<PlayerLoop::phase::step>();
#define ADD_PHASE(phase, steps)                \
    assembly.ValueType<PlayerLoop::phase>();   \
    steps(ADD_STEP)
void RegisterPlayerLoopStepTypes(ManagedAssemblyBuilder& assembly)
{
    REDER_PLAYER_LOOP_PHASES(ADD_PHASE)
}
#undef ADD_PHASE
#undef ADD_STEP
