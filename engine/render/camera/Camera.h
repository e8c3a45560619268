// The component that turns the scene into an image: its settings with their stored form, its
// derived matrices (CameraProjection.cpp), its place on the target and the conversions between
// screen, viewport and world (CameraViewport.cpp), and its render target. Every camera is also kept
// in the all-cameras registry, which the render-texture release checks walk.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/string/CoreString.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/PPtr.h"
#include "engine/render/batching/RenderingCommandBuffer.h"
#include "engine/render/loops/ImageFilters.h"
#include "engine/shaders/TextureSource.h"

class Camera;
class CameraStackRenderingState;
class Skybox;
class Material;
class RenderTexture;
class Shader;
class Texture;
struct CameraRenderLoop;
struct CullingParameters;
struct CullResults;
struct Plane;
struct RenderNodeQueue;
struct ShaderPassContext;
class ShadowMapCache;
struct RenderSurfaceBase;


// A reference kept as an instance ID under a fixed stored type name, for classes above this one.
template<class Tag>
struct CameraObjectReference
{
    InstanceID m_InstanceID = 0;
    static const char* GetTypeString() { return Tag::kTypeName; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferInstanceID(transfer, m_InstanceID, kReferenceMetaFlags); }
};
struct RenderTextureReferenceTag { static constexpr const char* kTypeName = "PPtr<RenderTexture>"; };
struct ShaderReferenceOfCameraTag { static constexpr const char* kTypeName = "PPtr<Shader>"; };

enum CameraProjectionMode : int32_t
{
    kProjectionExplicit = 0,
    kProjectionImplicit = 1,
    kProjectionPhysical = 2,
};

enum CameraGateFit : int32_t
{
    kGateFitNone = 0,
    kGateFitVertical = 1,
    kGateFitHorizontal = 2,
    kGateFitFill = 3,
    kGateFitOverscan = 4,
};

enum CameraEye : int32_t
{
    kCameraEyeLeft = 0,
    kCameraEyeRight = 1,
    kCameraEyeNone = 2,
};

inline constexpr int kMaxCameraColorBuffers = 8;

// What a camera's matrix changes are undone with.
struct CameraMatricesSnapshot
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Matrix4x4f nonJitteredProjection;
    bool implicitWorldToCamera = true;
    int32_t projectionMode = kProjectionImplicit;
    bool implicitNonJitteredProjection = true;
};

// Built once, reused for many point conversions.
struct CameraProjectionCache
{
    Rectf pixelRect;
    RectInt pixelRectInt;
    Matrix4x4f cameraToWorld;
    Matrix4x4f worldToClip;
    bool drawsToScreen = true;
};

struct CameraRay
{
    Vector3f origin;
    Vector3f direction;
};

// Option bits of a cull.
enum CullingOptionFlags : uint32_t
{
    kCullFlagForceEvenIfCameraIsNotActive = 1,
    kCullFlagOcclusionCull = 2,
    kCullFlagNeedsShadowCasters = 4,
    kCullFlagNeedsLights = 8,
    kCullFlagStereo = 16,
};

struct CullingOptions
{
    Camera* camera = nullptr;
    Shader* replacementShader = nullptr;
    int32_t replacementTagID = 0;
    uint32_t flags = 0;
    void* passThrough[2] = {};
};

// Flags passed through every step of one camera render.
enum CameraRenderFlags : uint32_t
{
    kRenderFlagExplicitlyRequested = 1,
    kRenderFlagSinglePassStereo = 2,
    kRenderFlagSetRenderTarget = 4,
    kRenderFlagDontRestoreRenderState = 0x10,
    kRenderFlagReplacementShader = 0x40,
    kRenderFlagMultiview = 0x100,
    kRenderFlagInstancedStereo = 0x200,
};

// Render-state bit: the camera's current target has an HDR format.
inline constexpr uint32_t kRenderStateHDRTarget = 0x800000u;

// The drawing of a culled camera; the default runs the render loop of the rendering path.
class PerformRenderFunction
{
public:
    virtual ~PerformRenderFunction() = default;
    virtual void operator()(Camera& camera, int renderingPath, CullResults& results) = 0;
};

struct CameraRenderMatrices
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Vector3f position;
    float stereoSeparation = 0.0f;
};

