// A camera's side of culling: the re-entry guard, OnPreCull, the rendering path, the culling
// parameters and planes, and the hand-over to the renderer culling jobs.
#include <algorithm>
#include <cmath>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/string/CoreString.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageId.h"
#include "engine/objects/TimeManager.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraCullingParameters.h"
#include "engine/render/culling/CullingGroup.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/culling/IntermediateRendererLists.h"
#include "engine/render/lighting/LightCulling.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/lod/LODGroupManager.h"
#include "engine/objects/GameManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/player/QualitySettings.h"
#include "engine/player/BuildSettings.h"
#include "engine/render/shadows/ForwardShadows.h"
#include "engine/render/shadows/ShadowMapRendering.h"
#include "engine/render/renderer/RendererScene.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include "engine/shaders/ShaderTags.h"

MessageId kOnPreCull("OnPreCull", kMessageSendToScripts | kMessageSkipDisabledScripts);

namespace
{
bool IsActiveAndEnabled(Camera& camera)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive() && camera.GetEnabled();
}

// OnPreCull and the managed event; false when they disabled a camera that may only render enabled.
bool SendPreCull(Camera& camera, uint32_t optionFlags)
{
    Camera* current = GetCurrentCamera();
    if (GameObject* gameObject = camera.GetGameObjectPtr())
        gameObject->SendMessage(kOnPreCull);
    if (CameraRenderHooks& hooks = GetCameraRenderHooks(); hooks.fireManagedEvent != nullptr)
        hooks.fireManagedEvent(camera, "FireOnPreCull");
    if (!IsActiveAndEnabled(camera) && (optionFlags & kCullFlagForceEvenIfCameraIsNotActive) == 0)
        return false;
    if (GetCurrentCamera() != current)
        SetCurrentCamera(current);
    return true;
}

// The shadow snapshot for a shadow distance of min(far, the quality level's distance); none
// without quality settings.
void SetupCameraShadowCullData(Camera& camera, CullResults& results)
{
    results.hasShadowCullData = false;
    const QualitySettings* quality = static_cast<const QualitySettings*>(GetGameManagerByIndex(kManagerQualitySettings));
    if (quality == nullptr || quality->GetLevelCount() == 0)
        return;
    CameraCullingParameters parameters;
    if (!FillCameraCullingParameters(camera, false, parameters))
        return;
    ShadowCullCamera shadowCamera;
    shadowCamera.orthographic = camera.GetOrthographic();
    shadowCamera.orthographicSize = camera.GetOrthographicSize();
    shadowCamera.fieldOfView = camera.GetFieldOfView();
    shadowCamera.stereo = results.stereo;
    shadowCamera.pixelHeight = results.cullingParameters.lodParameters.cameraPixelHeight;
    shadowCamera.velocity = camera.GetVelocity();
    const float distance = std::min(camera.GetFar(), quality->GetShadowDistance());
    SetupShadowCullData(parameters, shadowCamera, &results.sceneCullingParameters, quality->GetCurrent().shadowProjection, distance,
                        results.shadowCullData);
    results.hasShadowCullData = true;
}

// The camera's view plane, far distance and masks, and its shadow reach when it has shadow cull data.
void MakeLightCullingView(Camera& camera, const CullResults& results, LightCullingView& view)
{
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    const Vector3f forward = NormalizeSafe(-cameraToWorld.GetAxisZ());
    view = LightCullingView();
    view.viewPlane = Plane(forward, -Dot(forward, cameraToWorld.GetPosition()));
    view.nearDistance = camera.GetNear();
    view.farDistance = camera.GetFar();
    view.cullingMask = camera.GetCullingMask();
    view.sceneCullMask = results.cullingParameters.sceneCullMask;
    if (results.hasShadowCullData)
    {
        const ShadowCullData& shadows = results.shadowCullData;
        view.shadowDistance = shadows.shadowDistance;
        view.shadowsPossible = shadows.shadowDistance > view.nearDistance;
        view.useSphereCulling = shadows.useSphereCulling;
        view.shadowCullCenter = shadows.shadowCullCenter;
        view.shadowCullSquaredRadius = shadows.shadowCullSquaredRadius;
        view.shadowCullData = &shadows;
    }
}

// What light culling needs of the camera, for the scene culling pass.
void SetupLightCulling(Camera& camera, CullResults& results)
{
    MakeLightCullingView(camera, results, results.lightView);
    LightCullingContext& context = results.lightContext;
    context = LightCullingContext();
    context.planes = results.cullingParameters.planes;
    context.planeCount = results.cullingParameters.planeCount;
    context.stereo = results.stereo;
    context.worldToClip[0] = camera.GetWorldToClipMatrix();
    context.worldToClip[1] = context.worldToClip[0];
}

