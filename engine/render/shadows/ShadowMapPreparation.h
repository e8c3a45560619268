// Deciding whether a shadowed light gets a shadow map, its size, format and cascade layout, and
// the job that computes every split's view, projection and world-to-shadow matrix.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>
#include "engine/core/geometry/MinMaxAABB.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector4.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/gfx/SharedGfxData.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/lighting/ShadowCullData.h"

class Shader;
class SharedMaterialData;
struct RenderNodeQueue;

inline constexpr int kMaxShadowCascades = 4;

enum ShadowMapFormat : int32_t
{
    kShadowMapFormatARGB32 = 0,
    kShadowMapFormatDepth = 1,
    kShadowMapFormatNative = 3,
    kShadowMapFormatRGFloat = 12,
    kShadowMapFormatRFloat = 14,
    kShadowMapFormatRHalf = 15,
    kShadowMapFormatNone = 29,
};

// What the device tells shadow preparation and rendering.
struct ShadowDeviceCaps
{
    int maxRenderTextureSize = 16384;
    int maxCubeMapSize = 16384;
    int videoMemoryMB = 512;
    bool nativeShadowMaps = true;
    bool pointLightShadows = true;
    bool nativeCubeShadowMaps = false;
    bool colorEncodedDepth = false;
    bool rgba8Renderable = true;
    // Renderable float formats, in the order they are tried: R32F, RG32F, R16F.
    bool floatRenderable[3] = {true, true, true};
    bool reversedDepth = false;
    bool clipDepthMinusOneToOne = true;
};

// The quality level's, the tier's and the build's shadow settings.
struct ShadowQualitySettings
{
    int shadows = 2;
    int shadowResolution = 2;
    int shadowProjection = 1;
    int shadowCascades = 4;
    float shadowCascade2Split = 1.0f / 3.0f;
    Vector3f shadowCascade4Split{0.0666667f, 0.2f, 0.4666667f};
    float shadowDistance = 50.0f;
    float shadowNearPlaneOffset = 3.0f;
    bool useCascadedShadowMaps = true;
    bool prefer32BitShadowMaps = false;
    bool hasShadows = true;
    bool hasSoftShadows = true;
};

// The light's own shadow settings.
struct ShadowLightSettings
{
    int resolution = -1;  // -1: the quality level's
    int customResolution = 0;
    float bias = 0.05f;
    float normalBias = 0.4f;
    float nearPlane = 0.2f;
};

// The settings a light record carries.
ShadowLightSettings GetShadowLightSettings(const LightData& light);

struct ShadowCasterRange
{
    int32_t casterIndex = 0;
    int32_t firstDraw = 0;
    int32_t endDraw = 0;
};

// One caster draw: a material slot of a caster node, the sub-mesh it draws and the subshader of
// the shader it draws with (the camera's replacement shader when there is one).
struct ShadowCasterDraw
{
    uint32_t node = 0;
    uint32_t subMesh = 0;
    int32_t subShader = 0;
    Shader* shader = nullptr;
    const SharedMaterialData* material = nullptr;
};

struct ShadowSplit
{
    bool valid = false;
    Matrix4x4f lightToWorld;
    Matrix4x4f view;
    Matrix4x4f projection;
    Matrix4x4f viewProjection;
    Matrix4x4f worldToShadow;
    Vector3f sphereCenter;
    float sphereRadius = 0.0f;
    float texelSizeX = 0.0f, texelSizeY = 0.0f;
    float splitNear = 0.0f, splitFar = 0.0f;
    float projectionNear = 0.0f, projectionFar = 0.0f;
};

// Everything the caller hands over for one light in one camera render.
struct ShadowMapRequest
{
    const ShadowCullData* cullData = nullptr;
    LightData* light = nullptr;
    ShadowLightSettings lightSettings;
    ShadowQualitySettings quality;
    ShadowDeviceCaps caps;
    MinMaxAABB receiverBounds;
    // The light's screen rectangle as fractions of the viewport, per eye.
    float screenWidth[2] = {1.0f, 1.0f};
    float screenHeight[2] = {1.0f, 1.0f};
    std::vector<AABB> casterBoxes;
    std::vector<AABB> receiverBoxes;
    // When set, the casters are this queue's prepared nodes (their bounds replace casterBoxes) and
    // each range draws its node's material slots. The queue must outlive the header's rendering.
    RenderNodeQueue* casterNodes = nullptr;
    // The camera's replacement shader and tag: casters draw its caster passes.
    Shader* replacementShader = nullptr;
    int32_t replacementTag = 0;
};

