// One camera's render from its cull results: the guards and script messages around it, the
// set-up of target, viewport, matrices and built-in constants, the clear by clear flags, the
// scene drawn through the perform function, and the render outside the frame.
#include <algorithm>
#include <cmath>
#include <vector>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/core/time/Clock.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/materials/GrabPasses.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageId.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/player/PlayerLoop.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/batching/CommandBufferExecution.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraCommandBufferEnvironment.h"
#include "engine/render/camera/CameraShadowMapCache.h"
#include "engine/render/camera/GraphicsSettingsShaders.h"
#include "engine/render/camera/Skybox.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/render/culling/IntermediateRendererLists.h"
#include "engine/render/flares/FlareLayer.h"
#include "engine/render/flares/FlareManager.h"
#include "engine/render/layers/GUILayer.h"
#include "engine/render/lighting/CameraDepthTextures.h"
#include "engine/render/lighting/StereoRendering.h"
#include "engine/render/loops/BillboardParams.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/render/loops/DeferredRenderLoop.h"
#include "engine/render/loops/DepthPasses.h"
#include "engine/render/loops/GraphicsBlit.h"
#include "engine/render/loops/ForwardRenderLoop.h"
#include "engine/render/loops/LegacyDeferredRenderLoop.h"
#include "engine/render/loops/MotionVectorRenderLoop.h"
#include "engine/render/loops/RenderLoopContext.h"
#include "engine/render/probes/LightProbeProxyVolume.h"
#include "engine/render/renderer/RendererScene.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/camera/ScriptableRenderContext.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/render/scenelighting/LightmapBinding.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderValueBinding.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

MessageId kOnPreRender("OnPreRender", kMessageSendToScripts | kMessageSkipDisabledScripts);
MessageId kOnPostRender("OnPostRender", kMessageSendToScripts | kMessageSkipDisabledScripts);

namespace
{
void SendCameraMessage(Camera& camera, const MessageId& message, const char* managedEvent)
{
    if (GameObject* gameObject = camera.GetGameObjectPtr())
        gameObject->SendMessage(message);
    if (CameraRenderHooks& hooks = GetCameraRenderHooks(); hooks.fireManagedEvent != nullptr)
        hooks.fireManagedEvent(camera, managedEvent);
}

void SetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    int index = 0;
    if (FindBuiltinVectorParam(name, &index))
    {
        device.GetBuiltinParams().vectors[index] = value;
        device.GetBuiltinParams().dirty = true;
    }
}

void SetBuiltinMatrix(GfxDevice& device, const char* name, const Matrix4x4f& value)
{
    int index = 0;
    if (FindBuiltinMatrixParamByName(name, &index))
    {
        device.GetBuiltinParams().matrices[index] = value;
        device.GetBuiltinParams().dirty = true;
    }
}

constexpr uint32_t kRenderStateODSBit = 0x80000000u;
const char* const kSavedDepthTextureNames[2] = {"_CameraDepthTexture", "_CameraDepthNormalsTexture"};
constexpr int32_t kDepthGraphicsFormat = 144;
constexpr int32_t kPointFilter = 0;

const TierGraphicsSettings* CurrentTierSettings()
{
    GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    switch (GetGraphicsCaps().activeTier)
    {
        case 0: return &settings->m_TierSettings_Tier1;
        case 1: return &settings->m_TierSettings_Tier2;
        default: return &settings->m_TierSettings_Tier3;
    }
}

// The graphics settings' shader of a built-in feature when the feature is on and it resolves.
Shader* EnabledBuiltinShader(int kind)
{
    GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    UseDefaultBuiltinShaders(*settings);
    const BuiltinShaderSettings& feature = settings->GetBuiltinShaderSettings(kind);
    if (feature.m_Mode == 0)
        return nullptr;
    return ObjectCast<Shader>(ResolveInstanceID(feature.m_Shader.m_InstanceID));
}

void PublishTexture(ShaderPassContext& state, const char* property, RenderTexture* texture)
{
    state.properties.SetTexture(GetShaderPropertyID(property), int32_t(texture->GetTextureID()), texture->GetDimension(), 0);
}

class ForwardPerformRenderFunction : public PerformRenderFunction
{
public:
    void operator()(Camera& camera, int renderingPath, CullResults& results) override { camera.DoRenderPath(renderingPath, results); }
};
} // namespace

void DeviceStateSnapshot::Save()
{
    GfxDevice& device = *GetGfxDevice();
    viewport = device.GetViewport();
    scissorEnabled = device.IsScissorEnabled();
    scissor = device.GetScissorRect();
    activeTexture = RenderTexture::GetActive();
    sRGBWrite = device.GetSRGBWrite();
    currentCamera = GetCurrentCamera() != nullptr ? GetCurrentCamera()->GetInstanceID() : 0;
    cameraStackState = GetCurrentCameraStackState();
    world = device.GetWorldMatrix();
    view = device.GetViewMatrix();
    projection = device.GetProjectionMatrix();
    if (ShaderPassContext* global = GetGlobalShaderPassContext())
    {
        for (int i = 0; i < 2; ++i)
        {
            const int offset = global->properties.FindTextureOffset(GetShaderPropertyID(kSavedDepthTextureNames[i]));
            hasDepthTexture[i] = offset >= 0;
            if (hasDepthTexture[i])
                depthTextures[i] = global->properties.GetTextureEntryAtOffset(offset);
        }
    }
}

