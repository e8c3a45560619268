#include "engine/render/loops/SceneCullingKernels.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/render/camera/CameraCullingParameters.h"
#include "engine/render/lighting/ShadowCullData.h"
#include "engine/render/nodes/BaseRenderer.h"

namespace
{
// Outside when n·c + d < -(|n|·e), strictly: a box touching the plane stays.
bool BoxOutsidePlane(const Vector3f& normal, float distance, const AABB& box)
{
    const Vector3f& c = box.GetCenter();
    const Vector3f& e = box.GetExtent();
    float reach = std::fabs(normal.x) * e.x + std::fabs(normal.y) * e.y + std::fabs(normal.z) * e.z;
    return Dot(normal, c) + distance < -reach;
}

// One group of four transposed planes; true when the box is outside any of them.
bool BoxOutsideGroup(const float* group, const AABB& box)
{
    const Vector3f& c = box.GetCenter();
    const Vector3f& e = box.GetExtent();
    bool outside = false;
    for (int lane = 0; lane < 4; ++lane)
    {
        float nx = group[lane], ny = group[4 + lane], nz = group[8 + lane], d = group[12 + lane];
        float reach = std::fabs(nx) * e.x + std::fabs(ny) * e.y + std::fabs(nz) * e.z;
        outside |= nx * c.x + ny * c.y + nz * c.z + d < -reach;
    }
    return outside;
}

template<int Groups>
bool BoxOutsideGroups(const float* groups, const AABB& box)
{
    for (int g = 0; g < Groups; ++g)
        if (BoxOutsideGroup(groups + g * 16, box))
            return true;
    return false;
}

float SquaredDistanceToBox(const Vector3f& point, const AABB& box)
{
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        float gap = std::max(std::fabs(point[axis] - box.GetCenter()[axis]) - box.GetExtent()[axis], 0.0f);
        sum += gap * gap;
    }
    return sum;
}

float SquaredDistance(const Vector3f& a, const Vector3f& b)
{
    Vector3f d = a - b;
    return Dot(d, d);
}

bool PassesLayerPlane(const SceneCullingParameters& parameters, const SceneNode& node, const AABB& box)
{
    float distance = parameters.layerCullDistances[node.layer & 31];
    return distance == 0.0f || !BoxOutsidePlane(parameters.planes[5].normal, distance, box);
}

template<int Groups, int Mode>
void CullNodesKernel(IndexList& out, const SceneCullingParameters& parameters, const LODDataSet* lodDataSets, const SceneNode* nodes,
                     const AABB* boxes, int32_t begin, int32_t end, const float* planeGroups)
{
    int32_t kept = 0;
    for (int32_t i = begin; i < end; ++i)
    {
        const SceneNode& node = nodes[i];
        if (!SceneNodePassesMasks(node, parameters, lodDataSets))
            continue;
        if (Mode == kLayerDistancePlanar && !PassesLayerPlane(parameters, node, boxes[i]))
            continue;
        if (Mode == kLayerDistanceSpherical && IsLayerDistanceCulledSpherical(node.layer, boxes[i], parameters))
            continue;
        if (BoxOutsideGroups<Groups>(planeGroups, boxes[i]))
            continue;
        out.indices[kept++] = i;
    }
    out.count = kept;
}

template<class Keep>
void CompactList(IndexList& list, Keep keep)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < list.count; ++i)
        if (keep(list.indices[i]))
            list.indices[kept++] = list.indices[i];
    list.count = kept;
}
} // namespace

int TransposePlanesInFours(const Plane* planes, int count, float* out)
{
    if (count <= 0)
        return 0;
    int rounded = (count + 3) & ~3;
    for (int i = 0; i < rounded; ++i)
    {
        const Plane& plane = planes[std::min(i, count - 1)];
        float* group = out + (i / 4) * 16;
        int lane = i % 4;
        group[lane] = plane.normal.x;
        group[4 + lane] = plane.normal.y;
        group[8 + lane] = plane.normal.z;
        group[12 + lane] = plane.distance;
    }
    return rounded;
}

bool SceneNodePassesMasks(const SceneNode& node, const SceneCullingParameters& parameters, const LODDataSet* lodDataSets)
{
    if ((parameters.layerMask & (1u << (node.layer & 31))) == 0)
        return false;
    if ((node.sceneMask & parameters.sceneMask) == 0)
        return false;
    if (node.renderer == nullptr || (node.flags & kSceneNodeDisabled) != 0)
        return false;
    uint32_t group = node.flags & kSceneNodeLODGroupMask;
    if (group == 0)
        return true;
    if (lodDataSets == nullptr)
        return false;
    return (node.lodLevelMask & lodDataSets[node.lodDataIndex].activeLevelMasks[group]) != 0;
}

#define REDER_SCENE_KERNEL(name, groups, mode)                                                                                            \
    void name(IndexList& out, const SceneCullingParameters& parameters, const LODDataSet* lodDataSets, const SceneNode* nodes,        \
              const AABB* boxes, int32_t begin, int32_t end, const float* planeGroups)                                                \
    {                                                                                                                                  \
        CullNodesKernel<groups, mode>(out, parameters, lodDataSets, nodes, boxes, begin, end, planeGroups);                           \
    }
