#include "engine/render/camera/Camera.h"
#include "engine/render/loops/CameraStack.h"
#include <algorithm>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/camera/CameraShadowMapCache.h"
#include "engine/render/camera/LayerMask.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/culling/IntermediateRendererLists.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/render/lighting/StereoRendering.h"
#include "engine/render/loops/RenderLoopContext.h"
#include "engine/render/lod/LODGroupManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"
#include "engine/serialize/FieldRenameRegistry.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/shaders/Shader.h"
#include "engine/textures/RenderTexture.h"
#include "engine/objects/ObjectRegistry.h"

namespace
{
dynamic_array<Camera*>* s_AllCameras = nullptr;
Camera* s_CurrentCamera = nullptr;

dynamic_array<Camera*>& AllCamerasRegistry()
{
    if (s_AllCameras == nullptr)
        s_AllCameras = REDER_NEW(dynamic_array<Camera*>, kMemManager)(kMemManager);
    return *s_AllCameras;
}
} // namespace


Camera* GetCurrentCamera()
{
    return s_CurrentCamera;
}

void SetCurrentCamera(Camera* camera)
{
    s_CurrentCamera = camera;
}

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(Camera, "Camera", "", 20, kTypeConcrete, Camera::InitializeClass, nullptr, Camera::CleanupClass)
REDER_IMPLEMENT_TRANSFER(Camera)

void Camera::InitializeClass()
{
    RegisterFieldRename("Camera", "is ortho graphic", "orthographic");
}

void Camera::CleanupClass()
{
    if (s_AllCameras != nullptr && s_AllCameras->empty())
    {
        REDER_DELETE(s_AllCameras, kMemManager);
        s_AllCameras = nullptr;
    }
}

Camera::Camera(MemLabelId label) : Behaviour(label)
{
    CopyTransparencySortSettings();
    m_ShadowMapCache = REDER_NEW(ShadowMapCache, kMemShadow)();
    m_RenderLoop = CreateCameraRenderLoop();
    AllCamerasRegistry().push_back(this);
}

Camera::~Camera()
{
    DestroyCameraRenderLoop(m_RenderLoop);
    REDER_DELETE(m_ShadowMapCache, kMemShadow);
}

const dynamic_array<Camera*>& Camera::GetAllCameras()
{
    return AllCamerasRegistry();
}

void Camera::CopyTransparencySortSettings()
{
    if (GraphicsSettings* settings = FindGraphicsSettings())
    {
        m_TransparencySortMode = settings->GetTransparencySortMode();
        m_TransparencySortAxis = settings->GetTransparencySortAxis();
    }
    m_ImplicitTransparencySortSettings = true;
}

template<class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (TransferFunction::kIsRemapping)
    {
        transfer.Transfer(m_TargetTexture, "m_TargetTexture");
        return;
    }
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
    transfer.Transfer(m_projectionMatrixMode, "m_projectionMatrixMode");
    transfer.Align();
    transfer.Transfer(m_SensorSize, "m_SensorSize", 0x200000);
    transfer.Transfer(m_LensShift, "m_LensShift", 0x200000);
    transfer.Transfer(m_GateFitMode, "m_GateFitMode");
    transfer.Transfer(m_FocalLength, "m_FocalLength", 0x800000);
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", 0x800000);
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    LayerMaskField cullingMask;
    cullingMask.m_Bits = m_CullingMask;
    transfer.Transfer(cullingMask, "m_CullingMask");
    m_CullingMask = cullingMask.m_Bits;
    transfer.Transfer(m_RenderingPath, "m_RenderingPath", 0x800000);
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay", 0x800000);
    transfer.Transfer(m_TargetEye, "m_TargetEye");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_AllowMSAA, "m_AllowMSAA");
    transfer.Transfer(m_AllowDynamicResolution, "m_AllowDynamicResolution", 0x800000);
    transfer.Transfer(m_ForceIntoRT, "m_ForceIntoRT");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
}