void DeviceStateSnapshot::Restore()
{
    GfxDevice& device = *GetGfxDevice();
    Camera* camera = ObjectCast<Camera>(FindRegisteredObject(currentCamera));
    SetCurrentCamera(camera);
    SetCurrentCameraStackState(cameraStackState);
    if (camera != nullptr)
    {
        static ShaderPassContext s_LocalState;
        ShaderPassContext* global = GetGlobalShaderPassContext();
        camera->SetupRenderWithOwnMatrices(global != nullptr ? *global : s_LocalState, 0);
    }
    if (activeTexture != nullptr)
        RenderTexture::SetActive(activeTexture);
    else
        RenderTexture::SetBackBufferActive();
    device.SetSRGBWrite(sRGBWrite);
    device.SetViewport(viewport);
    if (scissorEnabled)
        device.SetScissorRect(scissor);
    else
        device.DisableScissor();
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    if (ShaderPassContext* global = GetGlobalShaderPassContext())
    {
        for (int i = 0; i < 2; ++i)
            if (hasDepthTexture[i])
                global->properties.SetTextureEntry(GetShaderPropertyID(kSavedDepthTextureNames[i]), depthTextures[i]);
    }
}

CameraRenderHooks& GetCameraRenderHooks()
{
    static CameraRenderHooks hooks;
    return hooks;
}

PerformRenderFunction& Camera::DefaultPerformRenderFunction()
{
    static ForwardPerformRenderFunction s_Function;
    return s_Function;
}

void Camera::RenderGUILayer(ShaderPassContext& state, uint32_t flags)
{
    GameObject* gameObject = GetGameObjectPtr();
    GUILayer* layer = gameObject != nullptr ? gameObject->QueryComponent<GUILayer>() : nullptr;
    if (layer == nullptr || !layer->GetEnabled())
        return;
    // A stereo render lays its GUI out in the eye viewport the device holds.
    Rectf rect = GetScreenPixelRect(true);
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr && (flags & (kRenderFlagSinglePassStereo | kRenderFlagMultiview | kRenderFlagInstancedStereo)) != 0)
    {
        const RectInt viewport = device->GetViewport();
        rect = Rectf(float(viewport.x), float(viewport.y), float(viewport.width), float(viewport.height));
    }
    layer->Render(GetCullingMask(), state, rect);
}

void Camera::Render(CullResults& results, ShaderPassContext& state, uint32_t flags, PerformRenderFunction& perform,
                    CameraAfterHaloCallback afterHalo)
{
    if (!IsValidToRender() || !results.isValid)
        return;
    if (m_IsRendering)
    {
        core::string message = FormatString("Attempting to render from camera '%s' that is currently being used to render. Create a copy of "
                                            "the camera (Camera.CopyFrom) if you wish to do this.",
                                            GetName());
        WarningStringObject(message.c_str(), GetInstanceID());
        return;
    }
    // Shaders whose programs failed in earlier draws are reset or re-validated before this one.
    Shader::ProcessPendingShaderChanges();
    SetShaderTimeValues(-1.0f);
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr && !device->IsInsideFrame())
        device->BeginFrame();
    m_IsRendering = true;
    // Cleared on every way out: the context lives only as long as this render. A script may
    // destroy the camera from its own OnPostRender, so the camera is looked up again first.
    struct EventContextScope
    {
        Camera& camera;
        InstanceID id;
        ~EventContextScope()
        {
            if (!IsRegisteredInstanceID(id))
                return;
            camera.m_EventPassContext = nullptr;
            camera.m_EventNodes = nullptr;
        }
    } eventScope{*this, GetInstanceID()};
    m_EventPassContext = &state;

    if ((flags & kRenderFlagReplacementShader) == 0)
    {
        // Scripts may not destroy the camera from its own OnPreRender.
        uint32_t hideFlags = GetHideFlags();
        SetHideFlags(hideFlags | kHideFlagDontUnload);
        // Renderers enabled or disabled by OnPreRender join or leave the scene after it.
        RendererScene& scene = GetRendererScene();
        scene.SetLocked(true);
        RenderTexture* targetBefore = m_CurrentTargetTexture;
        SendCameraMessage(*this, kOnPreRender, "FireOnPreRender");
        // A script that gave the camera another target draws into it from here on.
        if (m_CurrentTargetTexture != targetBefore && IsValidToRender())
            SetupTargetAndViewport();
        scene.SetLocked(false);
        if (!scene.IsLocked())
            scene.ApplyPendingChanges();
        if ((hideFlags & kHideFlagDontUnload) == 0)
            SetHideFlags(GetHideFlags() & ~uint32_t(kHideFlagDontUnload));
    }
    if (!IsValidToRender())
    {
        core::string message =
            FormatString("After executing OnPreRender callback, Camera '%s' is no longer valid to use for rendering.", GetName());
        WarningStringObject(message.c_str(), GetInstanceID());
        m_IsRendering = false;
        return;
    }

    // Lines, trails and particles build their camera-facing geometry before the nodes are filled.
    InvokeRendererUpdateCallbacks(results.GetVisibleRenderersByKind(), RendererUpdateCameraData::FromCamera(*this, GetWorldToCameraMatrix()));
    PrepareFrameRender();
    m_CurrentTargetTexture = GetTargetTexture();
    m_EventNodes = &results.GetOrCreateSharedRendererScene()->queue;
    RenderDepthTextures(results, state, flags);
    if ((uint32_t(state.firstWord) & kRenderStateODSBit) != 0)
        RenderODSWorldTexture(results, state, flags);
    CameraStackRenderingState* stack = GetCurrentCameraStackState();
    if (stack != nullptr && stack->GetCurrentCamera() == this)
        m_CurrentTargetTexture = stack->GetOrCreateCurrentTarget();
    SetupRenderWithOwnMatrices(state, flags);
    m_CurrentViewProjection = CalculateDeviceNonJitteredViewProjection();

    // OnPostRender and OnRenderObject scripts may destroy this camera: nothing of it is touched after.
    const InstanceID self = GetInstanceID();
    if (IsValidToRender())
    {
        if (stack != nullptr && stack->GetCurrentCamera() == this && stack->IsFirstNonClearingCamera())
            CopyTargetIntoIntermediate(state);
        perform(*this, results.renderingPath, results);
        SendPostRender(flags);
        if (!IsRegisteredInstanceID(self))
        {
            results.SyncFences();
            return;
        }
    }
    if ((flags & kRenderFlagExplicitlyRequested) != 0 || GetEnabled())
    {
        if ((flags & kRenderFlagReplacementShader) == 0)
            RenderHalosAndFlares(state, flags, afterHalo);
        if (!IsRegisteredInstanceID(self))
        {
            results.SyncFences();
            return;
        }
        RenderImageFilters(state, false);
    }
    if (!m_KeepTargetAfterRender)
        m_CurrentTargetTexture = GetTargetTexture();
    m_IsRendering = false;
    // A replacement-shader render leaves out only the GUI layer: the last command buffers still run.
    if ((flags & kRenderFlagExplicitlyRequested) != 0 || GetEnabled())
    {
        if ((flags & kRenderFlagReplacementShader) == 0)
            RenderGUILayer(state, flags);
        InvokeCameraEvent(20);
    }
    results.SyncFences();
    ReleaseDepthTextures();
    ReleaseGrabTextures();
    // The next frame renders its shadow maps anew; a stereo camera keeps them for its second eye.
    if (!IsStereoEnabled())
        m_ShadowMapCache->Clear();
}