REDER_SCENE_KERNEL(CullNodesPlanes4, 1, kLayerDistanceNone)
REDER_SCENE_KERNEL(CullNodesPlanes4LayerPlane, 1, kLayerDistancePlanar)
REDER_SCENE_KERNEL(CullNodesPlanes4LayerSphere, 1, kLayerDistanceSpherical)
REDER_SCENE_KERNEL(CullNodesPlanes8, 2, kLayerDistanceNone)
REDER_SCENE_KERNEL(CullNodesPlanes8LayerPlane, 2, kLayerDistancePlanar)
REDER_SCENE_KERNEL(CullNodesPlanes8LayerSphere, 2, kLayerDistanceSpherical)
REDER_SCENE_KERNEL(CullNodesPlanes12, 3, kLayerDistanceNone)
REDER_SCENE_KERNEL(CullNodesPlanes12LayerPlane, 3, kLayerDistancePlanar)
REDER_SCENE_KERNEL(CullNodesPlanes12LayerSphere, 3, kLayerDistanceSpherical)
#undef REDER_SCENE_KERNEL

void CullSceneNodesByPlanes(IndexList& out, const SceneCullingParameters& parameters, const LODDataSet* lodDataSets, const SceneNode* nodes,
                            const AABB* boxes, int32_t begin, int32_t end)
{
    static const SceneNodePlaneKernel kKernels[3][3] = {
        {&CullNodesPlanes4, &CullNodesPlanes4LayerPlane, &CullNodesPlanes4LayerSphere},
        {&CullNodesPlanes8, &CullNodesPlanes8LayerPlane, &CullNodesPlanes8LayerSphere},
        {&CullNodesPlanes12, &CullNodesPlanes12LayerPlane, &CullNodesPlanes12LayerSphere},
    };
    int mode = parameters.layerDistanceMode;
    if (parameters.planeCount < 1 || mode < 0 || mode > 2)
        return;
    int count = std::min<int>(parameters.planeCount, kSceneCullingMaxPlanes);
    float groups[kSceneCullingMaxPlanes * 4];
    int rounded = TransposePlanesInFours(parameters.planes, count, groups);
    kKernels[rounded / 4 - 1][mode](out, parameters, lodDataSets, nodes, boxes, begin, end, groups);
}

bool IsLayerDistanceCulledSpherical(uint32_t layer, const AABB& box, const SceneCullingParameters& parameters)
{
    float distance = parameters.layerCullDistances[layer & 31];
    return distance != 0.0f && SquaredDistance(box.GetCenter(), parameters.eyePosition) > distance * distance;
}

bool IsInsideLayerCullDistance(const SceneNode& node, const AABB& box, const SceneCullingParameters& parameters)
{
    if (parameters.layerDistanceMode == kLayerDistanceSpherical)
        return !IsLayerDistanceCulledSpherical(node.layer, box, parameters);
    if (parameters.layerDistanceMode == kLayerDistancePlanar)
        return PassesLayerPlane(parameters, node, box);
    return true;
}

void CullNodesByLayerDistance(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* boxes, IndexList& list)
{
    CompactList(list, [&](int32_t i) { return IsInsideLayerCullDistance(nodes[i], boxes[i], parameters); });
}

void CollectCandidateNodes(const SceneCullingParameters& parameters, const SceneNode* nodes, int32_t begin, int32_t end, IndexList& out)
{
    int32_t kept = 0;
    for (int32_t i = begin; i < end; ++i)
    {
        if ((nodes[i].flags & kSceneNodeCastShadowsMask) == kSceneNodeShadowsOnly)
            continue;
        if (SceneNodePassesMasks(nodes[i], parameters, parameters.lodDataSets))
            out.indices[kept++] = i;
    }
    out.count = kept;
}

void CullBoundsByPlanes(const SceneCullingParameters& parameters, const AABB* boxes, IndexList& list)
{
    int count = std::min<int>(parameters.planeCount, kSceneCullingMaxPlanes);
    CompactList(list, [&](int32_t i) {
        for (int p = 0; p < count; ++p)
            if (BoxOutsidePlane(parameters.planes[p].normal, parameters.planes[p].distance, boxes[i]))
                return false;
        return true;
    });
}

void CullSpheresByPlanes(const SceneCullingParameters& parameters, const float* spheres, int32_t begin, int32_t end, uint8_t* states,
                         uint8_t bit, bool clear)
{
    float groups[kSceneCullingMaxPlanes * 4];
    int rounded = TransposePlanesInFours(parameters.planes, std::min<int>(parameters.planeCount, kSceneCullingMaxPlanes), groups);
    for (int32_t i = begin; i < end; ++i)
    {
        const float* s = spheres + size_t(i) * 4;
        bool outside = false;
        for (int g = 0; g < rounded / 4 && !outside; ++g)
        {
            const float* group = groups + g * 16;
            for (int lane = 0; lane < 4; ++lane)
                outside |= group[lane] * s[0] + group[4 + lane] * s[1] + group[8 + lane] * s[2] + group[12 + lane] < -s[3];
        }
        if (!outside)
            states[i] |= bit;
        else if (clear)
            states[i] &= uint8_t(~bit);
    }
}

