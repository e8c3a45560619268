#include "engine/render/nodes/RenderNodeQueuePrepare.h"
#include "engine/render/scenelighting/EnlightenSceneMapping.h"
#include "engine/render/tests/RendererTestSupport.h"

namespace
{
AABB Box(float x, float y, float z, float extent)
{
    return AABB(Vector3f(x, y, z), Vector3f(extent, extent, extent));
}

} // namespace

TEST_F(RendererTest, MeshRendererWithoutAMeshHasNoNodeAndZeroBounds)
{
    MeshRenderer& renderer = MakeMeshRenderer();
    EXPECT_EQ(renderer.FillRenderNode(m_Queue, FillContext(0)), ~0u);
    ExpectVector3(renderer.GetLocalAABB().GetExtent(), 0, 0, 0);
    ExpectVector3(renderer.GetLocalAABB().GetCenter(), 0, 0, 0);
}

TEST_F(RendererTest, NewMeshClearsStaticBatchOnlyWhenOneWasCached)
{
    TestMesh first(90001), second(90002);
    MeshRenderer& renderer = MakeMeshRenderer();
    renderer.SetMaterialCount(2);
    renderer.SetStaticBatchInfo(0, 1);
    renderer.SetSharedMesh(&first);
    EXPECT_EQ(renderer.GetStaticBatchInfo().subMeshCount, 1);
    EXPECT_EQ(first.users.size(), 1u);
    renderer.SetSharedMesh(&second);
    EXPECT_EQ(renderer.GetStaticBatchInfo().subMeshCount, 0);
    EXPECT_TRUE(first.users.empty());
    EXPECT_EQ(second.users.size(), 1u);
}