void Camera::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_FocalLength = 50.0f;
    m_SensorSize = Vector2f(36.0f, 24.0f);
    m_LensShift = Vector2f(0.0f, 0.0f);
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_projectionMatrixMode = kProjectionImplicit;
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f);
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_RenderingPath = -1;
    m_Aspect = 1.0f;
    m_Orthographic = false;
    m_HDR = true;
    m_AllowMSAA = true;
    m_ForceIntoRT = false;
    CopyTransparencySortSettings();
    m_OrthographicSize = 5.0f;
    m_FieldOfView = 60.0f;
    m_SavedFieldOfView = 0.0f;
    m_ClearFlags = 1;
    MarkProjectionDirty();
    m_TargetDisplay = 0;
    m_TargetEye = 3;
    m_SceneCullingMask = 0;
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, -1, 3);
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    // Orthographic cameras may look from behind their position, so their near stays as it is.
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
    if (m_Orthographic)
    {
        m_projectionMatrixMode = kProjectionImplicit;
        m_ImplicitNonJitteredProjection = true;
    }
    else
    {
        if (m_projectionMatrixMode == kProjectionPhysical)
        {
            m_SensorSize.x = std::max(m_SensorSize.x, 0.1f);
            m_SensorSize.y = std::max(m_SensorSize.y, 0.1f);
            if (m_ImplicitAspect)
                ResetAspect();
            FocalLengthToFieldOfView();
        }
        if (m_projectionMatrixMode != kProjectionExplicit)
            m_ImplicitNonJitteredProjection = true;
    }
    m_FieldOfView = std::clamp(m_FieldOfView, 0.00001f, 179.0f);
}

void Camera::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    // A changed depth or target must re-sort the camera among the others.
    if ((mode & 1) == 0 && IsAddedToRenderManager())
        ReAddToRenderManager();
    // A camera added beside enabled scripts takes their image filters.
    if ((mode & 4) != 0)
        if (GameObject* gameObject = GetGameObjectPtr())
            for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
            {
                MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(&gameObject->GetComponentAtIndex(i));
                if (behaviour != nullptr && behaviour->GetEnabled() && behaviour->IsAddedToManager())
                    SetImageFilterRegistered(*behaviour, true);
            }
    MarkProjectionDirty();
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::ReAddToRenderManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        manager->RemoveCamera(*this);
        manager->AddCamera(*this);
    }
}

Vector3f Camera::GetTransformPosition() const
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

void Camera::AddToManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCamera(*this);
    if (m_ImplicitAspect)
        ResetAspect();
    m_UseExplicitEyeProjection = false;
    m_LastPosition = GetTransformPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    m_PreviousViewProjection = CalculateDeviceNonJitteredViewProjection();
    m_CurrentViewProjection = m_PreviousViewProjection;
}

void Camera::RemoveFromManager()
{
    ClearCameraIntermediateRenderers(GetInstanceID());
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(*this);
}

void Camera::CleanupBeforeDestroy()
{
    if (s_CurrentCamera == this)
        s_CurrentCamera = nullptr;
    for (int event = 0; event < kCameraEventCount; ++event)
        m_RenderEvents.ReleaseEvent(event);
    // A target texture the device still draws into is unbound before the camera goes.
    RenderTexture::ReleaseCheck(GetTargetTexture());
    m_ShadowMapCache->Clear();
    ReleaseDepthTextures();
    if (LODGroupManager* lod = FindLODGroupManager())
        lod->RemoveCamera(GetInstanceID());
    dynamic_array<Camera*>& cameras = AllCamerasRegistry();
    auto it = std::find(cameras.begin(), cameras.end(), this);
    if (it != cameras.end())
    {
        *it = cameras.back();
        cameras.pop_back();
    }
    // Draws queued for a camera that never rendered them.
    ClearCameraIntermediateRenderers(GetInstanceID());
    Super::CleanupBeforeDestroy();
}

uint32_t Camera::GetWorkingFlags() const
{
    return uint32_t(m_IsRendering) | uint32_t(m_KeepTargetAfterRender) << 8 | uint32_t(m_IsRenderingFromScript) << 16 |
           uint32_t(m_IsCulling) << 24;
}

void Camera::SetNear(float value)
{
    m_NearClip = value;
    MarkProjectionDirty();
}

void Camera::SetFar(float value)
{
    m_FarClip = value;
    MarkProjectionDirty();
}

void Camera::SetOrthographicSize(float value)
{
    m_OrthographicSize = value;
    MarkProjectionDirty();
}