SceneNodeListView ViewOf(const SceneNodeList& list)
{
    return SceneNodeListView{list.nodes.data(), list.bounds.data(), int32_t(list.size())};
}

// The kernel side of the camera's parameters and the node lists it culls.
void SetupSceneCullingParameters(CullResults& results, RendererScene& scene, const SceneNodeList& shared, const SceneNodeList& own)
{
    const CullingParameters& camera = results.cullingParameters;
    SceneCullingParameters& out = results.sceneCullingParameters;
    out = SceneCullingParameters();
    for (int i = 0; i < camera.planeCount; ++i)
        out.planes[i] = camera.planes[i];
    out.planeCount = camera.planeCount;
    out.layerMask = camera.cullingMask;
    out.sceneMask = camera.sceneCullMask;
    for (int i = 0; i < 32; ++i)
        out.layerCullDistances[i] = camera.layerCullDistances[i];
    out.layerDistanceMode = camera.layerCull;
    out.eyePosition = camera.position;
    out.customCull = camera.customCull;
    out.customCullUserData = camera.customCullUserData;
    out.renderers[kCullListRenderers] = SceneNodeListView{scene.GetNodes(), scene.GetBounds(), int32_t(scene.GetCount())};
    out.renderers[kCullListSceneIntermediate] = ViewOf(shared);
    out.renderers[kCullListCameraIntermediate] = ViewOf(own);
    out.cullLights = results.cullLights;
    out.cullReflectionProbes = true;
}
// Which level each LOD group shows to this camera, and the fades of its cross-fades.
void SelectLODs(InstanceID camera, CullResults& results)
{
    LODGroupManager* manager = FindLODGroupManager();
    if (manager == nullptr)
        return;
    manager->UpdateGroups();
    // A camera that stopped rendering would otherwise keep its record, and its fades, for good.
    manager->PurgeCameraRecords();
    const LODParameters& lod = results.cullingParameters.lodParameters;
    LODCameraParameters parameters;
    parameters.orthographic = lod.orthographic;
    parameters.position = lod.cameraPosition;
    parameters.fieldOfView = lod.fieldOfView;
    parameters.orthographicSize = lod.orthoSize;
    const float deltaTime = GetGameManagerByIndex(kManagerTimeManager) != nullptr ? GetTimeManager().GetDeltaTime() : 0.0f;
    const LODCameraResults selection = manager->ComputeCameraLODs(camera, parameters, deltaTime);
    results.lodDataSets.resize_initialized(std::max<size_t>(GetLODGroupManagerCount(), size_t(manager->GetManagerIndex()) + 1));
    LODDataSet& set = results.lodDataSets[size_t(manager->GetManagerIndex())];
    set.activeLevelMasks = selection.masks;
    set.fades = selection.fades;
    results.sceneCullingParameters.lodDataSets = results.lodDataSets.data();
}
} // namespace

void Camera::Cull(CullResults& results, uint32_t extraFlags)
{
    CullingOptions options;
    options.camera = this;
    options.flags = extraFlags | kCullFlagNeedsShadowCasters | kCullFlagNeedsLights | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0u);
    CustomCull(options, results, true);
}

void Camera::CullWithReplacement(Shader* shader, const core::string& tag, CullResults& results)
{
    CullingOptions options;
    options.camera = this;
    options.replacementShader = shader;
    options.replacementTagID = tag.empty() ? 0 : GetShaderTagID(tag);
    options.flags = kCullFlagForceEvenIfCameraIsNotActive | kCullFlagNeedsShadowCasters | kCullFlagNeedsLights |
                    (m_OcclusionCulling ? kCullFlagOcclusionCull : 0u);
    CustomCull(options, results, true);
}