typedef void (*CameraRenderCallbackFunction)(Camera& camera, void* user);
typedef void (*CameraAfterHaloCallback)(Camera& camera);

// What the camera's render asks of other modules: the managed Camera class's static events
// (installed when the scripting runtime has RederEngine.Camera). Null entries answer nothing.
struct CameraRenderHooks
{
    // method: "FireOnPreCull", "FireOnPreRender" or "FireOnPostRender".
    void (*fireManagedEvent)(Camera& camera, const char* method) = nullptr;
    // After a camera's scene and OnPostRender, before its halos, flares and image filters: the GI
    // module's overlays.
    void (*afterRender)(Camera& camera) = nullptr;
};
CameraRenderHooks& GetCameraRenderHooks();

// The device state a render outside the frame changes, saved before it and put back after it.
struct DeviceStateSnapshot
{
    void Save();
    void Restore();

    RectInt viewport;
    RectInt scissor;
    bool scissorEnabled = false;
    RenderTexture* activeTexture = nullptr;
    bool sRGBWrite = false;
    InstanceID currentCamera = 0;
    CameraStackRenderingState* cameraStackState = nullptr;
    Matrix4x4f world;
    Matrix4x4f view;
    Matrix4x4f projection;
    // "_CameraDepthTexture" and "_CameraDepthNormalsTexture" of the global state: a nested render
    // publishes its own, the outer camera's come back.
    ShaderTextureEntry depthTextures[2];
    bool hasDepthTexture[2] = {};
};

class Camera : public Behaviour
{
    REDER_DECLARE_CLASS(Camera, Behaviour)
    REDER_DECLARE_TRANSFER()
public:
    explicit Camera(MemLabelId label);
    ~Camera() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Registers the old field name and tears it down with the class.
    static void InitializeClass();
    static void CleanupClass();

