// The per-node visibility tests of every culling job: camera visibility, shadow-caster filters per
// light kind, layer cull distances and bounds unions. Kernels over a node range write surviving
// absolute indices from position 0; filters over an IndexList compact it in place, in order.
// They read caller-owned arrays only and allocate nothing.
#pragma once
#include <cstdint>
#include "engine/core/geometry/Plane.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/render/scene/SceneNode.h"

inline constexpr int kSceneCullingMaxPlanes = 12;

enum LayerDistanceMode : int32_t
{
    kLayerDistanceNone = 0,
    kLayerDistancePlanar = 1,
    kLayerDistanceSpherical = 2,
};

// Called by each visibility job on its survivors; it may drop indices (compacting in place).
typedef void (*CustomCullingCallback)(const AABB* bounds, uint32_t* indices, int32_t& count, void* userData);

struct ShadowCullData;

struct SceneCullingParameters
{
    // A point p is inside plane (n, d) when n·p + d >= 0; plane 5 is the far plane.
    Plane planes[kSceneCullingMaxPlanes];
    int32_t planeCount = 0;
    uint32_t layerMask = 0xFFFFFFFFu;
    uint64_t sceneMask = 1ull << 63;
    // 0: no limit. Planar mode: the far plane's normal with the entry as distance.
    float layerCullDistances[32] = {};
    int32_t layerDistanceMode = kLayerDistanceNone;
    Vector3f eyePosition{0.0f, 0.0f, 0.0f};
    const LODDataSet* lodDataSets = nullptr;

    // 0 static nodes (always empty here), 1 the renderer scene, 2 the scene's intermediate
    // renderers, 3 the camera's own, 4 and 5 for an occlusion module (empty).
    SceneNodeListView renderers[kSceneNodeListCount];
    CustomCullingCallback customCull = nullptr;
    void* customCullUserData = nullptr;
    bool cullLights = false;
    bool cullReflectionProbes = false;
    // Shadow-caster culling leaves out casters lightmapped for the light's baked shadows.
    bool skipLightmappedCasters = false;
};

// The camera-side values the caster filters read.
struct CasterCullValues
{
    Vector3f eyePosition{0.0f, 0.0f, 0.0f};
    float layerCullPlaneOffset = 0.0f;
    Plane shadowDistancePlane;
    Vector3f shadowSphereCenter{0.0f, 0.0f, 0.0f};
    float shadowSphereRadius = 0.0f;
    float shadowSphereSquaredRadius = 0.0f;
    bool useSphereCulling = false;
    bool sphericalLayerCulling = false;
};

struct CasterFilterInput
{
    const CasterCullValues* cullValues = nullptr;
    const float* layerCullDistances = nullptr;
    uint32_t layerMask = 0xFFFFFFFFu;
    bool skipLightmapped = false;
    // Point lights.
    Vector3f sphereCenter{0.0f, 0.0f, 0.0f};
    float sphereRadius = 0.0f;
    // Spot lights.
    Plane spotPlanes[6];
};

// Planes as groups of four rows (x, y, z, d of four planes); the last group repeats the last plane.
// Answers the count rounded up to a multiple of 4; nothing is written for count <= 0.
int TransposePlanesInFours(const Plane* planes, int count, float* out);

bool SceneNodePassesMasks(const SceneNode& node, const SceneCullingParameters& parameters, const LODDataSet* lodDataSets);
void CullSceneNodesByPlanes(IndexList& out, const SceneCullingParameters& parameters, const LODDataSet* lodDataSets, const SceneNode* nodes,
                            const AABB* boxes, int32_t begin, int32_t end);

typedef void (*SceneNodePlaneKernel)(IndexList& out, const SceneCullingParameters& parameters, const LODDataSet* lodDataSets,
                                     const SceneNode* nodes, const AABB* boxes, int32_t begin, int32_t end, const float* planeGroups);
void CullNodesPlanes4(IndexList&, const SceneCullingParameters&, const LODDataSet*, const SceneNode*, const AABB*, int32_t, int32_t, const float*);
void CullNodesPlanes4LayerPlane(IndexList&, const SceneCullingParameters&, const LODDataSet*, const SceneNode*, const AABB*, int32_t, int32_t,
                                const float*);
void CullNodesPlanes4LayerSphere(IndexList&, const SceneCullingParameters&, const LODDataSet*, const SceneNode*, const AABB*, int32_t, int32_t,
                                 const float*);
void CullNodesPlanes8(IndexList&, const SceneCullingParameters&, const LODDataSet*, const SceneNode*, const AABB*, int32_t, int32_t, const float*);
void CullNodesPlanes8LayerPlane(IndexList&, const SceneCullingParameters&, const LODDataSet*, const SceneNode*, const AABB*, int32_t, int32_t,
                                const float*);
void CullNodesPlanes8LayerSphere(IndexList&, const SceneCullingParameters&, const LODDataSet*, const SceneNode*, const AABB*, int32_t, int32_t,
                                 const float*);
void CullNodesPlanes12(IndexList&, const SceneCullingParameters&, const LODDataSet*, const SceneNode*, const AABB*, int32_t, int32_t, const float*);
void CullNodesPlanes12LayerPlane(IndexList&, const SceneCullingParameters&, const LODDataSet*, const SceneNode*, const AABB*, int32_t, int32_t,
                                 const float*);
void CullNodesPlanes12LayerSphere(IndexList&, const SceneCullingParameters&, const LODDataSet*, const SceneNode*, const AABB*, int32_t, int32_t,
                                  const float*);

bool IsLayerDistanceCulledSpherical(uint32_t layer, const AABB& box, const SceneCullingParameters& parameters);
bool IsInsideLayerCullDistance(const SceneNode& node, const AABB& box, const SceneCullingParameters& parameters);
void CullNodesByLayerDistance(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* boxes, IndexList& list);
// The camera's candidates: not shadows-only and passing the masks.
void CollectCandidateNodes(const SceneCullingParameters& parameters, const SceneNode* nodes, int32_t begin, int32_t end, IndexList& out);
void CullBoundsByPlanes(const SceneCullingParameters& parameters, const AABB* boxes, IndexList& list);
// Sets the bit of each sphere inside every plane; others get it cleared when clear is set.
void CullSpheresByPlanes(const SceneCullingParameters& parameters, const float* spheres, int32_t begin, int32_t end, uint8_t* states,
                         uint8_t bit, bool clear);

bool IsShadowCasterCandidate(const CasterFilterInput& input, const SceneNode& node, const AABB& box);
void CullShadowCastersByCameraDistance(IndexList& list, const SceneNode* nodes, const AABB* boxes, const CasterFilterInput& input);
void CullShadowCastersBySphere(IndexList& list, const SceneNode* nodes, const AABB* boxes, const CasterFilterInput& input);
void CullShadowCastersBySpotFrustum(IndexList& list, const SceneNode* nodes, const AABB* boxes, const CasterFilterInput& input);
// out: min x, y, z then max x, y, z; an empty list gives (+inf, -inf).
void UnionBoundsOfNodes(const AABB* boxes, const IndexList& list, float out[6]);
bool IsInsideShadowDistance(const CasterCullValues& values, const AABB& box);
// The same test over the camera's shadow snapshot: its sphere, or its far shadow-culling plane.
bool IsInsideShadowDistance(const ShadowCullData& data, const AABB& box);
