#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>
#include "engine/render/loops/SceneCullingKernels.h"
#include "engine/render/nodes/BaseRenderer.h"

namespace
{
class KernelRenderer : public BaseRenderer
{
public:
    KernelRenderer() : BaseRenderer(kRendererMesh) {}
    uint32_t FillRenderNode(RenderNodeQueue&, const RenderNodeFillContext&) override { return ~0u; }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialID(int) const override { return 0; }
};

// Nodes with boxes of extent 1; every node drawn and casting shadows unless a test says otherwise.
struct KernelScene
{
    KernelRenderer renderer;
    std::vector<SceneNode> nodes;
    std::vector<AABB> boxes;
    std::vector<int32_t> indices;
    SceneCullingParameters parameters;

    KernelScene() { parameters.sceneMask = ~0ull; }

    int Add(const Vector3f& center, uint32_t layer = 0, uint32_t flags = 1u << kSceneNodeCastShadowsShift)
    {
        SceneNode node;
        node.renderer = &renderer;
        node.layer = layer;
        node.flags = flags;
        nodes.push_back(node);
        boxes.emplace_back(center, Vector3f(1, 1, 1));
        indices.resize(nodes.size());
        return int(nodes.size()) - 1;
    }
    std::vector<int32_t> Cull()
    {
        IndexList out{indices.data(), -1};
        CullSceneNodesByPlanes(out, parameters, parameters.lodDataSets, nodes.data(), boxes.data(), 0, int32_t(nodes.size()));
        return out.count < 0 ? std::vector<int32_t>{-1} : std::vector<int32_t>(indices.begin(), indices.begin() + out.count);
    }
    IndexList All()
    {
        for (size_t i = 0; i < nodes.size(); ++i)
            indices[i] = int32_t(i);
        return IndexList{indices.data(), int32_t(nodes.size())};
    }
};

void AddPlane(SceneCullingParameters& parameters, const Vector3f& normal, float distance)
{
    parameters.planes[parameters.planeCount++] = Plane(normal, distance);
}
} // namespace

TEST(SceneCullingKernels, TouchingBoxStaysAndOneJustOutsideIsCulledForEveryPlaneCountAndMode)
{
    for (int planeCount = 1; planeCount <= 12; ++planeCount)
        for (int mode = 0; mode <= 2; ++mode)
        {
            SCOPED_TRACE(testing::Message() << planeCount << " planes, mode " << mode);
            KernelScene scene;
            scene.parameters.layerDistanceMode = mode;
            // Loose planes first; the last one, z >= 0, decides.
            for (int i = 0; i < planeCount - 1; ++i)
                AddPlane(scene.parameters, Vector3f(1, 0, 0), 1000.0f);
            AddPlane(scene.parameters, Vector3f(0, 0, 1), 0.0f);
            scene.Add(Vector3f(0, 0, -1.0f));
            scene.Add(Vector3f(0, 0, -1.0001f));
            scene.Add(Vector3f(0, 0, 5.0f));
            EXPECT_EQ(scene.Cull(), (std::vector<int32_t>{0, 2}));
        }
}

TEST(SceneCullingKernels, FivePlanesMatchThePlaneByPlaneAnswer)
{
    KernelScene scene;
    AddPlane(scene.parameters, Vector3f(1, 0, 0), 10.0f);
    AddPlane(scene.parameters, Vector3f(-1, 0, 0), 10.0f);
    AddPlane(scene.parameters, Vector3f(0, 1, 0), 10.0f);
    AddPlane(scene.parameters, Vector3f(0, -1, 0), 10.0f);
    AddPlane(scene.parameters, Vector3f(0, 0.6f, 0.8f), -2.0f);
    for (float x = -14; x <= 14; x += 3.5f)
        for (float z = -6; z <= 6; z += 1.5f)
            scene.Add(Vector3f(x, 1.0f, z));
    std::vector<int32_t> expected;
    for (int i = 0; i < int(scene.nodes.size()); ++i)
    {
        bool inside = true;
        for (int p = 0; p < 5; ++p)
        {
            const Plane& plane = scene.parameters.planes[p];
            float reach = std::fabs(plane.normal.x) + std::fabs(plane.normal.y) + std::fabs(plane.normal.z);
            inside &= plane.GetDistanceToPoint(scene.boxes[i].GetCenter()) >= -reach;
        }
        if (inside)
            expected.push_back(i);
    }
    ASSERT_FALSE(expected.empty());
    ASSERT_LT(expected.size(), scene.nodes.size());
    EXPECT_EQ(scene.Cull(), expected);
}