TEST_F(RendererTest, BoundsComeFromTheMeshOrTheBatchedSubMeshes)
{
    TestMesh mesh(90003);
    mesh.subMeshes = {Box(0, 0, 0, 1), Box(4, 0, 0, 1), Box(0, 9, 0, 2)};
    MeshRenderer& renderer = MakeMeshRenderer();
    renderer.SetSharedMesh(&mesh);
    ExpectVector3(renderer.GetLocalAABB().GetCenter(), 0, 1, 0);

    struct Case
    {
        int first, count;
        Vector3f centre, extent;
    };
    const Case cases[] = {
        {0, 2, Vector3f(2, 0, 0), Vector3f(3, 1, 1)},
        {2, 1, Vector3f(0, 9, 0), Vector3f(2, 2, 2)},
        // A stored range past the sub-meshes is cut to those the mesh has.
        {1, 9, Vector3f(1.5f, 5, 0), Vector3f(3.5f, 6, 2)},
        {7, 2, Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        renderer.SetStaticBatchInfo(c.first, c.count);
        renderer.UpdateLocalBounds();
        const AABB& bounds = renderer.GetLocalAABB();
        ExpectVector3(bounds.GetCenter(), c.centre.x, c.centre.y, c.centre.z);
        ExpectVector3(bounds.GetExtent(), c.extent.x, c.extent.y, c.extent.z);
    }
}

TEST_F(RendererTest, MeshMessagesRecomputeBoundsAndDeleteForgetsTheMesh)
{
    TestMesh mesh(90004);
    MeshRenderer& renderer = MakeMeshRenderer();
    renderer.SetSharedMesh(&mesh);
    mesh.bounds = Box(3, 0, 0, 2);
    renderer.GetGameObject().SendMessage(kOnDidModifyMeshBounds);
    ExpectVector3(renderer.GetLocalAABB().GetCenter(), 3, 0, 0);
    renderer.GetGameObject().SendMessage(kOnDidModifyMeshDelete);
    EXPECT_EQ(renderer.GetCachedMesh(), nullptr);
    ExpectVector3(renderer.GetLocalAABB().GetExtent(), 0, 0, 0);
}

TEST_F(RendererTest, TransformUpdateWritesMatricesAndWorldBounds)
{
    TestMesh mesh(90005);
    mesh.bounds = Box(1, 0, 0, 1);
    MeshRenderer& renderer = MakeMeshRenderer();
    renderer.SetSharedMesh(&mesh);
    Transform& transform = TransformOf(renderer);
    transform.SetLocalPosition(Vector3f(10, 0, 0));
    transform.SetLocalScale(Vector3f(2, 1, 1));
    GetRendererUpdateManager().UpdateAll(GetRendererScene());
    const BaseRendererData& data = renderer.GetRendererData();
    EXPECT_FLOAT_EQ(data.worldMatrix.Get(0, 3), 10.0f);
    ExpectVector3(data.worldBounds.GetCenter(), 12, 0, 0);
    ExpectVector3(data.worldBounds.GetExtent(), 2, 1, 1);
    const AABB& slot = GetRendererScene().GetBounds(renderer.GetSceneSlot());
    ExpectVector3(slot.GetCenter(), 12, 0, 0);
}

TEST_F(RendererTest, TwoUpdatesInOneFrameKeepThePreviousFramesMatrix)
{
    TestMesh mesh(90006);
    MeshRenderer& renderer = MakeMeshRenderer();
    renderer.SetSharedMesh(&mesh);
    Transform& transform = TransformOf(renderer);
    RendererUpdateManager& manager = GetRendererUpdateManager();
    transform.SetLocalPosition(Vector3f(1, 0, 0));
    manager.UpdateAll(GetRendererScene());
    // The first update after entering the scene has no earlier matrix.
    EXPECT_FLOAT_EQ(renderer.GetRendererData().previousMatrix.Get(0, 3), 1.0f);

    manager.AdvanceFrame();
    transform.SetLocalPosition(Vector3f(2, 0, 0));
    manager.UpdateAll(GetRendererScene());
    transform.SetLocalPosition(Vector3f(3, 0, 0));
    manager.UpdateAll(GetRendererScene());
    EXPECT_FLOAT_EQ(renderer.GetRendererData().worldMatrix.Get(0, 3), 3.0f);
    EXPECT_FLOAT_EQ(renderer.GetRendererData().previousMatrix.Get(0, 3), 1.0f);
}

TEST_F(RendererTest, BatchRootInAnotherHierarchyGivesTheMatrix)
{
    TestMesh mesh(90007);
    mesh.subMeshes = {Box(0, 0, 0, 1)};
    MeshRenderer& renderer = MakeMeshRenderer();
    GameObject& root = MakeGameObject("Root", {"Transform"});
    root.GetTransform()->SetLocalPosition(Vector3f(0, 5, 0));
    renderer.SetSharedMesh(&mesh);
    renderer.SetMaterialCount(1);
    renderer.SetStaticBatchRoot(root.GetTransform()->GetInstanceID());
    renderer.SetStaticBatchInfo(0, 1);
    TransformOf(renderer).SetLocalPosition(Vector3f(7, 0, 0));
    GetRendererUpdateManager().UpdateAll(GetRendererScene());
    EXPECT_FLOAT_EQ(renderer.GetRendererData().worldMatrix.Get(0, 3), 0.0f);
    EXPECT_FLOAT_EQ(renderer.GetRendererData().worldMatrix.Get(1, 3), 5.0f);
    EXPECT_EQ(renderer.GetStaticBatchMeshID(), 90007);

    // Without a root the identity transform places it.
    renderer.SetStaticBatchRoot(0);
    renderer.MarkTransformDirty();
    GetRendererUpdateManager().UpdateAll(GetRendererScene());
    EXPECT_FLOAT_EQ(renderer.GetRendererData().worldMatrix.Get(1, 3), 0.0f);
}

TEST_F(RendererTest, GettersBringARendererUpToDateAtOnce)
{
    TestMesh mesh(90008);
    MeshRenderer& renderer = MakeMeshRenderer();
    renderer.SetSharedMesh(&mesh);
    TransformOf(renderer).SetLocalPosition(Vector3f(0, 0, 4));
    ExpectVector3(renderer.GetWorldAABB().GetCenter(), 0, 1, 4);
    // Out of the scene the getter still computes.
    renderer.SetEnabled(false);
    TransformOf(renderer).SetLocalPosition(Vector3f(0, 0, 6));
    ExpectVector3(renderer.GetWorldAABB().GetCenter(), 0, 1, 6);
}

TEST_F(RendererTest, SingleNodeUploadsPendingChangesAndUsesTheAdditionalStreams)
{
    TestMesh mesh(90009), streams(90010);
    mesh.pendingChanges = true;
    MeshRenderer& renderer = MakeMeshRenderer();
    renderer.SetSharedMesh(&mesh);
    renderer.SetAdditionalVertexStreams(90010);
    uint32_t index = renderer.FillRenderNode(m_Queue, FillContext(0));
    ASSERT_EQ(index, 0u);
    EXPECT_EQ(mesh.uploads, 1);
    EXPECT_EQ(mesh.lastAdditional, &streams);
    EXPECT_NE(m_Queue.nodes[0].drawData, nullptr);
    EXPECT_EQ(streams.users.size(), 1u);
}

TEST_F(RendererTest, QueueFillingSkipsMeshlessRenderersAndSetsTheBatchFlag)
{
    TestMesh mesh(90011);
    MeshRenderer& plain = MakeMeshRenderer("Plain");
    MeshRenderer& meshless = MakeMeshRenderer("Meshless");
    MeshRenderer& batched = MakeMeshRenderer("Batched");
    plain.SetSharedMesh(&mesh);
    batched.SetSharedMesh(&mesh);
    batched.SetMaterialCount(1);
    batched.SetStaticBatchInfo(0, 1);
    RendererScene& scene = GetRendererScene();
    std::vector<SceneNode> entries = {*scene.GetNode(plain.GetSceneSlot()), *scene.GetNode(meshless.GetSceneSlot()),
                                               *scene.GetNode(batched.GetSceneSlot())};
    m_Queue.nodes.resize_initialized(3);
    RendererQueueFillContext context;
    context.queue = &m_Queue;
    context.allocator = &m_Buffer;
    uint32_t consumed = 0;
    uint32_t end = MeshRenderer::FillQueueMainThread(context, entries.data(), uint32_t(entries.size()), consumed, 0);
    EXPECT_EQ(end, 2u);
    EXPECT_EQ(consumed, 3u);
    EXPECT_EQ(m_Queue.nodes[0].meshDataWord, 3u);
    EXPECT_EQ(m_Queue.nodes[1].meshDataWord, 1u);
    EXPECT_EQ(m_Queue.nodes[1].renderer, static_cast<BaseRenderer*>(&batched));
}

TEST_F(RendererTest, JobFormHandsPendingMeshesToTheMainThread)
{
    TestMesh mesh(90012);
    mesh.pendingChanges = true;
    MeshRenderer& renderer = MakeMeshRenderer();
    renderer.SetSharedMesh(&mesh);
    SceneNode entry = *GetRendererScene().GetNode(renderer.GetSceneSlot());
    dynamic_array<Renderer*> fallback(kMemTempAlloc);
    m_Queue.nodes.resize_initialized(1);
    RendererQueueFillContext context;
    context.queue = &m_Queue;
    context.allocator = &m_Buffer;
    context.mainThreadFallback = &fallback;
    uint32_t consumed = 0;
    EXPECT_EQ(MeshRenderer::FillQueueJob(context, &entry, 1, consumed, 0), 0u);
    ASSERT_EQ(fallback.size(), 1u);
    EXPECT_EQ(fallback[0], &renderer);
    EXPECT_EQ(mesh.uploads, 0);
    EXPECT_EQ(MeshRenderer::FillQueueMainThread(context, &entry, 1, consumed, 0), 1u);
    EXPECT_EQ(mesh.uploads, 1);
}

// A shader going away leaves every material, the empty-slot one too, to be built again. The
// frame's job fill must not build it (several jobs would at once): renderers with an empty slot go
// to the main-thread fill until it is ready, and then the jobs take it themselves.
TEST_F(RendererTest, AfterAShaderGoesAwayEmptySlotsAreFilledOnTheMainThread)
{
    CreateEmptySlotMaterial();
    Material* emptySlot = Track(Material::GetEmptySlotMaterial());
    TestMesh mesh(90014);
    std::vector<SceneNode> entries;
    for (const char* name : {"First", "Second", "Third"})
    {
        MeshRenderer& renderer = MakeMeshRenderer(name);
        renderer.SetSharedMesh(&mesh);
        renderer.SetMaterialCount(1);
        entries.push_back(*GetRendererScene().GetNode(renderer.GetSceneSlot()));
    }
    Shader* leaving = ShaderWithPasses("Test/Leaving", 1);
    std::erase(m_Objects, leaving);
    DestroyObject(leaving);
    ASSERT_FALSE(emptySlot->IsSharedMaterialDataReady());

    std::vector<int32_t> visible = {0, 1, 2};
    IndexList lists[kSceneNodeListCount] = {};
    SceneNodeListView views[kSceneNodeListCount] = {};
    lists[1] = IndexList{visible.data(), 3};
    views[1] = SceneNodeListView{entries.data(), nullptr, 3};
    // A queue this small runs its jobs before the prepare returns.
    RenderNodeQueuePrepareContext* prepare = PrepareRenderNodeQueue(m_Queue, lists, views, nullptr, 0, 0, nullptr);
    EXPECT_FALSE(emptySlot->IsSharedMaterialDataReady());
    EXPECT_TRUE(FinishRenderNodeQueue(prepare, nullptr));
    EXPECT_TRUE(emptySlot->IsSharedMaterialDataReady());
    ASSERT_EQ(m_Queue.nodes.size(), 3u);
    for (const RenderNode& node : m_Queue.nodes)
    {
        ASSERT_EQ(node.materialCount, 1);
        EXPECT_EQ(node.materials[0].sharedData, emptySlot->PeekSharedData());
        EXPECT_EQ(node.materials[0].customRenderQueue, -1);
    }

    ClearQueue();
    dynamic_array<Renderer*> fallback(kMemTempAlloc);
    m_Queue.nodes.resize_initialized(1);
    RendererQueueFillContext context;
    context.queue = &m_Queue;
    context.allocator = &m_Buffer;
    context.mainThreadFallback = &fallback;
    uint32_t consumed = 0;
    EXPECT_EQ(MeshRenderer::FillQueueJob(context, entries.data(), 1, consumed, 0), 1u);
    EXPECT_TRUE(fallback.empty());
    EXPECT_EQ(m_Queue.nodes[0].materials[0].sharedData, emptySlot->PeekSharedData());
}

TEST_F(RendererTest, NodesCarryTheStaticBatchKeyAndTheRenderersInstanceID)
{
    TestMesh mesh(90013);
    mesh.subMeshes = {Box(0, 0, 0, 1)};
    MeshRenderer& plain = MakeMeshRenderer("Plain");
    MeshRenderer& batched = MakeMeshRenderer("Batched");
    plain.SetSharedMesh(&mesh);
    batched.SetSharedMesh(&mesh);
    batched.SetMaterialCount(1);
    batched.SetStaticBatchInfo(0, 1);

    // Single fills, into nodes left over from another renderer.
    auto staleNodes = [this] {
        m_Queue.nodes.resize_initialized(2);
        for (RenderNode& node : m_Queue.nodes)
        {
            node.staticBatchID = 77;
            node.rendererInstanceID = 77;
        }
    };
    staleNodes();
    ASSERT_EQ(plain.FillRenderNode(m_Queue, FillContext(0)), 0u);
    ASSERT_EQ(batched.FillRenderNode(m_Queue, FillContext(1)), 1u);
    EXPECT_EQ(m_Queue.nodes[0].staticBatchID, 0);
    EXPECT_EQ(m_Queue.nodes[0].rendererInstanceID, plain.GetInstanceID());
    EXPECT_EQ(m_Queue.nodes[1].staticBatchID, 90013);
    EXPECT_EQ(m_Queue.nodes[1].rendererInstanceID, batched.GetInstanceID());

    // Queue fills set the same fields. The filled nodes hold material references: the queue lets
    // them go before it is filled again.
    ClearQueue();
    staleNodes();
    RendererScene& scene = GetRendererScene();
    std::vector<SceneNode> entries = {*scene.GetNode(batched.GetSceneSlot()), *scene.GetNode(plain.GetSceneSlot())};
    RendererQueueFillContext context;
    context.queue = &m_Queue;
    context.allocator = &m_Buffer;
    uint32_t consumed = 0;
    ASSERT_EQ(MeshRenderer::FillQueueMainThread(context, entries.data(), 2, consumed, 0), 2u);
    EXPECT_EQ(m_Queue.nodes[0].staticBatchID, 90013);
    EXPECT_EQ(m_Queue.nodes[0].rendererInstanceID, batched.GetInstanceID());
    EXPECT_EQ(m_Queue.nodes[1].staticBatchID, 0);
    EXPECT_EQ(m_Queue.nodes[1].rendererInstanceID, plain.GetInstanceID());
}

// The GI system's scale-offset of a renderer drawn with additional streams has the renderer's own
// dynamic tiling-offset taken out; without them, or without a renderer, it stays as stored.
TEST_F(RendererTest, AdditionalStreamsTakeTheDynamicTilingOutOfTheGIScaleOffset)
{
    TestMesh mesh(90020), streams(90021);
    MeshRenderer& renderer = MakeMeshRenderer();
    renderer.SetSharedMesh(&mesh);
    renderer.GetRendererData().rendererData.lightmapTilingOffsetDynamic = Vector4f(0.5f, 0.25f, 0.1f, 0.2f);
    EnlightenRendererInformation record;
    record.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.5f, 0.25f, 0.5f);
    EXPECT_EQ(EnlightenSceneMapping::GetDynamicLightmapScaleOffset(nullptr, record), record.dynamicLightmapSTInSystem);
    EXPECT_EQ(EnlightenSceneMapping::GetDynamicLightmapScaleOffset(&renderer, record), record.dynamicLightmapSTInSystem);
    renderer.SetAdditionalVertexStreams(90021);
    EXPECT_EQ(EnlightenSceneMapping::GetDynamicLightmapScaleOffset(&renderer, record), Vector4f(1.0f, 2.0f, 0.25f - 0.1f, 0.5f - 0.4f));
}