    // Settings.
    float GetNear() const { return m_NearClip; }
    void SetNear(float value);
    float GetFar() const { return m_FarClip; }
    void SetFar(float value);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value);
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    // Deferred paths clear the stencil once the lights have used it.
    bool GetClearStencilAfterLightingPass() const { return m_ClearStencilAfterLightingPass; }
    void SetClearStencilAfterLightingPass(bool clear) { m_ClearStencilAfterLightingPass = clear; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    bool GetUseOcclusionCulling() const { return m_OcclusionCulling; }
    void SetUseOcclusionCulling(bool use) { m_OcclusionCulling = use; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth) { m_Depth = depth; }
    int32_t GetTargetDisplay() const { return 0; }
    // The stored path (-1: the graphics settings'); GetRenderingPath answers the one used.
    int32_t GetRenderingPathSetting() const { return m_RenderingPath; }
    void SetRenderingPath(int32_t path) { m_RenderingPath = path; }
    int32_t GetCameraType() const { return m_CameraType; }
    void SetCameraType(int32_t type) { m_CameraType = type; }
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[32]);
    Shader* GetReplacementShader() const;
    InstanceID GetReplacementShaderID() const { return m_ReplacementShader.m_InstanceID; }
    // The VR device's eye separation when it has one, else the camera's (Camera.cpp).
    float GetStereoSeparation() const;
    const Vector3f& GetVelocity() const { return m_Velocity; }
    // 0 for every scene.
    uint64_t GetSceneCullingMask() const { return m_SceneCullingMask; }
    void SetSceneCullingMask(uint64_t mask) { m_SceneCullingMask = mask; }
    int32_t GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int32_t mode);
    const Vector3f& GetTransparencySortAxis() const { return m_TransparencySortAxis; }
    // False once a script set the camera's own sort mode.
    bool GetImplicitTransparencySortSettings() const { return m_ImplicitTransparencySortSettings; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetForceIntoRT() const { return m_ForceIntoRT; }
    bool GetAllowMSAA() const { return m_AllowMSAA; }
    bool GetAllowDynamicResolution() const { return m_AllowDynamicResolution; }
    void SetAllowDynamicResolution(bool allow) { m_AllowDynamicResolution = allow; }
    // 0 default, 1 front to back, 2 no distance sort.
    int GetOpaqueSortMode() const { return m_OpaqueSortMode; }
    void SetOpaqueSortMode(int mode) { m_OpaqueSortMode = mode; }
    uint32_t GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(uint32_t mode) { m_DepthTextureMode = mode; }
    // One byte each: rendering, keep target, rendering from script, culling.
    uint32_t GetWorkingFlags() const;

    // Physical camera.
    float GetFocalLength() const { return m_FocalLength; }
    void SetFocalLength(float focalLength);
    int32_t GetGateFit() const { return m_GateFitMode; }
    void SetGateFit(int32_t fit) { m_GateFitMode = fit; }
    const Vector2f& GetSensorSize() const { return m_SensorSize; }
    void SetSensorSize(const Vector2f& size) { m_SensorSize = size; }
    const Vector2f& GetLensShift() const { return m_LensShift; }
    void SetLensShift(const Vector2f& shift) { m_LensShift = shift; }
    bool GetUsePhysicalProperties() const { return m_projectionMatrixMode == kProjectionPhysical; }
    void SetUsePhysicalProperties(bool use);
    int32_t GetProjectionMatrixMode() const { return m_projectionMatrixMode; }

    // Projection and matrices (CameraProjection.cpp).
    const Matrix4x4f& GetProjectionMatrix();
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    const Matrix4x4f& GetNonJitteredProjectionMatrix();
    const Matrix4x4f& GetWorldToCameraMatrix();
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    Matrix4x4f GetCameraToWorldMatrix();
    const Matrix4x4f& GetWorldToClipMatrix();
    const Matrix4x4f& GetCullingMatrix();
    void SetCullingMatrix(const Matrix4x4f& matrix);
    void ResetCullingMatrix();
    Matrix4x4f GetSkyboxProjectionMatrix(float nearClip);
    Matrix4x4f CalculateProjection(float nearClip, float farClip, float fieldOfView, float aspect) const;
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    float GetFieldOfView() const;
    float GetVRFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float fieldOfView);
    void SetFieldOfViewUnlessPhysical(float fieldOfView);
    float GetProjectionNear();
    float GetProjectionFar();
    bool HasOffDiagonalTerms();
    bool IsProjectionOblique();
    Vector2f GetFrustumSize(float distance);
    float GetFrustumWidthAtFar();
    Vector3f GetPhysicalFrustumShift() const;
    void SaveMatrices(CameraMatricesSnapshot& out);
    void RestoreMatrices(const CameraMatricesSnapshot& snapshot);
    void ApplyGateFit();
    float GetPhysicalFieldOfView() const { return m_PhysicalFieldOfView; }
    const Vector2f& GetPhysicalLensShift() const { return m_PhysicalLensShift; }

    // Viewport and conversions (CameraViewport.cpp).
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    Rectf GetTargetSize(bool scaled) const;
    Rectf GetScreenPixelRect(bool scaled) const;
    RectInt GetPixelRectInt(bool scaled) const;
    int32_t GetPixelWidth() const { return GetPixelRectInt(false).width; }
    int32_t GetPixelHeight() const { return GetPixelRectInt(false).height; }
    bool IsValidToRender() const;
    bool UsesDynamicResolution() const;
    Vector3f ScreenToWorldPoint(const Vector3f& point, int eye = kCameraEyeNone);
    Vector3f ViewportToWorldPoint(const Vector3f& point, int eye = kCameraEyeNone);
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToScreenPoint(const Vector3f& point) const;
    void BuildProjectionCache(CameraProjectionCache& cache, int eye = kCameraEyeNone);
    Vector3f WorldToScreenPoint(const Vector3f& point, bool* success = nullptr, int eye = kCameraEyeNone);
    Vector3f WorldToViewportPoint(const Vector3f& point, int eye = kCameraEyeNone);
    CameraRay ScreenPointToRay(const Vector2f& point, int eye = kCameraEyeNone);
    Vector3f ViewportToCameraPoint(const Vector3f& point, int eye = kCameraEyeNone);
    void CalculateFrustumCorners(const Rectf& viewport, float z, int eye, Vector3f corners[4]);
    // The object hit for mouse events, or null; null without a physics module.
    Object* RaycastTry(const CameraRay& ray, float distance);
    Object* RaycastTry2D(const CameraRay& ray, float distance);
    // The layers mouse-event ray casts may hit: layer 2 never.
    uint32_t GetEventRaycastMask() const { return m_CullingMask & m_EventMask & ~4u; }

    // Targets.
    RenderTexture* GetTargetTexture() const;
    InstanceID GetTargetTextureID() const { return m_TargetTexture.m_InstanceID; }
    void SetTargetTexture(RenderTexture* texture);
    // False (logged, nothing changed) for a count outside 1..8.
    bool SetTargetBuffers(RenderTexture* texture, int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                          RenderTexture* const* owners);
    int32_t GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    RenderSurfaceBase* GetTargetColorBuffer(int index) const { return m_TargetColorBuffers[index]; }
    RenderSurfaceBase* GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    bool UsesExplicitTargetBuffers() const { return m_UsesExplicitTargetBuffers; }
    // Release checks the render-texture module runs on every registered camera.
    static void OnRenderTextureReleased(RenderTexture* texture);
    static void OnRenderSurfaceReleased(RenderSurfaceBase* surface, RenderTexture* texture);

    ShadowMapCache& GetShadowMapCache() { return *m_ShadowMapCache; }
    void SetIsRendering(bool rendering) { m_IsRendering = rendering; }

    // The all-cameras registry.
    static const dynamic_array<Camera*>& GetAllCameras();

    // Culling (CameraCulling.cpp). Results are valid only after a cull that was not refused.
    void Cull(CullResults& results, uint32_t extraFlags);
    // The build carries shadows and the current quality level draws some, at a positive distance.
    bool AreShadowsEnabled() const;
    void CullWithReplacement(Shader* shader, const core::string& tag, CullResults& results);
    void CustomCull(const CullingOptions& options, CullResults& results, bool sendPreCull);
    void ChooseReplacementShader(const CullingOptions& options, CullResults& results) const;
    void CalculateCullingParameters(CullingParameters& out);
    // Writes the six planes; farOffset is what the layer distances are measured from.
    void CalculateCullingPlanes(Plane planes[6], const Matrix4x4f& cullingMatrix, float& farOffset, bool forceCameraPlanes, float farClip);
    // The path actually used: tier default resolved, deferred only where the device and the
    // projection allow it.
    int32_t GetRenderingPath();
    bool IsCulling() const { return m_IsCulling; }

    // Rendering (CameraRender.cpp).
    void Render(CullResults& results, ShaderPassContext& state, uint32_t flags, PerformRenderFunction& perform,
                CameraAfterHaloCallback afterHalo);
    void StandaloneRender(uint32_t flags, Shader* replacementShader, const core::string& replacementTag);
    static PerformRenderFunction& DefaultPerformRenderFunction();
    // The forward loop of this build: clear, the queue in order with pass 0 of each material, sky.
    void DoRenderPath(int32_t renderingPath, CullResults& results);
    // The camera's view and projection (the jittered one, or the plain one when asked) on the device.
    void ApplyCameraProjection(bool jittered);
    void UpdateVelocity();
    void PrepareFrameRender();
    // The faces in faceMask (bit i: face i) of a readable Cubemap or a cube RenderTexture, rendered
    // from the camera's position (CameraRenderToCubemap.cpp); false (logged) for any other texture.
    // stereoEye 0 or 1 renders that eye of an omnidirectional capture, 2 none.
    bool RenderToCubemap(Texture* texture, uint32_t faceMask, void* pipelineCallback = nullptr, void* userData = nullptr, int supersampling = 1,
                         int stereoEye = kCameraEyeNone);
    // Hands this camera alone to the active scriptable render pipeline (CameraRenderToCubemap.cpp).
    void RenderScriptablePipeline(ShaderPassContext& state, uint32_t flags, void (*callback)(void*), void* userData);
    void SendPostRender(uint32_t flags);
    // The first camera of a stack that does not clear starts its intermediate texture with what
    // the target already holds.
    void CopyTargetIntoIntermediate(ShaderPassContext& state);
    void RenderHalosAndFlares(ShaderPassContext& state, uint32_t flags, CameraAfterHaloCallback callback);
    // The GUI elements of the enabled GUI layer on the camera's GameObject, into its pixel rectangle.
    void RenderGUILayer(ShaderPassContext& state, uint32_t flags);
    // Image filters (scripts' OnRenderImage). While the camera has any it renders into its stack's
    // current target; the opaque run (events 12/13) and the final one (18/19) leave the camera on
    // the filters' result.
    // The filters live in the camera's render-loop holder.
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(Reder::Component* component, ImageFilterFunction render);
    bool HasImageFilters() const;
    const ImageFilters& GetImageFilters() const;
    void RenderImageFilters(ShaderPassContext& state, bool opaque);
    bool IsRendering() const { return m_IsRendering; }

    // Set-up and clear (CameraRender.cpp).
    CameraRenderMatrices GetRenderMatrices();
    void SetupRender(ShaderPassContext& state, const CameraRenderMatrices& matrices, uint32_t flags);
    void SetupRenderWithOwnMatrices(ShaderPassContext& state, uint32_t flags) { SetupRender(state, GetRenderMatrices(), flags); }
    void SetupTargetAndViewport();
    // The stereo mode new pool temporaries are made for: 0 mono, 2 single-pass stereo, else 1.
    void SetRenderTexturePoolStereoMode();
    bool GetTargetIsHDR() const { return m_TargetIsHDR; }
    bool ActivateTarget();
    RectInt GetRenderRect();
    // Whether the current target is an intermediate texture of the render loop: neither the target
    // texture nor the owner of the first target surface.
    bool DrawsIntoIntermediateTexture() const;
    void SetCameraShaderConstants(ShaderPassContext& state, const CameraRenderMatrices& matrices);
    void Clear(bool colorOnly);
    void RenderSkybox();
    // The sky of the camera's Skybox component, else the render settings' sky.
    Material* GetSkyboxMaterial();
    Skybox* GetSkybox() const { return m_Skybox; }
    void SetSkybox(Skybox* skybox) { m_Skybox = skybox; }
    void AddRenderCallback(CameraRenderCallbackFunction function, void* user, int stage);
    void RemoveRenderCallback(CameraRenderCallbackFunction function, void* user, int stage);
    // Render callbacks of the event's stage (events 10, 16 and 17), then the event's command
    // buffers against the pass context of the render in progress.
    void InvokeCameraEvent(int event);
    int GetRenderCallbackCount() const { return int(m_RenderCallbacks.size()); }
    static constexpr int kCameraEventCount = 25;
    CommandBufferEventLists& GetRenderEvents() { return m_RenderEvents; }
    // Any event list holds a command buffer with commands.
    bool HasCommandBuffers() const;

    // Depth textures (CameraRender.cpp): made from the render-texture pool, cleared and published
    // as global textures before the main pass; given back after the render.
    void RenderDepthTextures(CullResults& results, ShaderPassContext& state, uint32_t flags);
    void RenderDepthTexture(CullResults& results, ShaderPassContext& state, uint32_t flags);
    void RenderDepthNormalsTexture(CullResults& results, ShaderPassContext& state, uint32_t flags);
    void RenderODSWorldTexture(CullResults& results, ShaderPassContext& state, uint32_t flags);
    RenderTexture* GetODSWorldTexture() const { return m_ODSWorldTexture; }
    void RenderWithReplacementIntoTexture(CullResults& results, ShaderPassContext& state, uint32_t flags, Shader* shader,
                                          RenderTexture* texture, const char* property, const ColorRGBAf& clearColor,
                                          const char* lastProperty, int beforeEvent, int afterEvent);
    // 4 depth-normals, 3 depth, 2 the current target; null for other kinds (no camera stacks here).
    RenderTexture* GetBuiltinTexture(int kind) const;
    void ReleaseDepthTextures();
    int32_t GetDefaultTargetFormat(bool wantHDR, int msaaSamples, bool noTenBit) const;

    // Stereo (Camera.cpp). The device's eye matrices are taken while the camera is stereo and the
    // matrices are implicit.
    bool IsStereoEnabled() const;
    // The eye loop run in place of the plain cull and render while a VR device is present: culls
    // once for both eyes or once per eye, then calls eyeFunction per eye or once single-pass;
    // matrices, aspect and target are put back afterwards. Nothing without a device or function.
    typedef void (*EyeRenderFunction)(Camera& camera, CullResults& results, uint32_t flags);
    void StereoRender(uint32_t flags, uint32_t extraCullFlags, EyeRenderFunction eyeFunction);
    int32_t GetTargetEye() const { return m_TargetEye; }
    void SetTargetEye(int32_t eye) { m_TargetEye = eye; }
    int32_t GetStereoViewMatrixMode() const { return m_StereoViewMatrixMode; }
    void SetStereoViewMatrix(int eye, const Matrix4x4f& matrix);
    void ResetStereoViewMatrices() { m_StereoViewMatrixMode = 0; }
    void SetStereoProjectionMatrix(int eye, const Matrix4x4f& matrix);
    void ResetStereoProjectionMatrices();
    const Matrix4x4f& GetStereoViewMatrix(int eye);
    const Matrix4x4f& GetStereoProjectionMatrix(int eye);
    const Matrix4x4f& GetStereoWorldToClipMatrix(int eye);
    const Matrix4x4f& GetEyeProjectionForMotionVectors(int eye);
    const Matrix4x4f& GetCurrentProjectionForMotionVectors();
    // The eye loop: the eye being rendered uses its explicitly set projection.
    void SetCurrentEyeProjection(bool use, const Matrix4x4f& projection)
    {
        m_UseExplicitEyeProjection = use;
        m_CurrentEyeProjection = projection;
    }
    void SetCurrentViewProjection(const Matrix4x4f& matrix) { m_CurrentViewProjection = matrix; }
    void SetPreviousViewProjection(const Matrix4x4f& matrix) { m_PreviousViewProjection = matrix; }
    void SetStereoCurrentViewProjection(int eye, const Matrix4x4f& matrix) { m_StereoCurrentViewProjection[eye & 1] = matrix; }
    const Matrix4x4f& GetStereoCurrentViewProjection(int eye) const { return m_StereoCurrentViewProjection[eye & 1]; }

    void UpdatePreviousViewProjection();
    // The non-jittered projection in the device's clip space (as the draws project) x world-to-camera.
    Matrix4x4f CalculateDeviceNonJitteredViewProjection();
    const Matrix4x4f& GetPreviousViewProjection() const { return m_PreviousViewProjection; }
    bool GetImplicitAspect() const { return m_ImplicitAspect; }