void Camera::SetOrthographic(bool value)
{
    if (value == m_Orthographic)
        return;
    m_projectionMatrixMode = kProjectionImplicit;
    m_Orthographic = value;
    MarkProjectionDirty();
}

void Camera::SetLayerCullDistances(const float distances[32])
{
    std::memcpy(m_LayerCullDistances, distances, sizeof(m_LayerCullDistances));
}

void Camera::SetTransparencySortMode(int32_t mode)
{
    m_TransparencySortMode = mode;
    m_ImplicitTransparencySortSettings = false;
}

Shader* Camera::GetReplacementShader() const
{
    return ObjectCast<Shader>(ResolveInstanceID(m_ReplacementShader.m_InstanceID));
}

void Camera::SetFocalLength(float focalLength)
{
    m_FocalLength = focalLength;
    if (m_projectionMatrixMode == kProjectionPhysical)
        FocalLengthToFieldOfView();
}

void Camera::SetUsePhysicalProperties(bool use)
{
    if (use && m_projectionMatrixMode != kProjectionPhysical)
    {
        MarkProjectionDirty();
        m_projectionMatrixMode = kProjectionPhysical;
        m_Orthographic = false;
        FocalLengthToFieldOfView();
    }
    else if (!use && m_projectionMatrixMode == kProjectionPhysical)
    {
        MarkProjectionDirty();
        m_projectionMatrixMode = kProjectionImplicit;
    }
}

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture.m_InstanceID != 0 ? ObjectCast<RenderTexture>(ResolveInstanceID(m_TargetTexture.m_InstanceID)) : nullptr;
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    if (texture != nullptr)
    {
        if (!texture->IsCreated())
            texture->Create();
        color = texture->GetColorSurface();
        depth = texture->GetDepthSurface();
    }
    else if (GfxDevice* device = GetGfxDevice())
    {
        color = device->GetBackBufferColorSurface();
        depth = device->GetBackBufferDepthSurface();
    }
    SetTargetBuffers(texture, 1, &color, depth, &texture);
    m_UsesExplicitTargetBuffers = false;
}

bool Camera::SetTargetBuffers(RenderTexture* texture, int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                              RenderTexture* const* owners)
{
    // Scripts pass arrays of any length; the camera has eight slots.
    if (count < 1 || count > kMaxCameraColorBuffers)
    {
        core::string message = FormatString("Camera.SetTargetBuffers: %d color buffers were given; a camera takes 1 to %d.", count,
                                            kMaxCameraColorBuffers);
        ErrorStringObject(message.c_str(), GetInstanceID());
        return false;
    }
    InstanceID textureID = texture != nullptr ? texture->GetInstanceID() : 0;
    if (textureID == m_TargetTexture.m_InstanceID)
    {
        bool same = count == m_TargetColorBufferCount && depth == m_TargetDepthBuffer;
        for (int i = 0; same && i < count; ++i)
            same = colors[i] == m_TargetColorBuffers[i];
        if (same || texture != nullptr)
            return true;
    }
    bool added = IsAddedToRenderManager();
    bool current = added && s_CurrentCamera == this;
    bool wasOnScreen = m_TargetTexture.m_InstanceID == 0 && m_TargetBufferTextures[0] == nullptr;

    m_TargetTexture.m_InstanceID = textureID;
    m_CurrentTargetTexture = texture;
    for (int i = 0; i < kMaxCameraColorBuffers; ++i)
    {
        m_TargetColorBuffers[i] = i < count ? colors[i] : nullptr;
        m_TargetBufferTextures[i] = i < count && owners != nullptr ? owners[i] : nullptr;
    }
    m_TargetColorBufferCount = count;
    m_TargetDepthBuffer = depth;
    m_UsesExplicitTargetBuffers = true;
    if (m_ImplicitAspect)
        ResetAspect();
    if (!added)
        return true;
    // A camera drawing right now keeps its lists; the stack being rendered takes the texture.
    if ((m_IsRendering || current || !wasOnScreen || m_IsRenderingFromScript) && texture != nullptr)
    {
        if (CameraStackRenderingState* stack = GetCurrentCameraStackState())
            stack->SetTargetOverride(texture);
        return true;
    }
    ReAddToRenderManager();
    return true;
}