// One block under its own label, shared by the preparation job, the render loop and the device's
// shadow-map commands; the last release destroys and frees it with that label.
struct ShadowMapJobHeader : GfxDeviceAsyncCommand::Arg
{
    ShadowMapJobHeader(MemLabelId label, LightData* light);
    virtual ~ShadowMapJobHeader();
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    MemLabelId memLabel;
    std::atomic<int32_t> refCount{1};
    LightData* light = nullptr;
    ShadowCullData cullData;
    ShadowLightSettings lightSettings;
    ShadowDeviceCaps caps;
    MinMaxAABB receiverBounds;
    int32_t shadowProjection = 0;
    int32_t width = 0, height = 0;
    bool cube = false;
    int32_t resolutionShift = 0;
    int32_t customResolution = 0;
    float nearPlaneOffset = 0.0f;
    ShadowMapFormat format = kShadowMapFormatNone;
    int32_t depthFormat = 1;
    Matrix4x4f stableProjection;
    Matrix4x4f stableCameraToWorld;

    std::vector<AABB> casterBoxes;
    std::vector<AABB> receiverBoxes;
    std::vector<ShadowCasterRange> casterRanges;
    RenderNodeQueue* casterNodes = nullptr;
    std::vector<ShadowCasterDraw> casterDraws;
    std::vector<uint8_t> casterSplitMasks;
    std::vector<uint8_t> receiverSplitMasks;
    // Per split, the receivers (indices into receiverBoxes) it can shadow.
    std::vector<std::vector<uint32_t>> receiverSplitLists;

    // Light block, copied by the job.
    LightType lightType = kLightDirectional;
    float lightRange = 0.0f;
    int32_t shadowType = 0;
    float bias = 0.0f, normalBias = 0.0f, lightNearPlane = 0.0f;
    Vector3f lightPosition;
    Vector3f lightForward{0.0f, 0.0f, 1.0f};

    Matrix4x4f worldToShadow[kMaxShadowCascades];
    JobFence fence;
    ShadowSplit splits[kMaxShadowCascades];
    Vector4f splitSpheres[kMaxShadowCascades];
    float splitDistances[kMaxShadowCascades + 1] = {};
    float splitFractions[kMaxShadowCascades + 1] = {};
    int32_t atlasColumns = 1, atlasRows = 1, tileWidth = 0, tileHeight = 0, splitCount = 0, cascadeCount = 1;

    Matrix4x4f faceViews[6];
    Matrix4x4f faceProjection;
    Vector3f faceDirections[6];
    Matrix4x4f spotView;
    Matrix4x4f spotProjection;

    bool useCascadedShadowMaps = false, hasShadows = false, hasSoftShadows = false, reversedDepth = false;
    int32_t qualityShadows = 0;
    float shadowDistance = 0.0f;
};

int GetShadowMapMaxSize(const ShadowDeviceCaps& caps, LightType kind, int customResolution, int shift);
// pixelWidth/Height: the camera's pixel size; screenWidth/Height: the light's rectangle as fractions.
int CalculateShadowMapSize(const ShadowDeviceCaps& caps, float pixelWidth, float pixelHeight, LightType kind, float screenWidth,
                           float screenHeight, int shift, int customResolution);
// 3 minus the resolution setting, kept within 0..3.
int ShadowResolutionShift(int resolutionSetting);
// Fills distances and fractions for n cascades, growing them by 1 % past the last one.
void CalculateShadowSplitDistances(int cascades, float start, float far, float cascade2Split, const Vector3f& cascade4Split,
                                   float distances[kMaxShadowCascades + 1], float fractions[kMaxShadowCascades + 1]);
// Cube face f's view axes (rows of the rotation), order +X, -X, +Y, -Y, +Z, -Z.
void GetCubeFaceAxes(int face, Vector3f& right, Vector3f& up, Vector3f& forward);

// Null when the light gets no shadow map; otherwise the caller owns one reference.
ShadowMapJobHeader* PrepareShadowMaps(const ShadowMapRequest& request);
void PrepareShadowMapsJob(ShadowMapJobHeader* header);