// Collider resets size a new collider to this box: the renderer's bounds in its Transform's space.
TEST_F(RendererTest, LocalRendererBoundsAreInTheTransformsSpaceAndEmptyForAZeroBox)
{
    GameObject& bare = MakeGameObject("Bare", {"Transform"});
    AABB out(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_FALSE(GetLocalRendererBounds(bare, out));
    EXPECT_EQ(out, AABB(Vector3f::zero, Vector3f::zero));

    TestMesh mesh(90020);
    mesh.bounds = AABB(Vector3f(1, 2, 0), Vector3f(0.5f, 1, 0));
    MeshRenderer& renderer = MakeMeshRenderer();
    renderer.SetSharedMesh(&mesh);
    TransformOf(renderer).SetLocalPosition(Vector3f(4, 0, 0));
    ASSERT_TRUE(GetLocalRendererBounds(renderer.GetGameObject(), out));
    ExpectVector3(out.GetCenter(), 1, 2, 0);
    ExpectVector3(out.GetExtent(), 0.5f, 1, 0);

    // A zero box off the origin is empty wherever the transform puts it.
    mesh.bounds = AABB(Vector3f(3, 4, 0), Vector3f::zero);
    renderer.SetSharedMesh(nullptr);
    renderer.SetSharedMesh(&mesh);
    EXPECT_FALSE(GetLocalRendererBounds(renderer.GetGameObject(), out));
    EXPECT_EQ(out, AABB(Vector3f::zero, Vector3f::zero));
}

// A statically batched renderer's box is the batched sub-mesh in the batch's space; a collider
// reset on the object needs it in the object's own space, where the collider lives. The batch's
// own space would put the collider at the object plus the object's offset in the batch.
TEST_F(RendererTest, LocalRendererBoundsOfABatchedRendererAreInTheObjectsOwnSpace)
{
    TestMesh combined(90030);
    MeshRenderer& renderer = MakeMeshRenderer();
    Transform& own = TransformOf(renderer);
    own.SetLocalPosition(Vector3f(7, 0, 0));
    own.SetLocalScale(Vector3f(2, 2, 2));
    GameObject& root = MakeGameObject("Root", {"Transform"});
    root.GetTransform()->SetLocalPosition(Vector3f(0, 5, 0));
    // A unit box of the object's mesh around its origin, as the batch stores it in the root's space.
    combined.subMeshes = {Box(7, -5, 0, 2)};
    renderer.SetMaterialCount(1);
    renderer.SetStaticBatchRoot(root.GetTransform()->GetInstanceID());
    renderer.SetStaticBatchInfo(0, 1);
    renderer.SetSharedMesh(&combined);
    AABB out;
    ASSERT_TRUE(GetLocalRendererBounds(renderer.GetGameObject(), out));
    ExpectVector3(out.GetCenter(), 0, 0, 0);
    ExpectVector3(out.GetExtent(), 1, 1, 1);

    // Without a root the batch is in world space.
    combined.subMeshes = {Box(7, 0, 0, 2)};
    renderer.SetStaticBatchRoot(0);
    renderer.UpdateLocalBounds();
    renderer.MarkTransformDirty();
    ASSERT_TRUE(GetLocalRendererBounds(renderer.GetGameObject(), out));
    ExpectVector3(out.GetCenter(), 0, 0, 0);
    ExpectVector3(out.GetExtent(), 1, 1, 1);
}