void Camera::OnRenderTextureReleased(RenderTexture* texture)
{
    InstanceID id = texture != nullptr ? texture->GetInstanceID() : 0;
    if (id == 0)
        return;
    // Setting the target re-sorts the render manager's lists, not this registry: a copy is still
    // taken so that a hook that destroys cameras cannot invalidate the walk.
    dynamic_array<Camera*> cameras(AllCamerasRegistry());
    for (Camera* camera : cameras)
    {
        if (camera->m_TargetTexture.m_InstanceID != id)
            continue;
        camera->SetTargetTexture(nullptr);
        if (camera->GetEnabled())
            ErrorStringObject("Releasing render texture that is set as Camera.targetTexture!", camera->GetInstanceID());
    }
}

void Camera::OnRenderSurfaceReleased(RenderSurfaceBase* surface, RenderTexture* texture)
{
    InstanceID id = texture != nullptr ? texture->GetInstanceID() : 0;
    for (Camera* camera : AllCamerasRegistry())
    {
        bool usesSurface = surface != nullptr && camera->m_TargetDepthBuffer == surface;
        for (int i = 0; i < camera->m_TargetColorBufferCount && !usesSurface; ++i)
            usesSurface = surface != nullptr && camera->m_TargetColorBuffers[i] == surface;
        bool usesTexture = id != 0 && camera->m_TargetTexture.m_InstanceID == id;
        if (usesSurface || usesTexture)
        {
            std::fill(std::begin(camera->m_TargetColorBuffers), std::end(camera->m_TargetColorBuffers), nullptr);
            std::fill(std::begin(camera->m_TargetBufferTextures), std::end(camera->m_TargetBufferTextures), nullptr);
            camera->m_TargetColorBufferCount = 1;
            camera->m_TargetDepthBuffer = nullptr;
        }
        if (texture != nullptr && camera->m_CurrentTargetTexture == texture)
            camera->m_CurrentTargetTexture = nullptr;
        if (usesSurface && camera->m_TargetTexture.m_InstanceID == 0 && camera->GetEnabled())
        {
            core::string message = FormatString(
                "Releasing a render texture which is being used as a camera target (via Camera.SetTargetBuffers) for camera with name '%s'.",
                camera->GetName());
            WarningStringObject(message.c_str(), camera->GetInstanceID());
        }
    }
}

bool Camera::IsStereoEnabled() const
{
    StereoCamera stereo;
    stereo.targetEye = m_TargetEye;
    stereo.hasTargetTexture = m_TargetTexture.m_InstanceID != 0;
    stereo.keepTargetAfterRender = m_KeepTargetAfterRender;
    // No stereoscopic display exists on this platform.
    return ::IsStereoEnabled(stereo, false);
}

float Camera::GetStereoSeparation() const
{
    float separation = 0.0f;
    const IVRDeviceShim* device = GetVRDevice();
    if (device != nullptr && device->GetEyeSeparation(separation))
        return separation;
    return m_StereoSeparation;
}

void Camera::SetStereoViewMatrix(int eye, const Matrix4x4f& matrix)
{
    m_StereoViewMatrices[eye & 1] = matrix;
    m_StereoViewMatrixMode = 1;
}

void Camera::SetStereoProjectionMatrix(int eye, const Matrix4x4f& matrix)
{
    m_StereoProjectionMatrices[eye & 1] = matrix;
    m_ExplicitStereoProjections[eye & 1] = matrix;
    m_StereoProjectionSet[eye & 1] = true;
    m_ImplicitStereoProjection = false;
}

void Camera::ResetStereoProjectionMatrices()
{
    m_StereoProjectionSet[0] = m_StereoProjectionSet[1] = false;
    m_ImplicitStereoProjection = true;
}

const Matrix4x4f& Camera::GetStereoViewMatrix(int eye)
{
    eye &= 1;
    if (m_StereoViewMatrixMode == 0 && IsStereoEnabled())
        m_StereoViewMatrices[eye] = GetVRDevice()->GetEyeView(eye);
    return m_StereoViewMatrices[eye];
}