void Camera::StandaloneRender(uint32_t flags, Shader* replacementShader, const core::string& replacementTag)
{
    if (m_IsRenderingFromScript)
        return;
    m_IsRenderingFromScript = true;
    PrepareFrameRender();
    // Canvases are brought up to date and emitted for this camera, as the frame does for its
    // cameras; preview cameras (type 4) show no canvases.
    if (m_CameraType != 4)
    {
        CallUpdateCanvasesHooks();
        GetGlobalCallbacks().cameraRendersAlone.InvokeCallbacks(*this);
    }

    GfxDevice* device = GetGfxDevice();
    const bool restore = device != nullptr && (flags & kRenderFlagDontRestoreRenderState) == 0;
    DeviceStateSnapshot snapshot;
    if (restore)
        snapshot.Save();
    if (m_ImplicitAspect)
        ResetAspect();
    bool beganFrame = false;
    if (device != nullptr && !device->IsInsideFrame())
    {
        device->BeginFrame();
        beganFrame = true;
        if (!device->IsValidState())
        {
            device->EndFrame();
            m_IsRenderingFromScript = false;
            return;
        }
    }
    UpdateVelocity();

    // A camera rendered on its own is a stack of one; its built-in temporaries go back after it.
    CameraStackRenderingStateScope stack(*this);
    ShaderPassContext* global = GetGlobalShaderPassContext();
    static ShaderPassContext s_LocalState;
    ShaderPassContext& state = global != nullptr ? *global : s_LocalState;
    if (IsScriptableRenderPipelineActive())
    {
        RenderScriptablePipeline(state, flags | kRenderFlagExplicitlyRequested, nullptr, nullptr);
    }
    else
    {
        CullResults results;
        CullWithReplacement(replacementShader, replacementTag, results);
        uint32_t renderFlags = flags | kRenderFlagExplicitlyRequested | (replacementShader != nullptr ? kRenderFlagReplacementShader : 0u);
        Render(results, state, renderFlags, DefaultPerformRenderFunction(), nullptr);
        ClearCameraIntermediateRenderers(GetInstanceID());
    }

    if (restore)
        snapshot.Restore();
    if (beganFrame)
        device->EndFrame();
    m_IsRenderingFromScript = false;
}

void Camera::DoRenderPath(int32_t renderingPath, CullResults& results)
{
    // A camera never renders inside its own render (Render refuses it): one holder serves every render.
    CameraRenderLoop& holder = *m_RenderLoop;
    RenderLoopContext& context = *CreateRenderLoopContext(this, results.GetOrCreateSharedRendererScene(), holder);
    context.shadowMapCache = m_ShadowMapCache;
    context.renderingPath = renderingPath;
    GfxDevice* device = GetGfxDevice();
    const bool sRGBWrite = device != nullptr && device->GetSRGBWrite();
    context.SetupCameraState(*this);
    context.CopyCullingSnapshot(results);
    BuildRenderObjectLists(context, results.replacementShader, results.replacementTagID);

    // The deferred paths draw what their G-buffer takes and hand the rest to the forward loop. A
    // deferred path that cannot run (a missing or broken deferred shader, which it logs) draws no
    // opaque object and hands nothing over.
    dynamic_array<RenderObjectEntry> forwardAfterDeferred(kMemTempJobAlloc);
    DeferredOutputs deferred;
    if (renderingPath == 2 || renderingPath == 3)
    {
        if (renderingPath == 2)
            RenderLegacyDeferredLighting(context, context.opaque, forwardAfterDeferred, results, deferred);
        else
            DeferredRenderLoop::Execute(context, context.opaque, forwardAfterDeferred, results, deferred);
        RenderForwardObjectsAfterDeferred(renderingPath, context, results, deferred, forwardAfterDeferred);
    }
    else
    {
        // The scene's lists followed a deferred path that does not run: every node now needs one.
        if (results.renderingPath >= 2 && context.sharedScene != nullptr && results.assignPerObjectData)
            ScheduleNodeLightLists(*context.sharedScene, 1);
        ForwardShaderRenderLoop::Execute(context, context.opaque, results, true, false, true, 0);
    }
    RenderSkybox();
    MotionVectorRenderLoop::Execute(context);
    static ShaderPassContext s_FilterState;
    ShaderPassContext* global = GetGlobalShaderPassContext();
    ShaderPassContext& state = global != nullptr ? *global : s_FilterState;
    RenderHalosForCamera(context, *this, state);
    RenderImageFilters(state, true);
    ApplyCameraProjection(false);
    ForwardShaderRenderLoop::Execute(context, context.transparent, results, false, false, false, 0);
    RenderDepthTextureAdditions(context, deferred, context.transparent, false);
    ApplyCameraProjection(true);
    if (device != nullptr)
        device->SetSRGBWrite(sRGBWrite);
    ReleaseRenderLoopContext(holder);
}

