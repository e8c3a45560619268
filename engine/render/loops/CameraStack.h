// Cameras that draw into the same target one after another form a stack: they share that target,
// or an intermediate texture that the last camera's filters resolve into it, and a table of
// built-in temporary textures (depth, G-buffer, motion vectors) the render loops make on demand
// and give back when the stack is done.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Rect.h"
#include "engine/objects/Object.h"

class Camera;
struct RenderSurfaceBase;
class RenderTexture;

inline constexpr int kBuiltinTextureTypeCount = 20;
inline constexpr int kBuiltinTextureCurrentTarget = 1;

enum CameraStackTargetType : int32_t
{
    kStackTargetIntermediate = 0,
    kStackTargetTexture = 1,
    kStackTargetBackBuffer = 2,
    kStackTargetStereoIntermediate = 3,
    kStackTargetStereoEyeTextures = 4,
    kStackTargetStereoResolve = 5,
};

struct CameraTargetDescriptor
{
    Rectf viewport;
    RenderTexture* targetTexture = nullptr;
    RenderSurfaceBase* colorBuffers[8] = {};
    // Set colour buffers that are not the back buffer's.
    int32_t colorBufferCount = 0;
    RenderSurfaceBase* depthBuffer = nullptr;
    int32_t reserved = 0;
    bool stereoEnabled = false;
    int32_t secondCamera = 0;

    static CameraTargetDescriptor FromCamera(const Camera& camera);
    // The buffer count and second camera value are not compared.
    bool SharesStackWith(const CameraTargetDescriptor& other) const;
};

struct CameraStackFlags
{
    bool needsIntermediate = false;
    bool hdr = false;
    bool deferred = false;
    bool msaa = false;
    bool dynamicResolution = false;
    bool commandBuffers = false;
};

struct CameraStack
{
    dynamic_array<InstanceID> cameras;
    CameraStackFlags flags;
    CameraTargetDescriptor descriptor;
};

// The quality level's antialiasing clamped to 1..8; 1 when render textures cannot multisample.
int GetQualityAntiAliasing();
void BuildCameraStacks(const dynamic_array<Camera*>& cameras, dynamic_array<CameraStack>& stacks);
// The single-view and stereo rule for the stack's target.
int32_t ChooseCameraStackTargetType(const CameraStackFlags& flags, const CameraTargetDescriptor& descriptor, bool usedAsStack);

class CameraStackRenderingState
{
public:
    CameraStackRenderingState() = default;
    ~CameraStackRenderingState();
    CameraStackRenderingState(const CameraStackRenderingState&) = delete;
    CameraStackRenderingState& operator=(const CameraStackRenderingState&) = delete;

    void Reset();
    void InitFromStack(const CameraStack& stack, bool used);
    void InitFromCamera(Camera& camera);
    void SetCurrentCamera(Camera* camera) { currentCamera = camera; }
    void SetTargetOverride(RenderTexture* texture) { descriptor.targetTexture = texture; }
    Camera* GetCurrentCamera() const { return currentCamera; }
    bool IsLastCamera() const { return currentCamera == lastCamera; }
    bool IsFirstNonClearingCamera() const;

    // The target the current camera renders into (current) or the stack's final one.
    RenderTexture* GetTarget(bool current);
    RenderTexture* GetFinalTarget() const;
    RenderTexture* GetOrCreateCurrentTarget();
    bool AllowsDynamicScale() const;

    RenderTexture* GetBuiltinTexture(int type) const;
    RenderTexture* CreateBuiltinTexture(int type, int width, int height, int32_t depthFormat, int32_t colorFormat, int colorSpaceMode,
                                        uint32_t creationFlags, int sampleCount);
    void ReleaseBuiltinTextures();

    int32_t targetType = kStackTargetIntermediate;
    Camera* currentCamera = nullptr;
    Camera* firstCamera = nullptr;
    Camera* lastCamera = nullptr;
    CameraTargetDescriptor descriptor;
    int32_t eyeIndex = 0;
    CameraStackFlags flags;
    bool usedAsStack = false;

private:
    RenderTexture* m_Builtin[kBuiltinTextureTypeCount] = {};
    RenderTexture* m_Intermediate = nullptr;
};

// The state of the stack being rendered (null outside one).
CameraStackRenderingState* GetCurrentCameraStackState();
void SetCurrentCameraStackState(CameraStackRenderingState* state);

// Renders one camera as its own stack: a fresh current state for the scope, the previous camera
// and state put back after it.
class CameraStackRenderingStateScope
{
public:
    explicit CameraStackRenderingStateScope(Camera& camera);
    ~CameraStackRenderingStateScope();
    CameraStackRenderingStateScope(const CameraStackRenderingStateScope&) = delete;
    CameraStackRenderingStateScope& operator=(const CameraStackRenderingStateScope&) = delete;

private:
    CameraStackRenderingState m_State;
    CameraStackRenderingState* m_SavedState;
    Camera* m_SavedCamera;
};
