#include "engine/render/culling/RenderManager.h"
#include "engine/render/flares/FlareManager.h"
#include "engine/render/halos/HaloManager.h"
#include <algorithm>
#include <cstring>
#include "engine/core/memory/Memory.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/ScriptableRenderContext.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/culling/IntermediateRenderer.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/probes/ReflectionProbes.h"
#include "engine/render/renderer/RendererScene.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/AsyncUploadManager.h"

namespace
{
RenderManager* s_RenderManager = nullptr;
int64_t s_LastRendererUpdateFrame = -1;

Camera* ResolveCamera(InstanceID id)
{
    return ObjectCast<Camera>(FindRegisteredObject(id));
}

bool IsCameraEnabled(Camera& camera)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    return camera.GetEnabled() && gameObject != nullptr && gameObject->IsActive();
}

void RemoveID(dynamic_array<InstanceID>& list, InstanceID id)
{
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

void MakeEmpty(BehaviourListNode& sentinel)
{
    sentinel.previous = &sentinel;
    sentinel.next = &sentinel;
}

void Append(BehaviourListNode& sentinel, BehaviourListNode& node)
{
    node.previous = sentinel.previous;
    node.next = &sentinel;
    sentinel.previous->next = &node;
    sentinel.previous = &node;
}

ShaderPassContext& RenderState()
{
    if (ShaderPassContext* global = GetGlobalShaderPassContext())
        return *global;
    static ShaderPassContext s_State;
    return s_State;
}

void RenderOneCamera(Camera& camera, CameraAfterHaloCallback afterHalo)
{
    CullResults results;
    if (IsCameraEnabled(camera))
        camera.Cull(results, 0);
    if (IsCameraEnabled(camera))
    {
        camera.UpdateVelocity();
        camera.Render(results, RenderState(), kRenderFlagSetRenderTarget, Camera::DefaultPerformRenderFunction(), afterHalo);
    }
}

// A custom pipeline renders the frame's cameras itself, through one context for the whole list.
void SubmitCamerasToPipeline(dynamic_array<Camera*>& cameras)
{
    ScriptableRenderContext context;
    context.ExecuteRenderLoop(cameras, nullptr, nullptr);
}
} // namespace

RenderManager::RenderManager()
    : m_OnscreenCameras(kMemRenderer), m_OffscreenCameras(kMemRenderer), m_PendingAdds(kMemRenderer), m_PendingRemoves(kMemRenderer)
{
    MakeEmpty(m_OnRenderObjectScripts);
}

RenderManager::~RenderManager()
{
    while (m_OnRenderObjectScripts.next != &m_OnRenderObjectScripts)
        BaseBehaviourManager::Delist(*m_OnRenderObjectScripts.next);
}

void RenderManager::AddCamera(Camera& camera)
{
    InstanceID id = camera.GetInstanceID();
    if (m_InsideRenderPass)
    {
        RemoveID(m_PendingRemoves, id);
        m_PendingAdds.push_back(id);
        return;
    }
    RemoveID(m_PendingAdds, id);
    RemoveID(m_PendingRemoves, id);
    RemoveID(m_OnscreenCameras, id);
    RemoveID(m_OffscreenCameras, id);
    dynamic_array<InstanceID>& list = camera.GetTargetTexture() != nullptr ? m_OffscreenCameras : m_OnscreenCameras;
    // Equal depths keep the order in which they were added.
    auto position = std::find_if(list.begin(), list.end(), [&camera](InstanceID other) {
        Camera* resolved = ResolveCamera(other);
        return resolved != nullptr && resolved->GetDepth() > camera.GetDepth();
    });
    list.insert(position, id);
}

void RenderManager::RemoveCamera(Camera& camera)
{
    InstanceID id = camera.GetInstanceID();
    RemoveID(m_PendingAdds, id);
    RemoveID(m_PendingRemoves, id);
    if (m_InsideRenderPass)
    {
        m_PendingRemoves.push_back(id);
        return;
    }
    RemoveID(m_OnscreenCameras, id);
    RemoveID(m_OffscreenCameras, id);
    if (::GetCurrentCamera() == &camera)
        ::SetCurrentCamera(m_OnscreenCameras.empty() ? nullptr : ResolveCamera(m_OnscreenCameras[0]));
}