void Camera::AddImageFilter(const ImageFilter& filter)
{
    m_RenderLoop->GetImageFilterLists()->AddImageFilter(filter);
}

void Camera::RemoveImageFilter(Reder::Component* component, ImageFilterFunction render)
{
    m_RenderLoop->GetImageFilterLists()->RemoveImageFilter(component, render);
}

bool Camera::HasImageFilters() const
{
    const ImageFilters& filters = GetImageFilters();
    return !filters.GetOpaqueFilters().empty() || !filters.GetAfterFilters().empty();
}

const ImageFilters& Camera::GetImageFilters() const
{
    return *m_RenderLoop->GetImageFilterLists();
}

void Camera::RenderImageFilters(ShaderPassContext& state, bool opaque)
{
    CameraStackRenderingState* stack = GetCurrentCameraStackState();
    if (stack == nullptr || stack->GetCurrentCamera() != this)
        return;
    if (!HasImageFilters())
    {
        // Without filters the stack's intermediate still ends in the final target after its last camera.
        if (!opaque && stack->IsLastCamera() && m_CurrentTargetTexture != nullptr && m_CurrentTargetTexture != stack->GetFinalTarget())
        {
            RenderAfterImageFilters(state, *stack, GetImageFilters());
            m_CurrentTargetTexture = stack->GetFinalTarget();
            SetupRenderWithOwnMatrices(state, kRenderFlagSetRenderTarget);
        }
        return;
    }
    // Filters draw flat images, never cubemap faces.
    const ShaderKeyword cubemap = GetOrCreateShaderKeyword("STEREO_CUBEMAP_RENDER_ON");
    const bool cubemapWasOn = state.keywords.IsEnabled(cubemap);
    state.keywords.Disable(cubemap);
    InvokeCameraEvent(opaque ? 12 : 18);
    if (opaque)
        RenderOpaqueImageFilters(state, *stack, GetImageFilters());
    else
        RenderAfterImageFilters(state, *stack, GetImageFilters());
    if (cubemapWasOn)
        state.keywords.Enable(cubemap);
    m_CurrentTargetTexture = !opaque && stack->IsLastCamera() ? stack->GetFinalTarget() : stack->GetTarget(true);
    SetupRenderWithOwnMatrices(state, kRenderFlagSetRenderTarget);
    InvokeCameraEvent(opaque ? 13 : 19);
}

void Camera::ApplyCameraProjection(bool jittered)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    device->SetViewMatrix(GetWorldToCameraMatrix());
    device->SetProjectionMatrix(jittered ? GetProjectionMatrix() : GetNonJitteredProjectionMatrix());
}

void Camera::UpdateVelocity()
{
    Vector3f position = GetTransformPosition();
    TimeManager* time = FindTimeManager();
    float inverseDelta = time != nullptr ? time->GetInverseDeltaTime() : 0.0f;
    m_Velocity = (position - m_LastPosition) * inverseDelta;
    m_LastPosition = position;
}

void Camera::PrepareFrameRender()
{
    if (IParticleSystem* particles = GetParticleSystemInterface())
        particles->SyncAllJobs();
    // A locked scene belongs to live cull results, whose cull already updated it.
    RendererScene& scene = GetRendererScene();
    if (!scene.IsLocked())
        GetRendererUpdateManager().UpdateAll(scene);
    if (LightManager* lights = GetLightManager())
        lights->ProcessChangedTransforms();
    // Proxy volumes follow their renderers' bounds; their shader records serve this camera's draws.
    if (LightProbeProxyVolumeManager* volumes = GetLightProbeProxyVolumeManager())
        volumes->Update();
}

void Camera::CopyTargetIntoIntermediate(ShaderPassContext& state)
{
    RenderTexture* target = GetTargetTexture();
    RenderTexture* intermediate = m_CurrentTargetTexture;
    if (intermediate == nullptr || intermediate == target)
        return;
    RectInt rect = GetPixelRectInt(false);
    if (target != nullptr && GetGraphicsCaps().usesOpenGLTextureCoords)
        rect.y = target->GetDataHeight() - rect.y - rect.height;
    const RenderTextureDesc& inter = intermediate->GetRenderTextureDesc();
    const bool direct = target != nullptr && target->GetRenderTextureDesc().antiAliasing == inter.antiAliasing &&
                        target->GetRenderTextureDesc().colorFormat == inter.colorFormat;
    RenderTexture* grab = intermediate;
    if (!direct)
    {
        const int samples = target != nullptr ? target->GetRenderTextureDesc().antiAliasing : 1;
        grab = GetRenderBufferManager().GetTextures().GetTemporary(rect.width, rect.height, 0, inter.colorFormat, 0, 0, samples, 0);
        if (grab == nullptr)
            return;
        grab->Create();
    }
    RenderTexture* previous = RenderTexture::GetActive();
    RenderTexture::SetActive(target);
    grab->GrabPixels(rect.x, rect.y, rect.width, rect.height);
    if (!direct)
    {
        BlitTexture(state, grab, intermediate, 0, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), kBlitSetRenderTarget);
        GetRenderBufferManager().GetTextures().Release(grab);
    }
    if (GetClearFlags() == 4)
    {
        RenderTexture::SetActive(intermediate);
        if (GfxDevice* device = GetGfxDevice())
        {
            const ColorRGBAf black(0.0f, 0.0f, 0.0f, 0.0f);
            device->Clear(6u, &black, 1.0f, 0);
        }
    }
    RenderTexture::SetActive(previous);
}

void Camera::SendPostRender(uint32_t flags)
{
    const InstanceID self = GetInstanceID();
    if ((flags & kRenderFlagReplacementShader) == 0)
        SendCameraMessage(*this, kOnPostRender, "FireOnPostRender");
    if (!IsRegisteredInstanceID(self))
        return;
    CameraRenderHooks& hooks = GetCameraRenderHooks();
    if (hooks.afterRender != nullptr && ((flags & kRenderFlagExplicitlyRequested) != 0 || GetEnabled()))
        hooks.afterRender(*this);
}