TEST(SceneCullingKernels, LayerDistances)
{
    KernelScene scene;
    AddPlane(scene.parameters, Vector3f(0, 0, 1), 1000.0f);
    scene.parameters.eyePosition = Vector3f(0, 0, 0);
    scene.parameters.layerCullDistances[1] = -5.0f;
    int far = scene.Add(Vector3f(0, 0, 100), 0);
    int inside = scene.Add(Vector3f(0, 0, 4.9f), 1);
    int onRadius = scene.Add(Vector3f(0, 0, 5.0f), 1);
    scene.Add(Vector3f(0, 0, 5.1f), 1);
    // Distance 0 never culls; -5 in spherical mode compares as 25 against the centre distance.
    scene.parameters.layerDistanceMode = kLayerDistanceSpherical;
    EXPECT_EQ(scene.Cull(), (std::vector<int32_t>{far, inside, onRadius}));
    EXPECT_TRUE(IsLayerDistanceCulledSpherical(1, scene.boxes[3], scene.parameters));

    // Planar: plane 5's normal with the distance as d.
    for (int i = 1; i < 6; ++i)
        AddPlane(scene.parameters, Vector3f(0, 0, 1), 1000.0f);
    scene.parameters.planes[5] = Plane(Vector3f(0, 0, -1), 1000.0f);
    scene.parameters.layerCullDistances[1] = 5.0f;
    scene.parameters.layerDistanceMode = kLayerDistancePlanar;
    EXPECT_EQ(scene.Cull(), (std::vector<int32_t>{far, inside, onRadius, 3}));
    scene.Add(Vector3f(0, 0, 6.0f), 1);
    scene.Add(Vector3f(0, 0, 6.001f), 1);
    EXPECT_EQ(scene.Cull(), (std::vector<int32_t>{far, inside, onRadius, 3, 4}));
    IndexList all = scene.All();
    CullNodesByLayerDistance(scene.parameters, scene.nodes.data(), scene.boxes.data(), all);
    EXPECT_EQ(all.count, 5);
}

TEST(SceneCullingKernels, MasksAndLODGroups)
{
    KernelScene scene;
    AddPlane(scene.parameters, Vector3f(0, 0, 1), 1000.0f);
    uint8_t activeLevels[4] = {0, 0x02, 0x01, 0};
    LODDataSet sets[1] = {{activeLevels}};
    scene.parameters.lodDataSets = sets;
    scene.parameters.layerMask = ~(1u << 3);
    scene.parameters.sceneMask = 1ull << 63;

    int plain = scene.Add(Vector3f(0, 0, 0));
    scene.nodes[scene.Add(Vector3f(0, 0, 0))].lodLevelMask = 0xFF;   // group 0 passes whatever its mask
    scene.Add(Vector3f(0, 0, 0), 3);                                  // layer masked out
    scene.nodes[scene.Add(Vector3f(0, 0, 0))].sceneMask = 1;          // other scene
    scene.nodes[scene.Add(Vector3f(0, 0, 0))].renderer = nullptr;     // empty slot
    scene.Add(Vector3f(0, 0, 0), 0, kSceneNodeDisabled);
    int sharedBit = scene.Add(Vector3f(0, 0, 0), 0, 1);
    scene.nodes[sharedBit].lodLevelMask = 0x06;
    int noSharedBit = scene.Add(Vector3f(0, 0, 0), 0, 2);
    scene.nodes[noSharedBit].lodLevelMask = 0x02;
    EXPECT_EQ(scene.Cull(), (std::vector<int32_t>{plain, 1, sharedBit}));
}

TEST(SceneCullingKernels, ShadowsOnlyNodesReachCasterListsButNotTheCamera)
{
    KernelScene scene;
    AddPlane(scene.parameters, Vector3f(0, 0, 1), 1000.0f);
    scene.Add(Vector3f(0, 0, 0), 0, kSceneNodeShadowsOnly);
    scene.Add(Vector3f(0, 0, 0), 0, 0);   // casts no shadows
    EXPECT_EQ(scene.Cull(), (std::vector<int32_t>{0, 1}));

    CasterCullValues values;
    CasterFilterInput input;
    input.cullValues = &values;
    input.layerCullDistances = scene.parameters.layerCullDistances;
    IndexList casters = scene.All();
    CullShadowCastersByCameraDistance(casters, scene.nodes.data(), scene.boxes.data(), input);
    ASSERT_EQ(casters.count, 1);
    EXPECT_EQ(casters.indices[0], 0);

    IndexList camera{scene.indices.data(), 0};
    CollectCandidateNodes(scene.parameters, scene.nodes.data(), 0, 2, camera);
    ASSERT_EQ(camera.count, 1);
    EXPECT_EQ(camera.indices[0], 1);
}