Camera* RenderManager::GetCurrentCamera() const
{
    return ::GetCurrentCamera();
}

void RenderManager::SetCurrentCamera(Camera* camera)
{
    ::SetCurrentCamera(camera);
}

void RenderManager::ApplyPendingChanges()
{
    dynamic_array<InstanceID> removes(m_PendingRemoves);
    dynamic_array<InstanceID> adds(m_PendingAdds);
    m_PendingRemoves.clear();
    m_PendingAdds.clear();
    for (InstanceID id : removes)
    {
        // A camera destroyed meanwhile only leaves the lists.
        if (Camera* camera = ResolveCamera(id))
            RemoveCamera(*camera);
        else
        {
            RemoveID(m_OnscreenCameras, id);
            RemoveID(m_OffscreenCameras, id);
        }
    }
    for (InstanceID id : adds)
        if (Camera* camera = ResolveCamera(id))
            AddCamera(*camera);
}

void RenderManager::RenderCameraList(const dynamic_array<InstanceID>& list, bool onscreen, int32_t displayIndex,
                                     CameraAfterHaloCallback afterHalo)
{
    if (IsScriptableRenderPipelineActive())
    {
        dynamic_array<Camera*> cameras(kMemTempAlloc);
        if (!onscreen || displayIndex == 0 || displayIndex == -1)
            for (InstanceID id : list)
                if (Camera* camera = ResolveCamera(id))
                    cameras.push_back(camera);
        // Off-screen cameras go to the pipeline only when there are any; the on-screen list always does.
        if (onscreen || !cameras.empty())
            SubmitCamerasToPipeline(cameras);
        return;
    }
    m_InsideRenderPass = true;
    // The list itself does not change during the pass: changes wait in the pending lists.
    dynamic_array<Camera*> cameras(kMemTempAlloc);
    if (!onscreen || displayIndex == 0)
        for (InstanceID id : list)
            if (Camera* camera = ResolveCamera(id); camera != nullptr && IsCameraEnabled(*camera))
                cameras.push_back(camera);
    // Consecutive cameras with the same target render as one stack and share its textures.
    dynamic_array<CameraStack> stacks(kMemTempAlloc);
    BuildCameraStacks(cameras, stacks);
    CameraStackRenderingState* savedState = GetCurrentCameraStackState();
    for (const CameraStack& stack : stacks)
    {
        CameraStackRenderingState state;
        state.InitFromStack(stack, true);
        SetCurrentCameraStackState(&state);
        for (InstanceID id : stack.cameras)
        {
            // An earlier camera's scripts may have disabled or destroyed this one.
            Camera* camera = ResolveCamera(id);
            if (camera == nullptr || !IsCameraEnabled(*camera))
                continue;
            state.SetCurrentCamera(camera);
            SetCurrentCamera(camera);
            RenderOneCamera(*camera, onscreen ? afterHalo : nullptr);
            ClearCameraIntermediateRenderers(id);
        }
        state.ReleaseBuiltinTextures();
        SetCurrentCameraStackState(savedState);
    }
    // The off-screen pass runs once a frame: a pipeline switched off is disposed here.
    if (!onscreen)
        CleanupUnusedRenderPipeline();
    m_InsideRenderPass = false;
    ApplyPendingChanges();
}

void RenderManager::RenderOffscreenCameras()
{
    // Realtime reflection probes refresh before any camera of the frame reads them.
    TickReflectionProbesBeforeRender();
    RenderCameraList(m_OffscreenCameras, false, 0, nullptr);
}

void RenderManager::RenderCameras(int32_t displayIndex, CameraAfterHaloCallback afterHalo)
{
    RenderCameraList(m_OnscreenCameras, true, displayIndex, afterHalo);
}