void Camera::RenderHalosAndFlares([[maybe_unused]] ShaderPassContext& context, [[maybe_unused]] uint32_t flags, CameraAfterHaloCallback callback)
{
    InvokeCameraEvent(23);
    GameObject* gameObject = GetGameObjectPtr();
    const FlareLayer* layer = gameObject != nullptr ? gameObject->QueryComponent<FlareLayer>() : nullptr;
    FlareManager* flares = GetFlareManager();
    if (layer != nullptr && layer->GetEnabled() && flares != nullptr)
        flares->RenderFlares(GetWorldToCameraMatrix());
    if (callback != nullptr)
        callback(*this);
    InvokeCameraEvent(24);
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->InvokeOnRenderObject();
}

CameraRenderMatrices Camera::GetRenderMatrices()
{
    CameraRenderMatrices matrices;
    matrices.worldToCamera = GetWorldToCameraMatrix();
    matrices.projection = GetProjectionMatrix();
    matrices.position = GetCameraToWorldMatrix().GetPosition();
    matrices.stereoSeparation = m_StereoSeparation;
    return matrices;
}

namespace
{
// Render-texture formats with more than 8 bits of range per channel.
bool IsHDRRenderTextureFormat(int32_t format)
{
    switch (format)
    {
    case 2: case 11: case 12: case 13: case 14: case 15: case 22:
        return true;
    default:
        return false;
    }
}
} // namespace

void Camera::SetupRender(ShaderPassContext& state, const CameraRenderMatrices& matrices, uint32_t flags)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    SetRenderTexturePoolStereoMode();
    m_TargetIsHDR = m_CurrentTargetTexture != nullptr && IsHDRRenderTextureFormat(ResolveRenderTextureFormat(m_CurrentTargetTexture->GetRenderTextureDesc().colorFormat));
    if (m_TargetIsHDR)
        state.firstWord |= int32_t(kRenderStateHDRTarget);
    else
        state.firstWord &= ~int32_t(kRenderStateHDRTarget);
    device->SetSRGBWrite(GetActiveColorSpace() == 1);
    if ((flags & kRenderFlagSetRenderTarget) != 0)
        SetupTargetAndViewport();
    device->SetProjectionMatrix(matrices.projection);
    device->SetViewMatrix(matrices.worldToCamera);
    SetCameraShaderConstants(state, matrices);
    const QualitySettings* quality = FindQualitySettings();
    const bool faceCameraPosition = quality != nullptr && quality->GetLevelCount() > 0 && quality->GetCurrent().billboardsFaceCameraPosition;
    SetBillboardShaderParams(state.keywords, device->GetBuiltinParams(), faceCameraPosition, matrices.worldToCamera, matrices.position);
    if (HasRenderBufferManager())
        GetRenderBufferManager().SetStereoMode(0);
}

void Camera::SetRenderTexturePoolStereoMode()
{
    if (!HasRenderBufferManager())
        return;
    GfxDevice* device = GetGfxDevice();
    const int mode = !IsStereoEnabled() ? 0 : device != nullptr && device->GetSinglePassStereo() != 0 ? 2 : 1;
    GetRenderBufferManager().SetStereoMode(mode);
}

void Camera::SetupTargetAndViewport()
{
    GfxDevice* device = GetGfxDevice();
    // A target that could not get a surface is dropped: the camera draws where it would without one.
    if (m_CurrentTargetTexture != nullptr)
    {
        if (!m_CurrentTargetTexture->IsCreated())
            m_CurrentTargetTexture->Create();
        if (!m_CurrentTargetTexture->IsCreated())
            m_CurrentTargetTexture = nullptr;
    }
    const bool backBuffer = ActivateTarget();
    if (device != nullptr)
        device->SetViewport(backBuffer ? GetPixelRectInt(true) : GetRenderRect());
}

bool Camera::ActivateTarget()
{
    if (m_CurrentTargetTexture != nullptr)
    {
        RenderTexture::SetActive(m_CurrentTargetTexture);
        return false;
    }
    if (m_UsesExplicitTargetBuffers || m_TargetColorBuffers[0] != nullptr)
    {
        RenderTexture::SetActive(m_TargetColorBufferCount, m_TargetColorBuffers, m_TargetDepthBuffer, m_TargetBufferTextures[0], 0, -1, 0, 0);
        if (!m_UsesExplicitTargetBuffers)
            m_CurrentTargetTexture = m_TargetBufferTextures[0];
        return m_TargetBufferTextures[0] == nullptr;
    }
    RenderTexture::SetBackBufferActive();
    return true;
}

bool Camera::DrawsIntoIntermediateTexture() const
{
    const RenderTexture* current = m_CurrentTargetTexture;
    return current != nullptr && current != GetTargetTexture() && current != m_TargetBufferTextures[0];
}

RectInt Camera::GetRenderRect()
{
    // The render loop's intermediate texture holds only this camera's view: all of it is drawn.
    if (DrawsIntoIntermediateTexture())
        return RectInt{0, 0, m_CurrentTargetTexture->GetScaledWidth(), m_CurrentTargetTexture->GetScaledHeight()};
    return GetPixelRectInt(true);
}