TEST(SceneCullingKernels, CasterFilters)
{
    KernelScene scene;
    CasterCullValues values;
    CasterFilterInput input;
    input.cullValues = &values;
    input.layerCullDistances = scene.parameters.layerCullDistances;

    // Skip-lightmapped: a realtime-only lightmap index still rejects.
    int realtimeOnly = scene.Add(Vector3f(0, 0, 0));
    KernelRenderer lightmapped;
    lightmapped.GetRendererData().rendererData.lightmapIndexDynamic = 3;
    scene.nodes[realtimeOnly].renderer = &lightmapped;
    int unlit = scene.Add(Vector3f(0, 0, 0));
    input.skipLightmapped = true;
    IndexList list = scene.All();
    CullShadowCastersByCameraDistance(list, scene.nodes.data(), scene.boxes.data(), input);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.indices[0], unlit);
    input.skipLightmapped = false;

    // Point light of radius 2 at x = 3: a box reaching x = 1 touches exactly (distance² = r²).
    KernelScene points;
    int touching = points.Add(Vector3f(0, 0, 0));
    int overlapping = points.Add(Vector3f(0.01f, 0, 0));
    input.sphereCenter = Vector3f(3, 0, 0);
    input.sphereRadius = 2.0f;
    input.layerCullDistances = points.parameters.layerCullDistances;
    list = points.All();
    CullShadowCastersBySphere(list, points.nodes.data(), points.boxes.data(), input);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.indices[0], overlapping);
    (void)touching;

    // Spot: the world box is inside, but the renderer's rotated local box is not.
    KernelScene spots;
    KernelRenderer rotated;
    BaseRendererData& data = rotated.GetRendererData();
    data.localBounds = AABB(Vector3f(0, 0, 0), Vector3f(0.1f, 0.1f, 0.1f));
    data.worldMatrix.SetTranslate(Vector3f(0, 0, -0.5f));
    int world = spots.Add(Vector3f(0, 0, 0));
    spots.nodes[world].renderer = &rotated;
    input.spotPlanes[0] = Plane(Vector3f(0, 0, 1), 0.0f);
    for (int i = 1; i < 6; ++i)
        input.spotPlanes[i] = Plane(Vector3f(1, 0, 0), 100.0f);
    input.layerCullDistances = spots.parameters.layerCullDistances;
    list = spots.All();
    CullShadowCastersBySpotFrustum(list, spots.nodes.data(), spots.boxes.data(), input);
    EXPECT_EQ(list.count, 0);
    data.worldMatrix.SetTranslate(Vector3f(0, 0, 0.5f));
    list = spots.All();
    CullShadowCastersBySpotFrustum(list, spots.nodes.data(), spots.boxes.data(), input);
    EXPECT_EQ(list.count, 1);
}

TEST(SceneCullingKernels, EmptyInputsAndBadParameters)
{
    KernelScene scene;
    scene.Add(Vector3f(0, 0, 0));
    float bounds[6];
    IndexList empty{scene.indices.data(), 0};
    UnionBoundsOfNodes(scene.boxes.data(), empty, bounds);
    const float inf = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_EQ(bounds[axis], inf);
        EXPECT_EQ(bounds[3 + axis], -inf);
    }
    IndexList one = scene.All();
    UnionBoundsOfNodes(scene.boxes.data(), one, bounds);
    EXPECT_EQ(bounds[0], -1.0f);
    EXPECT_EQ(bounds[5], 1.0f);

    // Plane count 0 or an unknown mode writes nothing.
    EXPECT_EQ(scene.Cull(), std::vector<int32_t>{-1});
    AddPlane(scene.parameters, Vector3f(0, 0, 1), 10.0f);
    scene.parameters.layerDistanceMode = 3;
    EXPECT_EQ(scene.Cull(), std::vector<int32_t>{-1});
    float out[4] = {7, 7, 7, 7};
    EXPECT_EQ(TransposePlanesInFours(scene.parameters.planes, 0, out), 0);
    EXPECT_EQ(out[0], 7.0f);
}

TEST(SceneCullingKernels, SpheresAndShadowDistance)
{
    SceneCullingParameters parameters;
    AddPlane(parameters, Vector3f(0, 0, 1), 0.0f);
    const float spheres[] = {0, 0, -1, 1, 0, 0, -1.001f, 1, 0, 0, 3, 1};
    uint8_t states[3] = {0, 0x80, 0x80};
    CullSpheresByPlanes(parameters, spheres, 0, 3, states, 0x80, false);
    EXPECT_EQ(states[0], 0x80);
    EXPECT_EQ(states[1], 0x80);   // not cleared without the flag
    CullSpheresByPlanes(parameters, spheres, 0, 3, states, 0x80, true);
    EXPECT_EQ(states[1], 0);
    EXPECT_EQ(states[2], 0x80);

    CasterCullValues values;
    values.useSphereCulling = true;
    values.shadowSphereRadius = 2.0f;
    values.shadowSphereSquaredRadius = 4.0f;
    EXPECT_TRUE(IsInsideShadowDistance(values, AABB(Vector3f(2.5f, 0, 0), Vector3f(1, 1, 1))));
    EXPECT_FALSE(IsInsideShadowDistance(values, AABB(Vector3f(3.0f, 0, 0), Vector3f(1, 1, 1))));
    values.useSphereCulling = false;
    values.shadowDistancePlane = Plane(Vector3f(-1, 0, 0), 2.0f);
    EXPECT_TRUE(IsInsideShadowDistance(values, AABB(Vector3f(3.0f, 0, 0), Vector3f(1, 1, 1))));
    EXPECT_FALSE(IsInsideShadowDistance(values, AABB(Vector3f(3.01f, 0, 0), Vector3f(1, 1, 1))));
}