int RenderManager::GetAllCameras(dynamic_array<Camera*>& out) const
{
    out.clear();
    for (const dynamic_array<InstanceID>* list : {&m_OnscreenCameras, &m_OffscreenCameras})
        for (InstanceID id : *list)
            if (Camera* camera = ResolveCamera(id))
                out.push_back(camera);
    return int(out.size());
}

bool RenderManager::AnyCameraWantsMotionVectors() const
{
    for (const dynamic_array<InstanceID>* list : {&m_OnscreenCameras, &m_OffscreenCameras})
        for (InstanceID id : *list)
            if (Camera* camera = ResolveCamera(id))
                if (IsCameraEnabled(*camera) && (camera->GetDepthTextureMode() & 4u) != 0)
                    return true;
    return false;
}

void RenderManager::UpdatePreviousViewProjections()
{
    for (const dynamic_array<InstanceID>* list : {&m_OnscreenCameras, &m_OffscreenCameras})
        for (InstanceID id : *list)
            if (Camera* camera = ResolveCamera(id))
                camera->UpdatePreviousViewProjection();
}

void RenderManager::ResetAspectOfOnscreenCameras()
{
    for (InstanceID id : m_OnscreenCameras)
        if (Camera* camera = ResolveCamera(id))
            if (camera->GetImplicitAspect())
                camera->ResetAspect();
}

void RenderManager::ClearAllIntermediateRenderers()
{
    ClearAllCameraIntermediateRenderers();
}

void RenderManager::AddOnRenderObject(BehaviourListNode& node)
{
    BaseBehaviourManager::Delist(node);
    Append(m_OnRenderObjectScripts, node);
}

void RenderManager::InvokeOnRenderObject()
{
    // The list moves aside; each script goes back before its call, so a script may add or remove
    // any entry (itself included) while the loop runs and a removed one is simply not reached.
    BehaviourListNode pending;
    MakeEmpty(pending);
    if (m_OnRenderObjectScripts.next != &m_OnRenderObjectScripts)
    {
        pending.next = m_OnRenderObjectScripts.next;
        pending.previous = m_OnRenderObjectScripts.previous;
        pending.next->previous = &pending;
        pending.previous->next = &pending;
        MakeEmpty(m_OnRenderObjectScripts);
    }
    while (pending.next != &pending)
    {
        BehaviourListNode& node = *pending.next;
        BaseBehaviourManager::Delist(node);
        Append(m_OnRenderObjectScripts, node);
        RenderObject(static_cast<MonoBehaviour&>(*node.owner));
    }
}

void UpdateAllRenderersOfFrame()
{
    // Also run after a level load: the update frame moves on once per player frame, so a
    // renderer's previous matrix stays the one of the frame before.
    RendererUpdateManager& updates = GetRendererUpdateManager();
    const TimeManager* time = FindTimeManager();
    int64_t frame = time != nullptr ? time->GetFrameCount() : s_LastRendererUpdateFrame + 1;
    if (frame != s_LastRendererUpdateFrame)
    {
        updates.AdvanceFrame();
        s_LastRendererUpdateFrame = frame;
    }
    // A locked scene belongs to live cull results; their cull already updated it.
    RendererScene& scene = GetRendererScene();
    if (!scene.IsLocked())
        updates.UpdateAll(scene);
    if (LightManager* lights = GetLightManager())
        lights->ProcessChangedTransforms();
}