void Camera::SetCameraShaderConstants(ShaderPassContext& state, const CameraRenderMatrices& m)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    SetBuiltinVector(*device, "_WorldSpaceCameraPos", Vector4f(m.position.x, m.position.y, m.position.z, 0.0f));

    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    Matrix4x4f worldToCamera = flipZ * m.worldToCamera;
    Matrix4x4f cameraToWorld;
    Matrix4x4f::InvertAffine(worldToCamera, cameraToWorld);
    SetBuiltinMatrix(*device, "reder_WorldToCamera", worldToCamera);
    SetBuiltinMatrix(*device, "reder_CameraToWorld", cameraToWorld);
    Matrix4x4f reflection = worldToCamera;
    reflection.Get(0, 3) = reflection.Get(1, 3) = reflection.Get(2, 3) = 0.0f;
    Matrix4x4f flipY;
    flipY.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
    state.properties.SetMatrix(GetShaderPropertyID("_Reflection"), reflection * flipY);

    float n = GetProjectionNear();
    float f = GetProjectionFar();
    SetBuiltinVector(*device, "_ProjectionParams", Vector4f(device->GetInvertProjection() ? -1.0f : 1.0f, n, f, f != 0.0f ? 1.0f / f : 1.0f));
    Rectf pixels = GetScreenPixelRect(true);
    SetBuiltinVector(*device, "_ScreenParams", Vector4f(pixels.width, pixels.height, 1.0f + 1.0f / pixels.width, 1.0f + 1.0f / pixels.height));
    float x = 1.0f - f / n;
    float y = f / n;
    if (GetGraphicsCaps().usesReverseZ)
        SetBuiltinVector(*device, "_ZBufferParams", Vector4f(-x, y + x, -x / f, y / f + x / f));
    else
        SetBuiltinVector(*device, "_ZBufferParams", Vector4f(x, y, x / f, y / f));
    const Matrix4x4f& projection = m.projection;
    bool orthographic = projection.Get(3, 0) == 0.0f && projection.Get(3, 1) == 0.0f && projection.Get(3, 2) == 0.0f && projection.Get(3, 3) == 1.0f;
    SetBuiltinVector(*device, "reder_OrthoParams", Vector4f(m_OrthographicSize * m_Aspect, m_OrthographicSize, 0.0f, orthographic ? 1.0f : 0.0f));
    Matrix4x4f inverseProjection;
    Matrix4x4f::Invert(projection, inverseProjection);
    SetBuiltinMatrix(*device, "reder_CameraProjection", projection);
    SetBuiltinMatrix(*device, "reder_CameraInvProjection", inverseProjection);

    // The slot without an eye (2) carries the camera's own matrices for shaders that read per-eye ones.
    device->SetStereoMatrix(kCameraEyeNone, kStereoCameraInverseProjection, inverseProjection);
    device->SetStereoMatrix(kCameraEyeNone, kStereoWorldToCamera, worldToCamera);
    device->SetStereoMatrix(kCameraEyeNone, kStereoCameraToWorld, cameraToWorld);
    if ((uint32_t(state.firstWord) & kRenderStateODSBit) != 0)
    {
        const float half = m.stereoSeparation * 0.5f;
        SetBuiltinVector(*device, "reder_HalfStereoSeparation", Vector4f(device->GetStereoActiveEye() == kCameraEyeRight ? half : -half, 0.0f, 0.0f, 0.0f));
    }
}

void Camera::Clear(bool colorOnly)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    Material* sky = GetSkyboxMaterial();
    ColorRGBAf color(0.0f, 0.0f, 0.0f, 0.0f);
    uint32_t kind = m_ClearFlags;
    if (!(m_ClearFlags == 1 && sky != nullptr))
    {
        color = m_BackGroundColor;
        GfxDeviceRenderer renderer = device->GetRenderer();
        bool linear = renderer == GfxDeviceRenderer(11) || renderer == GfxDeviceRenderer(16) ? GetActiveColorSpace() == 1 : device->GetSRGBWrite();
        if (linear)
        {
            color.r = GammaToLinearSpace(color.r);
            color.g = GammaToLinearSpace(color.g);
            color.b = GammaToLinearSpace(color.b);
        }
    }
    uint32_t bits = 0;
    switch (kind)
    {
        case 1: bits = sky != nullptr && !GetGraphicsCaps().needsFullClearForSkybox ? 6u : 7u; break;
        case 2: bits = 7u; break;
        case 3: bits = 6u; break;
        default: return;
    }
    if (colorOnly)
        bits &= 1u;
    const uint64_t start = GetClock().GetNanoseconds();
    device->SetScissorRect(GetRenderRect());
    // The shared clear draws it where the device cannot clear a part of the target.
    ShaderPassContext local;
    ShaderPassContext* global = GetGlobalShaderPassContext();
    ClearRenderTarget(bits, color, 0, global != nullptr ? *global : local, 1.0f);
    device->DisableScissor();
    device->GetFrameStats().clearTicks += GetClock().GetNanoseconds() - start;
}

Material* Camera::GetSkyboxMaterial()
{
    if (Material* own = GetSkyboxComponentMaterial(m_Skybox))
        return own;
    const RenderSettings* settings = FindRenderSettings();
    return settings != nullptr ? dynamic_cast<Material*>(settings->m_SkyboxMaterial.Resolve()) : nullptr;
}

void Camera::RenderSkybox()
{
    if (m_ClearFlags != 1)
        return;
    if (Material* sky = GetSkyboxMaterial())
    {
        InvokeCameraEvent(14);
        ::RenderSkybox(sky, *this);
        InvokeCameraEvent(15);
    }
}

void Camera::AddRenderCallback(CameraRenderCallbackFunction function, void* user, int stage)
{
    if (function == nullptr)
        return;
    for (const RenderCallback& entry : m_RenderCallbacks)
        if (entry.function == function && entry.user == user && entry.stage == stage)
            return;
    m_RenderCallbacks.push_back(RenderCallback{function, user, stage});
}

void Camera::RemoveRenderCallback(CameraRenderCallbackFunction function, void* user, int stage)
{
    for (size_t i = 0; i < m_RenderCallbacks.size(); ++i)
    {
        const RenderCallback& entry = m_RenderCallbacks[i];
        if (entry.function == function && entry.user == user && entry.stage == stage)
        {
            m_RenderCallbacks.erase(m_RenderCallbacks.begin() + i);
            return;
        }
    }
}