bool IsShadowCasterCandidate(const CasterFilterInput& input, const SceneNode& node, const AABB& box)
{
    if ((node.flags & kSceneNodeCastShadowsMask) == 0)
        return false;
    if (input.skipLightmapped)
    {
        const RendererData& data = node.renderer->GetRendererData().rendererData;
        if (data.lightmapIndex != 0xFFFF || data.lightmapIndexDynamic != 0xFFFF)
            return false;
    }
    if ((input.layerMask & (1u << (node.layer & 31))) == 0)
        return false;
    float distance = input.layerCullDistances[node.layer & 31];
    if (distance == 0.0f)
        return true;
    const CasterCullValues& values = *input.cullValues;
    if (values.sphericalLayerCulling)
        return SquaredDistance(box.GetCenter(), values.eyePosition) <= distance * distance;
    return !BoxOutsidePlane(values.shadowDistancePlane.normal, distance + values.layerCullPlaneOffset, box);
}

void CullShadowCastersByCameraDistance(IndexList& list, const SceneNode* nodes, const AABB* boxes, const CasterFilterInput& input)
{
    CompactList(list, [&](int32_t i) { return IsShadowCasterCandidate(input, nodes[i], boxes[i]); });
}

void CullShadowCastersBySphere(IndexList& list, const SceneNode* nodes, const AABB* boxes, const CasterFilterInput& input)
{
    float radiusSquared = input.sphereRadius * input.sphereRadius;
    CompactList(list, [&](int32_t i) {
        return IsShadowCasterCandidate(input, nodes[i], boxes[i]) && SquaredDistanceToBox(input.sphereCenter, boxes[i]) < radiusSquared;
    });
}

void CullShadowCastersBySpotFrustum(IndexList& list, const SceneNode* nodes, const AABB* boxes, const CasterFilterInput& input)
{
    float groups[8 * 4];
    TransposePlanesInFours(input.spotPlanes, 6, groups);
    CompactList(list, [&](int32_t i) {
        if (!IsShadowCasterCandidate(input, nodes[i], boxes[i]) || BoxOutsideGroups<2>(groups, boxes[i]))
            return false;
        // The renderer's local box placed by its world matrix is tighter for rotated renderers.
        const BaseRendererData& data = nodes[i].renderer->GetRendererData();
        const Matrix4x4f& m = data.worldMatrix;
        Vector3f x = m.GetAxisX() * data.localBounds.GetExtent().x;
        Vector3f y = m.GetAxisY() * data.localBounds.GetExtent().y;
        Vector3f z = m.GetAxisZ() * data.localBounds.GetExtent().z;
        Vector3f center = m.MultiplyPoint3(data.localBounds.GetCenter());
        for (const Plane& plane : input.spotPlanes)
        {
            float reach = std::fabs(Dot(plane.normal, x)) + std::fabs(Dot(plane.normal, y)) + std::fabs(Dot(plane.normal, z));
            if (Dot(plane.normal, center) + plane.distance < -reach)
                return false;
        }
        return true;
    });
}

void UnionBoundsOfNodes(const AABB* boxes, const IndexList& list, float out[6])
{
    const float inf = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis)
    {
        out[axis] = inf;
        out[3 + axis] = -inf;
    }
    for (int32_t i = 0; i < list.count; ++i)
    {
        const AABB& box = boxes[list.indices[i]];
        for (int axis = 0; axis < 3; ++axis)
        {
            out[axis] = std::min(out[axis], box.GetCenter()[axis] - box.GetExtent()[axis]);
            out[3 + axis] = std::max(out[3 + axis], box.GetCenter()[axis] + box.GetExtent()[axis]);
        }
    }
}

bool IsInsideShadowDistance(const CasterCullValues& values, const AABB& box)
{
    if (!values.useSphereCulling)
        return !BoxOutsidePlane(values.shadowDistancePlane.normal, values.shadowDistancePlane.distance, box);
    if (SquaredDistance(box.GetCenter(), values.shadowSphereCenter) < values.shadowSphereSquaredRadius)
        return true;
    return SquaredDistanceToBox(values.shadowSphereCenter, box) < values.shadowSphereRadius * values.shadowSphereRadius;
}

bool IsInsideShadowDistance(const ShadowCullData& data, const AABB& box)
{
    CasterCullValues values;
    values.shadowDistancePlane = data.shadowCullPlanes[kCullingPlaneFar];
    values.shadowSphereCenter = data.shadowCullCenter;
    values.shadowSphereRadius = data.shadowCullRadius;
    values.shadowSphereSquaredRadius = data.shadowCullSquaredRadius;
    values.useSphereCulling = data.useSphereCulling;
    return IsInsideShadowDistance(values, box);
}