namespace
{
// Scripts with OnRenderObject join the list the cameras call after they render.
void AddOnRenderObjectScript(BehaviourListNode& node)
{
    GetRenderManager().AddOnRenderObject(node);
}

// A loaded texture or mesh whose data is still on its way to the device waits for it before it
// is awoken. Without a device nothing uploads, so nothing waits.
bool FindPendingUpload(const Object& object, const void*& command, uint32_t& fence)
{
    if (GetGfxDevice() == nullptr)
        return false;
    const AsyncUploadFence pending = object.Is<Mesh>() ? static_cast<const Mesh&>(object).GetAsyncUploadHandle() : AsyncUploadManager::GetUploadFence(&object);
    if (pending.request == nullptr || GetAsyncUploadManager().IsUploadComplete(pending))
        return false;
    command = pending.request;
    fence = pending.version;
    return true;
}

bool IsUploadPending(const void* command, uint32_t fence)
{
    return !GetAsyncUploadManager().IsUploadComplete({static_cast<AsyncUploadRequest*>(const_cast<void*>(command)), fence});
}

// Each frame starts with no camera's queued intermediate renderers left over.
constexpr const char* kClearIntermediateRenderersStep = "EarlyUpdate/ClearIntermediateRenderers";

void SetClearIntermediateRenderersStep(PlayerLoopStepTable::NativeStepFunction function)
{
    for (int step = 0; step < kPlayerLoopStepCount; ++step)
        if (std::strcmp(GetPlayerLoopStepName(step), kClearIntermediateRenderersStep) == 0)
            GetPlayerLoopStepTable().nativeSteps[step] = function;
}

// The engine's clean-up walk, after every object: the manager and the player hooks it installed go.
RuntimeInitializeAndCleanup s_RenderManagerCleanUp(nullptr, [](void*) { DestroyRenderManager(); });
} // namespace

void CreateRenderManager()
{
    if (s_RenderManager != nullptr)
        return;
    s_RenderManager = REDER_NEW(RenderManager, kMemRenderer)();
    SetRenderObjectListFunction(&AddOnRenderObjectScript);
    PlayerModuleHooks& player = GetPlayerModuleHooks();
    player.renderFrameCameras = []() { GetRenderManager().RenderOffscreenCameras(); };
    player.renderDisplayCameras = [](int32_t display) { GetRenderManager().RenderCameras(display, nullptr); };
    player.savePreviousCameraMatrices = []() {
        // Previous matrices are only read by motion vectors.
        RenderManager& manager = GetRenderManager();
        if (manager.AnyCameraWantsMotionVectors())
            manager.UpdatePreviousViewProjections();
    };
    player.clearImmediateRenderers = []() { IntermediateRenderers::Clear(GetSceneIntermediateRenderers(), 0); };
    player.updateAllRenderers = &UpdateAllRenderersOfFrame;
    player.notifyInvisibleRenderers = []() { GetRendererScene().EndFrameVisibility(); };
    player.releaseRenderPipelineFrameState = []() {
        if (IsScriptableRenderPipelineActive())
            ResetAllCameraRenderData();
    };
    player.findPendingUpload = &FindPendingUpload;
    player.isUploadPending = &IsUploadPending;
    SetClearIntermediateRenderersStep([]() { GetRenderManager().ClearAllIntermediateRenderers(); });
    s_LastRendererUpdateFrame = -1;
}

void DestroyRenderManager()
{
    if (s_RenderManager == nullptr)
        return;
    SetRenderObjectListFunction(nullptr);
    PlayerModuleHooks& player = GetPlayerModuleHooks();
    player.renderFrameCameras = nullptr;
    player.renderDisplayCameras = nullptr;
    player.savePreviousCameraMatrices = nullptr;
    player.clearImmediateRenderers = nullptr;
    player.updateAllRenderers = nullptr;
    player.notifyInvisibleRenderers = nullptr;
    player.releaseRenderPipelineFrameState = nullptr;
    player.findPendingUpload = nullptr;
    player.isUploadPending = nullptr;
    SetClearIntermediateRenderersStep(nullptr);
    ResetIntermediateRenderers();
    REDER_DELETE(s_RenderManager, kMemRenderer);
    s_RenderManager = nullptr;
    // Made at start-up with the render manager, they go with it.
    DestroyHaloManager();
    FlareManager::Destroy();
}

RenderManager& GetRenderManager()
{
    return *s_RenderManager;
}

RenderManager* GetRenderManagerPtr()
{
    return s_RenderManager;
}