void Camera::InvokeCameraEvent(int event)
{
    int stage = event == 10 ? 1 : event == 16 ? 0 : event == 17 ? 2 : -1;
    if (stage >= 0)
        for (size_t i = 0; i < m_RenderCallbacks.size(); ++i)
            if (m_RenderCallbacks[i].stage == stage)
                m_RenderCallbacks[i].function(*this, m_RenderCallbacks[i].user);
    // Outside a render there is no pass context for the buffers' global values.
    if (m_EventPassContext == nullptr || event < 0 || event >= kCameraEventCount || m_RenderEvents.GetBuffers(event).empty())
        return;
    CameraCommandBufferEnvironment environment;
    CommandBufferExecution execution;
    execution.device = GetGfxDevice();
    execution.pass = m_EventPassContext;
    execution.nodes = m_EventNodes;
    execution.pool = GetGrabPassEnvironment();
    execution.environment = &environment;
    ExecuteCommandBuffersForEvent(m_RenderEvents, event, -1, execution);
}

bool Camera::HasCommandBuffers() const
{
    for (int event = 0; event < kCameraEventCount; ++event)
        for (const RenderingCommandBuffer* buffer : m_RenderEvents.GetBuffers(event))
            if (!buffer->GetStream().empty())
                return true;
    return false;
}

Matrix4x4f Camera::CalculateDeviceNonJitteredViewProjection()
{
    Matrix4x4f projection = GetNonJitteredProjectionMatrix();
    GfxDevice* real = GetRealGfxDevice();
    if (GfxDevice* device = real != nullptr ? real : GetGfxDevice())
        device->CalculateDeviceProjection(projection, GetGraphicsCaps().usesOpenGLTextureCoords, device->GetInvertProjection());
    return projection * GetWorldToCameraMatrix();
}

void Camera::UpdatePreviousViewProjection()
{
    m_PreviousViewProjection = m_CurrentViewProjection;
}

void Camera::RenderDepthTextures(CullResults& results, ShaderPassContext& state, uint32_t flags)
{
    state.firstWord &= ~int32_t(kRenderStateDepthTextureRead);
    DepthTextureQuery query;
    query.orthographic = m_Orthographic;
    QualitySettings* quality = FindQualitySettings();
    query.softParticles = quality != nullptr && quality->GetLevelCount() > 0 && quality->GetCurrent().softParticles;
    query.renderingPath = results.renderingPath;
    query.depthTextureMode = m_DepthTextureMode;
    query.deferredReadsDepth = GetGraphicsCaps().hasSampleableDepthOfColorRT;
    const TierGraphicsSettings* tier = CurrentTierSettings();
    query.cascadedShadowMaps = tier != nullptr && tier->useCascadedShadowMaps;
    query.replacementAllowsShadows = (flags & kRenderFlagReplacementShader) == 0;
    GraphicsSettings* settings = FindGraphicsSettings();
    query.screenSpaceShadowShader = settings != nullptr && settings->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows).m_Mode != 0;
    query.cullShadows = results.cullShadowCasters;
    query.shadowsEnabled = results.hasShadowCullData && AreShadowsEnabled();
    query.depthFormatRenderable = GetGraphicsCaps().IsFormatSupported(kDepthGraphicsFormat, kUsageRender, 0);
    query.validToRender = IsValidToRender();
    query.depthNormalsShader = EnabledBuiltinShader(kBuiltinShaderDepthNormals) != nullptr;
    const DepthTextureDecision decision = DecideDepthTextures(query);
    if (decision.depthTextureRead)
        state.firstWord |= int32_t(kRenderStateDepthTextureRead);
    if (decision.depth)
        RenderDepthTexture(results, state, flags);
    if (decision.depthNormals)
        RenderDepthNormalsTexture(results, state, flags);
    // The camera's own target comes back on every device: a render without the set-target flag
    // would otherwise draw the scene into the last depth texture.
    if (decision.depth || decision.depthNormals)
        ActivateTarget();
}

namespace
{
// A point-filtered temporary texture of the camera's size, named and made active; null when the
// pool has none.
// In stereo the size follows the VR eye texture (scaled by the viewport) and an eye texture array
// gives two slices; deviceDepth takes the device's depth format there.
RenderTexture* TakeCameraTexture(Camera& camera, const char* name, int32_t colorFormat, bool deviceDepth)
{
    if (!HasRenderBufferManager())
        return nullptr;
    uint32_t requestFlags = 0;
    if (camera.UsesDynamicResolution())
        requestFlags |= kTempDynamicScale;
    const RectInt rect = camera.GetPixelRectInt(false);
    int width = rect.width, height = rect.height, slices = 1;
    int32_t depthFormat = 2;
    VREyeTextureDesc eye;
    const IVRDeviceShim* device = GetVRDevice();
    if (device != nullptr && camera.IsStereoEnabled() && device->GetEyeTextureDesc(eye))
    {
        const Rectf& viewport = camera.GetNormalizedViewportRect();
        width = int(std::lround(float(eye.width) * viewport.width));
        height = int(std::lround(float(eye.height) * viewport.height));
        if (eye.dimension == 5)
        {
            slices = 2;
            requestFlags |= kTempArray;
        }
        if (deviceDepth)
            depthFormat = eye.depthFormat;
    }
    RenderTexture* texture =
        GetRenderBufferManager().GetTextures().GetTemporary(width, height, slices, depthFormat, colorFormat, 1, requestFlags, 1, 0);
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(kPointFilter);
    // Slice -1 binds every slice of an eye array.
    RenderTexture::SetActive(texture, 0, -1, slices > 1 ? -1 : 0);
    return texture;
}

void GiveBack(RenderTexture*& texture)
{
    if (texture != nullptr && HasRenderBufferManager())
        GetRenderBufferManager().GetTextures().Release(texture);
    texture = nullptr;
}

void ClearActiveTarget(const ColorRGBAf& color)
{
    if (GfxDevice* device = GetGfxDevice())
        device->Clear(7u, &color, 1.0f, 0);
}
} // namespace

namespace
{
bool DynamicBatchingEnabled()
{
    const BuildSettings* build = FindBuildSettings();
    return build == nullptr || build->enableDynamicBatching;
}
} // namespace

