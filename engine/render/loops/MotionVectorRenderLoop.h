// The decisions of the motion-vector pass: whether a camera renders motion vectors, which opaque
// objects get their own draw and with which values, the order they draw in and how the work is
// split between jobs.
#pragma once
#include <cstdint>
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Rect.h"
#include "engine/render/lighting/CameraDepthTextures.h"

class Camera;
class GfxDevice;
struct RenderObjectEntry;
struct RenderLoopContext;

// The depth bit comes with the depth textures.
inline constexpr int kDepthTextureModeMotionVectors = 4;
inline constexpr int kMotionVectorMinimumPasses = 3;
inline constexpr int kMotionVectorRecordsPerJob = 128;

// The depth and motion-vector bits, support, and a shader of at least three passes.
bool WantsMotionVectors(int depthTextureMode, bool supported, int shaderPassCount);

// The motion texture gets its own depth buffer without a camera target or with a multisampled
// one; the camera-motion quad then draws with pass 2, else pass 1.
bool MotionVectorsNeedOwnDepth(bool cameraHasTarget, int targetAntiAliasing);
inline int MotionVectorCameraPass(bool ownDepth) { return ownDepth ? 2 : 1; }

struct MotionVectorObjectState
{
    int mode = 0;                   // the renderer's motion-vector mode: 0 none, 1 per object, 2 force no motion
    bool hasLastPositionData = false;
    bool transformChangedThisFrame = false;
    Matrix4x4f localToWorld;
    Matrix4x4f previousLocalToWorld;
    bool shaderHasMotionVectorPass = false;
};

// Moved objects, objects with last-position data, and objects that always need their own vectors.
bool NeedsMotionVectorRecord(const MotionVectorObjectState& object);
// Any element differs by more than 1e-5.
bool MatricesDiffer(const Matrix4x4f& a, const Matrix4x4f& b);

struct MotionVectorDrawValues
{
    float hasLastPositionData;
    float forceNoMotion;
    float depthBias;
};
MotionVectorDrawValues GetMotionVectorDrawValues(const MotionVectorObjectState& object, bool dynamicBatching);

// Record order by their objects: layer, queue, coarse distance, instancing, distance, node tie-break, index.
bool MotionVectorRecordLess(const RenderObjectEntry& a, uint32_t aTieBreak, int32_t aIndex, const RenderObjectEntry& b, uint32_t bTieBreak,
                            int32_t bIndex);

// Records per draw job: at least 128 each, over max(1, workers) jobs.
int MotionVectorRecordsPerJob(int recordCount, int workerCount);

// Built-in texture slot of the camera's motion vectors in its stack.
inline constexpr int kBuiltinTextureMotionVectors = 15;

// The camera's view-projection of the last frame and its current non-jittered one.
struct MotionVectorMatrices
{
    Matrix4x4f previous;
    Matrix4x4f current;
};
MotionVectorMatrices ComputeMotionVectorMatrices(Camera& camera);
// The current non-jittered view-projection becomes the camera's previous one for the next frame.
void StoreCameraPreviousMatrices(Camera& camera, const MotionVectorMatrices& matrices);

// The "m_MotionVectors" feature is on, its shader exists and half-float RG targets render.
bool MotionVectorsSupported();

// Fills "_CameraMotionVectorsTexture" after the opaque path: the camera's own motion as a
// full-screen quad, then the opaque objects that moved or always draw their own vectors. The
// camera's view-projection then becomes its previous one.
class MotionVectorRenderLoop
{
public:
    static void Execute(RenderLoopContext& context);
};

// A quad over rect (0..1 viewport units) at the given depth; each corner carries the world
// position of its viewport corner as texture coordinate 0.
void DrawCameraRectQuad(GfxDevice& device, uint32_t channels, Camera& camera, const Rectf& rect, float depth);

// Drops the cached motion-vector material.
void CleanupMotionVectorMaterial();