void Camera::CustomCull(const CullingOptions& options, CullResults& results, bool sendPreCull)
{
    if (m_IsCulling)
    {
        core::string message =
            FormatString("Recursive culling with the same camera is not possible for camera with name '%s'.", GetName());
        ErrorStringObject(message.c_str(), GetInstanceID());
        return;
    }
    if (!IsValidToRender())
        return;
    // Set before OnPreCull: a Cull of this camera from its own OnPreCull is refused, not recursed.
    m_IsCulling = true;
    if (sendPreCull && !SendPreCull(*this, options.flags))
    {
        m_IsCulling = false;
        return;
    }

    CalculateCullingParameters(results.cullingParameters);
    results.replacementShader = options.replacementShader;
    results.replacementTagID = options.replacementTagID;
    results.cullShadowCasters = (options.flags & kCullFlagNeedsShadowCasters) != 0;
    results.cullLights = (options.flags & kCullFlagNeedsLights) != 0;
    results.stereo = (options.flags & kCullFlagStereo) != 0;
    results.renderingPath = GetRenderingPath();

    // Renderers moved since the last cull bring their bounds up to date first; the scene then stays
    // locked until the results are gone, so the visible indices keep naming the same renderers.
    RendererScene& scene = GetRendererScene();
    if (!results.unlocksRendererScene)
    {
        if (!scene.IsLocked())
            GetRendererUpdateManager().UpdateAll(scene);
        scene.SetLocked(true);
        results.unlocksRendererScene = true;
    }
    // The intermediate lists refuse new renderers from here until they are cleared.
    SceneNodeList& shared = GetSceneIntermediateRenderers();
    shared.culling = true;
    SceneNodeList* own = GetCameraIntermediateRenderers(GetInstanceID(), true);
    own->culling = true;
    if (results.cullShadowCasters)
        SetupCameraShadowCullData(*this, results);
    if (results.cullLights)
        SetupLightCulling(*this, results);
    SetupSceneCullingParameters(results, scene, shared, *own);
    SelectLODs(GetInstanceID(), results);
    CullScene(results);
    if (CullingGroupManager* groups = GetCullingGroupManager())
        groups->CullAndSendEvents(results.sceneCullingParameters, GetInstanceID(), JobFence());

    results.isValid = true;
    m_IsCulling = false;
}

int32_t Camera::GetRenderingPath()
{
    int32_t path = m_RenderingPath;
    if (path == -1)
    {
        // The graphics settings' choice for the device's tier; forward without settings.
        const GraphicsSettings* settings = FindGraphicsSettings();
        path = settings != nullptr ? settings->GetTierSettings(GetGraphicsCaps().activeTier).renderingPath : 1;
    }
    if (path != 2 && path != 3)
        return path;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!(path == 2 ? caps.hasDeferredLighting : caps.hasDeferredShading))
        return 1;
    if (m_Orthographic)
        return 1;
    const Matrix4x4f& projection = GetProjectionMatrix();
    if (projection.Get(2, 0) != 0.0f || projection.Get(2, 1) != 0.0f)
        return 1;
    return path;
}

void Camera::CalculateCullingParameters(CullingParameters& out)
{
    out.cullingMatrix = GetCullingMatrix();
    out.position = GetTransformPosition();
    float farOffset = 0.0f;
    Plane planes[6];
    CalculateCullingPlanes(planes, out.cullingMatrix, farOffset, false, m_FarClip);

    LODParameters lod;
    lod.orthographic = m_Orthographic;
    lod.cameraPosition = out.position;
    lod.fieldOfView = m_projectionMatrixMode == kProjectionPhysical ? m_PhysicalFieldOfView : m_FieldOfView;
    lod.orthoSize = m_OrthographicSize;
    lod.cameraPixelHeight = int32_t(GetScreenPixelRect(false).height);
    out.Init(lod, m_CullingMask, 0x8000000000000000ull, planes, 6);

    if (m_LayerCullSpherical)
    {
        for (int i = 0; i < 32; ++i)
            out.layerCullDistances[i] = m_LayerCullDistances[i];
        out.layerCull = kLayerCullSpherical;
    }
    else
    {
        for (int i = 0; i < 32; ++i)
            out.layerCullDistances[i] = farOffset + (m_LayerCullDistances[i] != 0.0f ? m_LayerCullDistances[i] : m_FarClip);
        out.layerCull = kLayerCullPlanar;
    }
}

void Camera::CalculateCullingPlanes(Plane planes[6], const Matrix4x4f& cullingMatrix, float& farOffset, bool forceCameraPlanes, float farClip)
{
    ExtractProjectionPlanes(cullingMatrix, planes);
    if (!m_ImplicitWorldToCameraMatrix && !forceCameraPlanes)
    {
        farOffset = planes[kCullingPlaneFar].distance - farClip;
        return;
    }
    Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    Vector3f z(cameraToWorld.Get(0, 2), cameraToWorld.Get(1, 2), cameraToWorld.Get(2, 2));
    float length = std::sqrt(Dot(z, z));
    z = length > 0.00001f ? z * (1.0f / length) : Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f p(cameraToWorld.Get(0, 3), cameraToWorld.Get(1, 3), cameraToWorld.Get(2, 3));
    float along = Dot(p, z);
    planes[kCullingPlaneNear] = Plane(-z, along - m_NearClip);
    planes[kCullingPlaneFar] = Plane(z, -along + farClip);
    farOffset = -along;
}

bool Camera::AreShadowsEnabled() const
{
    const BuildSettings* build = FindBuildSettings();
    const QualitySetting* quality = CurrentQualityLevel();
    if (quality == nullptr)
        return false;
    ShadowSupport support;
    support.hasShadows = build == nullptr || build->hasShadows;
    support.qualityShadows = quality->shadows;
    support.shadowDistance = quality->shadowDistance;
    return ShadowsEnabled(support, true);
}