void Camera::RenderDepthTexture(CullResults& results, ShaderPassContext& state, uint32_t flags)
{
    GiveBack(m_DepthTexture);
    m_DepthTexture = TakeCameraTexture(*this, "Camera DepthTexture", 1, false);
    if (m_DepthTexture == nullptr)
        return;
    ClearActiveTarget(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    // The target stays the depth texture.
    SetupRenderWithOwnMatrices(state, flags & ~uint32_t(kRenderFlagSetRenderTarget));
    InvokeCameraEvent(0);
    if (results.sharedScene != nullptr)
    {
        QualitySettings* quality = FindQualitySettings();
        const int shadowProjection = quality != nullptr && quality->GetLevelCount() > 0 ? quality->GetCurrent().shadowProjection : 1;
        RenderCameraDepthPass(results.sharedScene->queue, GetWorldToCameraMatrix(), shadowProjection, DynamicBatchingEnabled(), results.replacementShader,
                              results.replacementTagID);
    }
    PublishTexture(state, "_CameraDepthTexture", m_DepthTexture);
    PublishTexture(state, "_LastCameraDepthTexture", m_DepthTexture);
    InvokeCameraEvent(1);
}

void Camera::RenderDepthNormalsTexture(CullResults& results, ShaderPassContext& state, uint32_t flags)
{
    Shader* shader = EnabledBuiltinShader(kBuiltinShaderDepthNormals);
    if (shader == nullptr)
        return;
    GiveBack(m_DepthNormalsTexture);
    m_DepthNormalsTexture = TakeCameraTexture(*this, "Camera DepthNormalsTexture", 0, true);
    if (m_DepthNormalsTexture == nullptr)
        return;
    RenderWithReplacementIntoTexture(results, state, flags, shader, m_DepthNormalsTexture, "_CameraDepthNormalsTexture",
                                     ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), "_LastCameraDepthNormalsTexture", 2, 3);
}

void Camera::RenderODSWorldTexture(CullResults& results, ShaderPassContext& state, uint32_t flags)
{
    auto find = [](const char* name) -> Shader* {
        ScriptMapper* mapper = GetScriptMapper();
        return mapper != nullptr ? mapper->FindShader(name) : nullptr;
    };
    Shader* shader = ObjectCast<Shader>(ResolveInstanceID(m_ODSWorldShader));
    shader = FindODSWorldShader(shader, m_ODSWorldShaderSearched, GetInstanceID(), find);
    m_ODSWorldShader = shader != nullptr ? shader->GetInstanceID() : 0;
    GiveBack(m_ODSWorldTexture);
    m_ODSWorldTexture = TakeCameraTexture(*this, "Camera ODSWorldTexture", 11, true);
    if (m_ODSWorldTexture == nullptr)
        return;
    RenderWithReplacementIntoTexture(results, state, flags, shader, m_ODSWorldTexture, "_CameraODSWorldTexture", ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f),
                                     "_CameraODSWorldTexture", 2, 3);
}

void Camera::RenderWithReplacementIntoTexture(CullResults& results, ShaderPassContext& state, uint32_t flags, Shader* shader, RenderTexture* texture,
                                              const char* property, const ColorRGBAf& clearColor, const char* lastProperty, int beforeEvent,
                                              int afterEvent)
{
    ClearActiveTarget(clearColor);
    SetupRenderWithOwnMatrices(state, flags & ~uint32_t(kRenderFlagSetRenderTarget));
    InvokeCameraEvent(beforeEvent);
    // Each object draws the replacement subshader whose "RenderType" matches its own shader's.
    if (shader != nullptr && results.sharedScene != nullptr)
        RenderReplacementPassForScene(results.sharedScene->queue, GetWorldToCameraMatrix(), *shader, g_ShaderTagRenderType);
    PublishTexture(state, property, texture);
    PublishTexture(state, lastProperty, texture);
    InvokeCameraEvent(afterEvent);
}

RenderTexture* Camera::GetBuiltinTexture(int kind) const
{
    switch (kind)
    {
        case kBuiltinCameraDepthNormals: return m_DepthNormalsTexture;
        case kBuiltinCameraDepth: return m_DepthTexture;
        case kBuiltinCameraTarget: return m_CurrentTargetTexture;
        default: break;
    }
    // The other kinds (motion vectors, G-buffers, ...) belong to the stack being rendered.
    const CameraStackRenderingState* stack = GetCurrentCameraStackState();
    return stack != nullptr ? stack->GetBuiltinTexture(kind) : nullptr;
}

void Camera::ReleaseDepthTextures()
{
    GiveBack(m_DepthTexture);
    GiveBack(m_DepthNormalsTexture);
    GiveBack(m_ODSWorldTexture);
}

int32_t Camera::GetDefaultTargetFormat(bool wantHDR, int msaaSamples, bool noTenBit) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const TierGraphicsSettings* tier = CurrentTierSettings();
    TargetFormatQuery query;
    query.tierAllowsHDR = tier != nullptr && tier->useHDR;
    query.hdrMode = tier != nullptr ? tier->hdrMode : 1;
    GfxDevice* device = GetGfxDevice();
    query.gles2 = device != nullptr && device->GetRenderer() == kGfxRendererOpenGLES20;
    query.renderable48 = caps.IsFormatSupported(48, kUsageRender, 0);
    query.renderable74 = caps.IsFormatSupported(74, kUsageRender, 0);
    query.renderable75 = caps.IsFormatSupported(75, kUsageRender, 0);
    const IVRDeviceShim* vr = GetVRDevice();
    query.hasVRDevice = vr != nullptr;
    VREyeTextureDesc eye;
    if (vr != nullptr && vr->GetEyeTextureDesc(eye))
        query.vrEyeTextureFormat = eye.colorFormat;
    return ::GetDefaultTargetFormat(query, wantHDR, msaaSamples, noTenBit);
}
