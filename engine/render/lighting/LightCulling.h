// Light culling of one camera: gathering the relevant lights, culling point and spot lights
// against the camera planes (with a fade band beyond the planes), screen rectangles per eye,
// the main directional light and the camera's ActiveLights set.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/geometry/Plane.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Rect.h"
#include "engine/render/lighting/LightData.h"

struct ShadowCullData;

struct LightSphere
{
    Vector3f center;
    float radius = 0.0f;
};

struct ActiveLight
{
    LightData* light = nullptr;
    // The light's baking output as the cull found it.
    LightBakingOutput bakingOutput;
    int32_t shadowMapIndex = -1;
    bool castsShadows = false;
    bool visible = false;
    int32_t bakeKind = 0;
    uint32_t cullingMask = 0;
    bool intersectsNear = false;
    bool intersectsFar = false;
    AABB bounds;
    Rectf screenRects[2];
    uint32_t eyeMask = 0;
    int32_t lightmappingMode = 0;
    LightType type = kLightPoint;
    LightSphere boundingSphere;
    Vector3f position;
    float range = 0.0f;
    float luminance = 0.0f;
    bool offscreen = false;
    float fade = 1.0f;
};

// Directional lights (the main one first), visible spots, visible points, offscreen spots,
// offscreen points. Holds one reference on each light.
struct ActiveLights
{
    ActiveLights() = default;
    ActiveLights(const ActiveLights&) = delete;
    ActiveLights& operator=(const ActiveLights&) = delete;
    ~ActiveLights() { Clear(); }
    void Clear();
    // The same records and counts, with one more reference on each light.
    void CopyFrom(const ActiveLights& other);

    std::vector<ActiveLight> lights;
    // The lights the type callbacks added (particle lights, ...), in order; `lights` holds their
    // references.
    std::vector<LightData*> extraLights;
    bool hasMainLight = false;
    int32_t directionalCount = 0;
    int32_t visibleSpotCount = 0;
    int32_t visiblePointCount = 0;
    int32_t offscreenSpotCount = 0;
    int32_t offscreenPointCount = 0;
    bool directionalShadows = false;
    bool directionalMixedSubtractive = false;
    bool localMixedSubtractive = false;
};

// What the light culling of a camera knows about it.
struct LightCullingView
{
    Plane viewPlane;
    float nearDistance = 0.3f;
    float farDistance = 1000.0f;
    float shadowDistance = 0.0f;
    bool shadowsPossible = false;
    uint32_t cullingMask = 0xFFFFFFFFu;
    uint64_t sceneCullMask = 0x8000000000000000ull;
    // The shadow culling sphere, when shadows are culled with one.
    bool useSphereCulling = false;
    Vector3f shadowCullCenter;
    float shadowCullSquaredRadius = 0.0f;
    // The camera's shadow snapshot; with sphere culling a light's bounds must also reach into its
    // shadow range (PassesShadowCasterCullingTest). Null skips that test.
    const ShadowCullData* shadowCullData = nullptr;
    // The cull's planes and clip matrices, for the lights other systems add; null outside a cull.
    const struct LightCullingContext* context = nullptr;
    // The renderers the camera sees, by kind: other systems add lights only for those.
    const struct VisibleRenderersByKind* visibleRenderers = nullptr;
};

struct LightCullingContext
{
    const Plane* planes = nullptr;
    int planeCount = 0;
    bool stereo = false;
    bool fullScreenRects = false;
    Matrix4x4f worldToClip[2];
};

struct GatheredLights
{
    GatheredLights() = default;
    GatheredLights(const GatheredLights&) = delete;
    GatheredLights& operator=(const GatheredLights&) = delete;
    ~GatheredLights();

    std::vector<LightData*> directional;
    // Point and spot lights, each holding a reference, with their spheres and shadow flags.
    std::vector<LightData*> lights;
    std::vector<LightSphere> spheres;
    std::vector<uint8_t> shadowFlags;
};

struct LightCullingOutput
{
    // Visible lights first, then the faded ones; the indices point into the gathered lists.
    std::vector<int32_t> visibleIndices;
    std::vector<int32_t> fadeIndices;
    std::vector<float> fadeValues;
    std::vector<Rectf> screenRects; // two per gathered light
    std::vector<uint32_t> eyeMasks;
};

// Extra lights of a type (for example particle lights) that join the visible ones of the type.
// The callback fills records whose light it keeps alive; the set takes its own reference.
typedef void (*LightTypeCallback)(const LightCullingView& view, LightType type, std::vector<ActiveLight>& extra);
void RegisterLightTypeCallback(LightTypeCallback callback);
void UnregisterLightTypeCallback(LightTypeCallback callback);
// The extra lights of one type (spot or point) from every registered callback, in order.
void InvokeLightTypeCallbacks(const LightCullingView& view, LightType type, std::vector<ActiveLight>& extra);

bool IsLightRelevant(const LightData& light, uint32_t cullingMask);
void GatherLightsForCulling(const std::vector<LightData*>& lightList, const LightCullingView& view, GatheredLights& out);
// Range jobs of at least 16 lights each behind the dependency, their outputs combined in range order
// before the fence is done (at once, leaving the fence empty, without a job queue or with one range).
// The lights, context and output must outlive the fence.
void ScheduleLightCullingJob(JobFence& fence, const JobFence& dependency, const GatheredLights& lights, const LightCullingContext& context,
                             LightCullingOutput& out);
bool CalculateLightScreenRects(const LightCullingContext& context, const LightData& light, Rectf rects[2], uint32_t& eyeMask);
int FindMainLightIndex(LightData* const* lights, int count);
void SetupDirectionalActiveLights(const std::vector<LightData*>& directional, ActiveLights& out);
void SetupActiveLight(const LightCullingView& view, LightData& light, const LightSphere& sphere, const Rectf* rects, bool stereo,
                      bool visible, ActiveLight& out, float fade);
// The callbacks' lights of each type (spot, point), each holding a reference until a set takes it.
struct ExtraLights
{
    ExtraLights() = default;
    ExtraLights(const ExtraLights&) = delete;
    ExtraLights& operator=(const ExtraLights&) = delete;
    ~ExtraLights();
    std::vector<ActiveLight> byType[2];
};
void CollectExtraLights(const LightCullingView& view, ExtraLights& out);
// Spots, then points: the visible ones followed by the extra lights of the type, then the offscreen
// ones. The first form asks the callbacks itself; the second takes the collected lights over.
void BuildPointAndSpotActiveLights(const LightCullingView& view, const GatheredLights& lights, const LightCullingOutput& culled,
                                   bool stereo, ActiveLights& out);
void BuildPointAndSpotActiveLights(const LightCullingView& view, const GatheredLights& lights, const LightCullingOutput& culled,
                                   bool stereo, ExtraLights& extra, ActiveLights& out);
// The light FindMainLightIndex picks among the directional lights of the list in the scene mask
// (and relevant for all layers when onlyRelevant); null when none.
LightData* FindBrightestDirectionalLight(const std::vector<LightData*>& lightList, bool onlyRelevant, uint64_t sceneCullMask);
// The whole step: gather, cull, build.
void CullLightsForCamera(const std::vector<LightData*>& lightList, const LightCullingView& view, const LightCullingContext& context,
                         ActiveLights& out);