private:
    void MarkProjectionDirty() { m_ProjectionDirty = m_NonJitteredProjectionDirty = true; }
    void CopyTransparencySortSettings();
    void FocalLengthToFieldOfView();
    Matrix4x4f CalculatePhysicalProjection(float aspect) const;
    Matrix4x4f CalculateImplicitProjection() const;
    void ScreenMatrices(int eye, Matrix4x4f& cameraToWorld, Matrix4x4f& clipToWorld);
    Vector3f GetTransformPosition() const;
    bool IsAddedToRenderManager() const { return IsAddedToManager(); }
    // Taken out of the render manager's lists and put back, sorted by depth and target again.
    void ReAddToRenderManager();

    Vector2f m_SensorSize{36.0f, 24.0f};
    Vector2f m_LensShift{0.0f, 0.0f};
    float m_FocalLength = 50.0f;
    int32_t m_GateFitMode = kGateFitHorizontal;

    Matrix4x4f m_WorldToCameraMatrix;
    Matrix4x4f m_ProjectionMatrix;
    Matrix4x4f m_WorldToClipMatrix;
    Matrix4x4f m_NonJitteredProjectionMatrix;
    Matrix4x4f m_CullingMatrix;

    float m_FieldOfView = 60.0f;
    float m_SavedFieldOfView = 0.0f;
    CameraObjectReference<RenderTextureReferenceTag> m_TargetTexture;
    RenderSurfaceBase* m_TargetColorBuffers[kMaxCameraColorBuffers] = {};
    int32_t m_TargetColorBufferCount = 1;
    RenderSurfaceBase* m_TargetDepthBuffer = nullptr;
    RenderTexture* m_TargetBufferTextures[kMaxCameraColorBuffers] = {};
    int32_t m_TargetDisplay = 0;
    int32_t m_TargetEye = 3;
    CameraObjectReference<ShaderReferenceOfCameraTag> m_ReplacementShader;
    core::string m_ReplacementTag;
    uint32_t m_ClearFlags = 1;
    bool m_ClearStencilAfterLightingPass = false;
    ColorRGBAf m_BackGroundColor{49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f};
    Rectf m_NormalizedViewPortRect{0.0f, 0.0f, 1.0f, 1.0f};
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    uint32_t m_EventMask = 0xFFFFFFFFu;
    float m_Depth = 0.0f;
    Vector3f m_Velocity{0.0f, 0.0f, 0.0f};
    Vector3f m_LastPosition{0.0f, 0.0f, 0.0f};
    float m_OrthographicSize = 5.0f;
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    int32_t m_RenderingPath = -1;
    float m_LayerCullDistances[32] = {};
    float m_Aspect = 1.0f;
    int32_t m_TransparencySortMode = 0;
    Vector3f m_TransparencySortAxis{0.0f, 0.0f, 1.0f};
    bool m_ImplicitTransparencySortSettings = true;
    uint32_t m_DepthTextureMode = 0;
    int m_OpaqueSortMode = 0;
    bool m_ProjectionDirty = true;
    bool m_NonJitteredProjectionDirty = true;
    bool m_ImplicitWorldToCameraMatrix = true;
    int32_t m_projectionMatrixMode = kProjectionImplicit;
    bool m_ImplicitNonJitteredProjection = true;
    bool m_ImplicitCullingMatrix = true;
    bool m_ImplicitAspect = true;
    Skybox* m_Skybox = nullptr; // the Skybox component on the camera's GameObject, while enabled
    bool m_Orthographic = false;
    bool m_OcclusionCulling = true;
    bool m_LayerCullSpherical = false;
    bool m_HDR = true;
    bool m_AllowMSAA = true;
    bool m_AllowDynamicResolution = false;
    bool m_ForceIntoRT = false;
    float m_StereoSeparation = 0.022f;
    float m_StereoConvergence = 10.0f;
    int32_t m_CameraType = 1;
    uint64_t m_SceneCullingMask = 0;

    bool m_IsRendering = false;
    bool m_KeepTargetAfterRender = false;
    bool m_IsRenderingFromScript = false;
    bool m_IsCulling = false;
    bool m_UsesExplicitTargetBuffers = false;
    RenderTexture* m_CurrentTargetTexture = nullptr;
    ShadowMapCache* m_ShadowMapCache = nullptr;
    CameraRenderLoop* m_RenderLoop = nullptr;
    bool m_TargetIsHDR = false;
    struct RenderCallback
    {
        CameraRenderCallbackFunction function;
        void* user;
        int32_t stage;
    };
    dynamic_array<RenderCallback> m_RenderCallbacks;
    CommandBufferEventLists m_RenderEvents{kCameraEventCount};
    // Set for the length of Render: what the event command buffers run against.
    ShaderPassContext* m_EventPassContext = nullptr;
    RenderNodeQueue* m_EventNodes = nullptr;
    Matrix4x4f m_PreviousViewProjection;
    Matrix4x4f m_CurrentViewProjection;
    float m_PhysicalFieldOfView = 60.0f;
    Vector2f m_PhysicalLensShift{0.0f, 0.0f};

    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
    RenderTexture* m_ODSWorldTexture = nullptr;
    // Kept by ID: shaders can go with their scene.
    InstanceID m_ODSWorldShader = 0;
    bool m_ODSWorldShaderSearched = false;

    int32_t m_StereoViewMatrixMode = 0;
    bool m_ImplicitStereoProjection = true;
    Matrix4x4f m_StereoViewMatrices[2];
    Matrix4x4f m_StereoProjectionMatrices[2];
    Matrix4x4f m_StereoWorldToClipMatrices[2];
    bool m_StereoProjectionSet[2] = {};
    Matrix4x4f m_ExplicitStereoProjections[2];
    bool m_UseExplicitEyeProjection = false;
    Matrix4x4f m_CurrentEyeProjection;
    Matrix4x4f m_StereoPreviousViewProjection[2];
    Matrix4x4f m_StereoCurrentViewProjection[2];
};

// The camera the render manager is drawing, or null; the render manager sets it.
Camera* GetCurrentCamera();
void SetCurrentCamera(Camera* camera);