const Matrix4x4f& Camera::GetStereoProjectionMatrix(int eye)
{
    eye &= 1;
    if (m_ImplicitStereoProjection && IsStereoEnabled())
        m_StereoProjectionMatrices[eye] = GetVRDevice()->GetEyeProjection(eye);
    return m_StereoProjectionMatrices[eye];
}

const Matrix4x4f& Camera::GetStereoWorldToClipMatrix(int eye)
{
    eye &= 1;
    Matrix4x4f worldToClip = GetStereoProjectionMatrix(eye);
    worldToClip *= GetStereoViewMatrix(eye);
    m_StereoWorldToClipMatrices[eye] = worldToClip;
    return m_StereoWorldToClipMatrices[eye];
}

const Matrix4x4f& Camera::GetEyeProjectionForMotionVectors(int eye)
{
    eye &= 1;
    return m_StereoProjectionSet[eye] ? m_ExplicitStereoProjections[eye] : GetStereoProjectionMatrix(eye);
}

const Matrix4x4f& Camera::GetCurrentProjectionForMotionVectors()
{
    return m_UseExplicitEyeProjection ? m_CurrentEyeProjection : GetProjectionMatrix();
}

namespace
{
struct CameraEyeLoop
{
    Camera* camera;
    CullResults results[2];
    Camera::EyeRenderFunction render;
};

void ApplyEyeMatrices(Camera& camera, const StereoCamera& stereo)
{
    camera.SetAspect(stereo.aspect);
    camera.SetWorldToCameraMatrix(stereo.worldToCamera);
    camera.SetProjectionMatrix(stereo.projection);
    camera.SetCurrentEyeProjection(stereo.useExplicitEyeProjection, stereo.currentEyeProjection);
}

void CullEye(StereoCamera& stereo, int slot, uint32_t extraCullFlags, void* userData)
{
    CameraEyeLoop& loop = *static_cast<CameraEyeLoop*>(userData);
    ApplyEyeMatrices(*loop.camera, stereo);
    loop.camera->Cull(loop.results[slot], extraCullFlags);
}

void RenderEye(StereoCamera& stereo, int slot, uint32_t flags, void* userData)
{
    CameraEyeLoop& loop = *static_cast<CameraEyeLoop*>(userData);
    ApplyEyeMatrices(*loop.camera, stereo);
    loop.render(*loop.camera, loop.results[slot], flags);
}
} // namespace

void Camera::StereoRender(uint32_t flags, uint32_t extraCullFlags, EyeRenderFunction eyeFunction)
{
    if (eyeFunction == nullptr || GetVRDevice() == nullptr)
        return;
    m_KeepTargetAfterRender = true;
    CameraMatricesSnapshot saved;
    SaveMatrices(saved);
    StereoCamera stereo;
    stereo.targetEye = m_TargetEye;
    stereo.stereoViewMatrixMode = m_StereoViewMatrixMode;
    stereo.hasTargetTexture = m_TargetTexture.m_InstanceID != 0;
    stereo.keepTargetAfterRender = true;
    for (int eye = 0; eye < 2; ++eye)
    {
        stereo.hasExplicitProjection[eye] = m_StereoProjectionSet[eye];
        stereo.explicitProjections[eye] = m_ExplicitStereoProjections[eye];
    }
    stereo.worldToCamera = saved.worldToCamera;
    stereo.projection = saved.projection;
    stereo.aspect = m_Aspect;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    stereo.position = GetTransformPosition();
    stereo.rotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity();
    stereo.stereoSeparation = m_StereoSeparation;

    CameraEyeLoop loop;
    loop.camera = this;
    loop.render = eyeFunction;
    StereoEyeFunctions functions;
    functions.cull = CullEye;
    functions.render = RenderEye;
    functions.userData = &loop;
    ::StereoRender(stereo, flags, extraCullFlags, functions);
    m_StereoViewMatrixMode = stereo.stereoViewMatrixMode;
    m_UseExplicitEyeProjection = false;

    m_KeepTargetAfterRender = false;
    ClearCameraIntermediateRenderers(GetInstanceID());
    m_CurrentTargetTexture = GetTargetTexture();
    m_ShadowMapCache->Clear();
    RestoreMatrices(saved);
    ResetAspect();
}
