#include <cstring>
#include <limits>
#include "engine/core/bootconfig/BootConfigData.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/hash/Crc32.h"
#include "engine/gfx/SharedGfxData.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/SharedMeshData.h"
#include "engine/animation/renderer/RendererAnimationBindings.h"
#include "engine/render/skinning/SkinnedMeshRenderer.h"
#include "engine/render/skinning/SkinnedMeshRendererManager.h"
#include "engine/render/skinning/CPUSkinning.h"
#include "engine/render/skinning/SkinDeformInfo.h"
#include "engine/render/skinning/SkinningDispatch.h"
#include "engine/render/tests/RenderTestSupport.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "engine/serialize/FieldRenameRegistry.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/textures/RenderBufferManager.h"

namespace
{
// The animator double: one animator above every GameObject (on a parent when there is one),
// every hash its own skeleton index, each bone moved by (10, 0, 0).
struct AnimatorDouble : ISkinnedMeshAnimation
{
    int found = 0;
    bool present = true;
    int registered = 0;
    uint32_t lastHash = 0;
    int heldReferences = 0;
    std::vector<SkinMatricesRequest> requests;

    void* FindAnimator(GameObject& gameObject, GameObject*& animatorObject) override
    {
        ++found;
        Transform* parent = gameObject.GetTransform()->GetParent();
        animatorObject = parent != nullptr ? &parent->GetGameObject() : &gameObject;
        return present ? this : nullptr;
    }
    bool GetSkeletonIndex(void*, uint32_t hash, uint16_t& index) override
    {
        lastHash = hash;
        index = uint16_t(hash);
        return true;
    }
    bool GetSkeletonIndices(void*, const uint32_t* hashes, int count, uint16_t* out) override
    {
        for (int i = 0; i < count; ++i)
            out[i] = uint16_t(hashes[i]);
        return true;
    }
    JobFence GetAnimatorFence(void*) override { return JobFence(); }
    void AnimatorSkinningJob(const SkinMatricesRequest& request) override
    {
        requests.push_back(request);
        heldReferences = request.sharedMesh != nullptr ? request.sharedMesh->GetRefCount() : 0;
        for (int i = 0; i < request.count; ++i)
            request.out[i].SetTranslate(Vector3f(10, 0, 0));
    }
    void RegisterEvents(void*, SkinnedMeshRenderer&) override { ++registered; }
    void UnregisterEvents(void*, SkinnedMeshRenderer&) override { --registered; }

    static AnimatorDouble& Install()
    {
        static AnimatorDouble animator;
        animator = AnimatorDouble();
        SetSkinnedMeshAnimation(&animator);
        return animator;
    }
};

Vector3f ReadPosition(const GfxBuffer* buffer, int vertex)
{
    Vector3f position;
    std::memcpy(&position, static_cast<const uint8_t*>(buffer->data) + size_t(vertex) * buffer->desc.stride, sizeof(position));
    return position;
}
} // namespace

class SkinnedMeshRendererTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        SetSkinnedMeshAnimation(nullptr);
        SkinnedMeshRendererManager::Get().SetQualityBlendWeights(4);
    }
    void TearDown() override
    {
        SetSkinnedMeshAnimation(nullptr);
        GetBootConfigData().RemoveAll();
        RendererTest::TearDown();
    }

    SkinnedMeshRenderer& MakeSkinned(const char* name = "Skinned")
    {
        return *MakeGameObject(name, {"Transform", "SkinnedMeshRenderer"}).QueryComponent<SkinnedMeshRenderer>();
    }
    // A triangle at the origin whose vertices blend bones 0 and 1 at half weight each (the second
    // index is `secondBone`), with `bindPoses` identity bind poses and `shapes` blend-shape channels.
    Mesh* MakeMesh(int bindPoses, int32_t secondBone = 1, int shapes = 0)
    {
        Mesh* mesh = Track(NewObject<Mesh>(kMemGeometry));
        const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
        mesh->SetPositions(positions, 3);
        const uint32_t triangle[3] = {0, 1, 2};
        mesh->SetIndices(-1, kPrimitiveTriangles, triangle, 3, true, 0);
        if (bindPoses > 0)
        {
            BoneWeights4 weights[3];
            for (BoneWeights4& w : weights)
                w = BoneWeights4{{0.5f, 0.5f, 0, 0}, {0, secondBone, 0, 0}};
            mesh->SetBoneWeights(weights, 3);
            dynamic_array<Matrix4x4f> poses(kMemTempAlloc);
            poses.resize_initialized(size_t(bindPoses));
            mesh->SetBindPoses(poses.data(), poses.size());
        }
        for (int i = 0; i < shapes; ++i)
            mesh->GetBlendShapeDataForWrite().channels.push_back(MeshBlendShapeChannel{});
        return mesh;
    }
    // Two bones translating by (2, 0, 0) and (4, 0, 0).
    dynamic_array<PPtr<Transform>> MakeBones()
    {
        dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
        for (float x : {2.0f, 4.0f})
        {
            Transform& bone = *MakeGameObject("Bone", {"Transform"}).GetTransform();
            bone.SetPosition(Vector3f(x, 0, 0));
            bones.push_back(PPtr<Transform>(&bone));
        }
        return bones;
    }
};

TEST_F(SkinnedMeshRendererTest, TwoBonesAtHalfWeightDrawTheSkinnedBufferInPlaceOfTheMesh)
{
    SkinnedMeshRenderer& renderer = MakeSkinned();
    renderer.SetMesh(MakeMesh(2));
    renderer.SetBones(MakeBones());
    const uint32_t index = renderer.FillRenderNode(m_Queue, FillContext(0));
    ASSERT_EQ(index, 0u);
    GfxBuffer* skinned = renderer.GetSkinnedVertexBuffer();
    ASSERT_NE(skinned, nullptr);
    EXPECT_EQ(skinned->desc.target, uint32_t(kGfxBufferTargetVertex));
    EXPECT_EQ(skinned->desc.usage, 1u);
    ExpectVector3(ReadPosition(skinned, 2), 3, 0, 0);
    const RenderNode& node = m_Queue.nodes[0];
    EXPECT_NE(node.drawData, nullptr);
    EXPECT_NE(node.drawCallback, nullptr);
    EXPECT_NE(node.drawBatchCallback, nullptr);
    // The motion-vector draw reads the bit from the node's flags; the mesh word (and with it the
    // instancing key) stays the mesh's.
    EXPECT_EQ(node.rendererData.m_RendererFlags & kRendererHasLastPositionData, kRendererHasLastPositionData);
    EXPECT_EQ(node.meshDataWord & 0x200u, 0u);
    ClearQueue(); // the node lets go of its buffers and its material before the next fill

    // A new frame keeps the last skinned positions for motion vectors: the motion-vector draw
    // binds them as one more stream.
    renderer.SwapSkinnedVertexBuffers();
    ASSERT_EQ(renderer.FillRenderNode(m_Queue, FillContext(0)), 0u);
    ASSERT_NE(renderer.GetPreviousSkinnedVertexBuffer(), nullptr);
    m_Device.ClearTrace();
    // A pass that reads every channel of the mesh.
    const uint32_t channels = renderer.GetMesh()->GetSharedMeshData().m_VertexData.GetChannelMask();
    m_Queue.nodes[0].drawCallback(m_Queue, 0, channels, 0);
    m_Queue.nodes[0].drawBatchCallback(m_Queue, 0, channels, 0);
    const std::vector<std::string> draws = m_Device.TraceOf({"DrawBuffers"});
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_NE(draws[0].find("&12, 2,"), std::string::npos) << draws[0];
    EXPECT_NE(draws[1].find("&12, 3,"), std::string::npos) << draws[1];
    EXPECT_EQ(m_Device.TraceOf({"SetWorldMatrixAndType"}).size(), 2u);
    ClearQueue();

    // Without motion vectors the bit is clear; without a mesh there is no node.
    renderer.SetSkinnedMotionVectors(false);
    EXPECT_EQ(renderer.FillRenderNode(m_Queue, FillContext(0)), 0u);
    EXPECT_EQ(m_Queue.nodes[0].rendererData.m_RendererFlags & kRendererHasLastPositionData, 0u);
    ClearQueue();
    renderer.SetMesh(nullptr);
    EXPECT_EQ(renderer.FillRenderNode(m_Queue, FillContext(0)), ~0u);
}

TEST_F(SkinnedMeshRendererTest, SkinnedDrawsBindThePassChannelsAndTheRenderersPropertyBlock)
{
    SkinnedMeshRenderer& renderer = MakeSkinned();
    renderer.SetMesh(MakeMesh(2));
    renderer.SetBones(MakeBones());
    ShaderPropertySheet block(kMemShader);
    block.SetFloat(11, 2.0f);
    renderer.SetPropertyBlock(&block);
    ASSERT_EQ(renderer.FillRenderNode(m_Queue, FillContext(0)), 0u);
    // The pass reads normals the mesh lacks: the default stream follows the mesh's two.
    const uint32_t channels = (1u << kMeshChannelPosition) | (1u << kMeshChannelNormal);
    m_Device.ClearTrace();
    m_Queue.nodes[0].drawCallback(m_Queue, 0, channels, 0);
    const std::vector<std::string> draws = m_Device.TraceOf({"DrawBuffers"});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].find("&12, 3,"), std::string::npos) << draws[0];
    EXPECT_EQ(m_Device.TraceOf({"SetShaderPropertiesShared"}).size(), 1u);
    m_Device.ClearTrace();
    m_Queue.nodes[0].drawBatchCallback(m_Queue, 0, channels, 0);
    EXPECT_EQ(m_Device.TraceOf({"SetShaderPropertiesShared"}).size(), 1u);
    ClearQueue();
}

TEST_F(SkinnedMeshRendererTest, ABoneIndexEqualToTheBindPoseCountIsReportedAtEveryAttemptAndNeverSkins)
{
    SkinnedMeshRenderer& renderer = MakeSkinned();
    renderer.SetMesh(MakeMesh(2, 2));
    renderer.SetBones(MakeBones());
    LogCapture log;
    EXPECT_FALSE(renderer.Skin());
    EXPECT_EQ(renderer.FillRenderNode(m_Queue, FillContext(0)), ~0u);
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Messages()[0], "Bone weights do not match bones.");
    EXPECT_EQ(log.Records()[0].instanceID, renderer.GetInstanceID());
    EXPECT_EQ(renderer.GetSkinnedVertexBuffer(), nullptr);
}

TEST_F(SkinnedMeshRendererTest, WithoutBonesOrShapesStreamZeroIsCopiedAndWithoutAnAnimatorNothingIsSkinned)
{
    SkinnedMeshRenderer& unskinned = MakeSkinned("Plain");
    unskinned.SetMesh(MakeMesh(0));
    ASSERT_TRUE(unskinned.Skin());
    ASSERT_NE(unskinned.GetSkinnedVertexBuffer(), nullptr);
    m_Device.EndAllGeometryJobs();
    ExpectVector3(ReadPosition(unskinned.GetSkinnedVertexBuffer(), 1), 0, 0, 0);

    // Bind poses but no explicit bones: the animator is asked; without one nothing is skinned.
    AnimatorDouble& animator = AnimatorDouble::Install();
    animator.present = false;
    SkinnedMeshRenderer& animated = MakeSkinned("Animated");
    Mesh* mesh = MakeMesh(2);
    mesh->m_BoneNameHashes = {11u, 12u};
    animated.SetMesh(mesh);
    EXPECT_FALSE(animated.Skin());
    EXPECT_EQ(animator.found, 1);
    EXPECT_EQ(animated.GetSkinnedVertexBuffer(), nullptr);

    // With one, its skin matrices are used.
    animator.present = true;
    ASSERT_TRUE(animated.Skin());
    EXPECT_TRUE(animated.IsBoundToAnimator());
    m_Device.EndAllGeometryJobs();
    ExpectVector3(ReadPosition(animated.GetSkinnedVertexBuffer(), 0), 10, 0, 0);
}

TEST_F(SkinnedMeshRendererTest, BootOptionSendsEveryRendererToTheCPUAndBlendShapesAloneMayUseTheGPU)
{
    PlayerSettings& settings = GetPlayerSettings();
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedSetting = settings.gpuSkinning;
    const int32_t savedCaps = caps.gpuSkinningCaps;
    settings.gpuSkinning = true;
    caps.gpuSkinningCaps = kGPUSkinningDevice;

    SkinnedMeshRenderer& renderer = MakeSkinned();
    renderer.SetMesh(MakeMesh(2));
    renderer.SetBones(MakeBones());
    EXPECT_TRUE(renderer.CanUseGPUSkinning());
    GetBootConfigData().AddValue("disable-gpu-skinning", "1");
    SkinnedMeshRenderer* all[] = {&renderer};
    SkinnedMeshRenderer::SkinAll(all, 1);
    ASSERT_NE(renderer.GetSkinnedVertexBuffer(), nullptr);
    EXPECT_EQ(renderer.GetSkinnedVertexBuffer()->desc.usage, 1u); // the CPU path's buffer
    m_Device.EndAllGeometryJobs();
    ExpectVector3(ReadPosition(renderer.GetSkinnedVertexBuffer(), 0), 3, 0, 0);
    GetBootConfigData().RemoveAll();

    // The device's own skinning writes a mode-3 buffer; this device makes no pose buffers.
    {
        LogCapture log;
        SkinnedMeshRenderer::SkinAll(all, 1);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Failed to create GPU skin pose buffer!"}));
    }
    EXPECT_EQ(renderer.GetSkinnedVertexBuffer()->desc.usage, 3u);

    // Active blend shapes without bones: the GPU blend-shape capability decides alone.
    SkinnedMeshRenderer& shaped = MakeSkinned("Shaped");
    shaped.SetMesh(MakeMesh(0, 1, 1));
    shaped.SetBlendShapeWeight(0, 50.0f);
    caps.gpuSkinningCaps = kGPUSkinningDevice | kGPUSkinningBlendShapes;
    EXPECT_TRUE(shaped.CanUseGPUSkinning());
    caps.gpuSkinningCaps = kGPUSkinningDevice;
    EXPECT_FALSE(shaped.CanUseGPUSkinning());
    // Weights at or below 0.0001 are no blend shapes: then the mesh decides (no bones: CPU).
    shaped.SetBlendShapeWeight(0, 0.0001f);
    EXPECT_EQ(shaped.GetActiveBlendShapeCount(), 0);
    EXPECT_FALSE(shaped.CanUseGPUSkinning());

    settings.gpuSkinning = savedSetting;
    caps.gpuSkinningCaps = savedCaps;
}

TEST_F(SkinnedMeshRendererTest, AResetRendererWithoutBoundsKeepsZeroBounds)
{
    SkinnedMeshRenderer& renderer = MakeSkinned();
    renderer.ResetToDefaults();
    EXPECT_FALSE(renderer.IsAABBDirty());
    renderer.SetMesh(MakeMesh(2));
    renderer.SetBones(MakeBones());
    renderer.UpdateTransformInfo();
    const AABB zero(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    EXPECT_EQ(renderer.GetStoredLocalAABB(), zero);
    EXPECT_EQ(renderer.GetRenderDataInternal().localBounds, zero);
    EXPECT_EQ(renderer.GetRenderDataInternal().worldBounds, zero);

    const AABB given(Vector3f(1, 0, 0), Vector3f(2, 2, 2));
    renderer.SetLocalAABB(given);
    renderer.UpdateTransformInfo();
    EXPECT_EQ(renderer.GetRenderDataInternal().localBounds, given);
}

TEST_F(SkinnedMeshRendererTest, BlendShapeWeightsReadZeroPastTheStoredOnesAndGrowWithZeros)
{
    SkinnedMeshRenderer& renderer = MakeSkinned();
    renderer.SetMesh(MakeMesh(0, 1, 3));
    EXPECT_EQ(renderer.GetBlendShapeWeight(2), 0.0f);
    renderer.SetBlendShapeWeight(1, 0.5f);
    ASSERT_EQ(renderer.GetBlendShapeWeights().size(), 3u);
    EXPECT_EQ(renderer.GetBlendShapeWeights()[0], 0.0f);
    EXPECT_EQ(renderer.GetBlendShapeWeight(1), 0.5f);

    LogCapture log;
    renderer.SetBlendShapeWeight(3, 1.0f);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Array index (3) is out of bounds (size=3)"}));
    EXPECT_EQ(renderer.GetBlendShapeWeights().size(), 3u);
}

TEST_F(SkinnedMeshRendererTest, QualityIsCappedByTheMeshsBoneIndicesAndZeroFollowsTheQualityLevel)
{
    SkinnedMeshRenderer& renderer = MakeSkinned();
    Mesh* mesh = MakeMesh(2);
    renderer.SetMesh(mesh);
    renderer.SetQuality(2);
    EXPECT_EQ(renderer.GetBonesPerVertex(), 2);
    mesh->SetChannelFormat(kMeshChannelBoneIndices, kVertexFmtUInt32, 1);
    EXPECT_EQ(renderer.GetBonesPerVertex(), 1);
    mesh->SetChannelFormat(kMeshChannelBoneIndices, kVertexFmtUInt32, 4);
    renderer.SetQuality(0);
    SkinnedMeshRendererManager::Get().SetQualityBlendWeights(2);
    EXPECT_EQ(renderer.GetBonesPerVertex(), 2);
    SkinnedMeshRendererManager::Get().SetQualityBlendWeights(4);
    EXPECT_EQ(renderer.GetBonesPerVertex(), 4);
    renderer.SetMesh(nullptr);
    EXPECT_EQ(renderer.GetBonesPerVertex(), 0);
}

TEST_F(SkinnedMeshRendererTest, AnimatorBindingSurvivesEmptyBonesAndNeedsMatchingBindPoses)
{
    AnimatorDouble& animator = AnimatorDouble::Install();
    SkinnedMeshRenderer& renderer = MakeSkinned();
    Mesh* mesh = MakeMesh(2);
    mesh->m_BoneNameHashes = {11u, 12u};
    renderer.SetMesh(mesh);
    renderer.BindToAnimator();
    ASSERT_TRUE(renderer.IsBoundToAnimator());
    renderer.SetBones(dynamic_array<PPtr<Transform>>(kMemTempAlloc));
    EXPECT_TRUE(renderer.IsBoundToAnimator());
    renderer.SetBones(MakeBones());
    EXPECT_FALSE(renderer.IsBoundToAnimator());
    EXPECT_EQ(animator.registered, 0);

    mesh->m_BoneNameHashes = {11u};
    LogCapture log;
    renderer.BindToAnimator();
    EXPECT_FALSE(renderer.IsBoundToAnimator());
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0], "Bones do not match bindpose.");
    EXPECT_EQ(log.Records()[0].instanceID, mesh->GetInstanceID());
}

TEST_F(SkinnedMeshRendererTest, StoredFormRoundTripsAndReadsTheOldMeshName)
{
    SkinnedMeshRenderer& renderer = MakeSkinned();
    Mesh* mesh = MakeMesh(2, 1, 2);
    renderer.SetMesh(mesh);
    renderer.SetBones(MakeBones());
    renderer.SetQuality(2);
    renderer.SetBlendShapeWeight(1, 0.25f);
    renderer.SetLocalAABB(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(renderer);

    SkinnedMeshRenderer& read = MakeSkinned("Read");
    int32_t id = read.GetGameObject().GetInstanceID();
    std::memcpy(bytes.data(), &id, 4);
    ASSERT_TRUE(ReadBinaryBytes(read, bytes));
    read.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(read.GetMesh(), mesh);
    EXPECT_EQ(read.GetCachedMesh(), mesh);
    EXPECT_EQ(read.GetQuality(), 2);
    EXPECT_EQ(read.GetBones().size(), 2u);
    EXPECT_EQ(read.GetBlendShapeWeight(1), 0.25f);
    EXPECT_EQ(read.GetStoredLocalAABB(), AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    EXPECT_FALSE(read.IsAABBDirty());

    ASSERT_NE(GetFieldRenameRegistry(), nullptr);
    EXPECT_TRUE(GetFieldRenameRegistry()->IsOldName("SkinnedMeshRenderer", "m_Mesh", "m_LodMesh"));

    // The mesh going away leaves no dangling pointer.
    std::erase(m_Objects, mesh);
    DestroyObjectHighLevel(mesh);
    EXPECT_EQ(read.GetCachedMesh(), nullptr);
    EXPECT_EQ(renderer.GetCachedMesh(), nullptr);
}

TEST_F(SkinnedMeshRendererTest, ARootBoneThatNoLongerResolvesFallsBackToTheRenderersTransform)
{
    SkinnedMeshRenderer& renderer = MakeSkinned();
    GameObject& root = MakeGameObject("Root", {"Transform"});
    renderer.SetRootBone(root.GetTransform());
    EXPECT_EQ(renderer.GetActualRootBone(), root.GetTransform());
    DestroyObjectHighLevel(&root);
    EXPECT_EQ(renderer.GetActualRootBone(), renderer.GetTransformForRendering());
}

TEST_F(SkinnedMeshRendererTest, TheManagerSkinsVisibleAndOffscreenRenderersAndReusesFreedIndices)
{
    SkinnedMeshRendererManager& manager = SkinnedMeshRendererManager::Get();
    SkinnedMeshRenderer& hidden = MakeSkinned("Hidden");
    SkinnedMeshRenderer& seen = MakeSkinned("Seen");
    SkinnedMeshRenderer& offscreen = MakeSkinned("Offscreen");
    ASSERT_TRUE(hidden.IsInScene());
    const int seenIndex = seen.GetManagerIndex();
    EXPECT_NE(hidden.GetManagerIndex(), -1);
    for (SkinnedMeshRenderer* renderer : {&hidden, &seen, &offscreen})
    {
        renderer->SetMesh(MakeMesh(2));
        renderer->SetBones(MakeBones());
    }
    seen.BecameVisible();
    offscreen.SetUpdateWhenOffscreen(true);
    manager.UpdateAll();
    m_Device.EndAllGeometryJobs();
    EXPECT_EQ(hidden.GetSkinnedVertexBuffer(), nullptr);
    ASSERT_NE(seen.GetSkinnedVertexBuffer(), nullptr);
    ASSERT_NE(offscreen.GetSkinnedVertexBuffer(), nullptr);
    ExpectVector3(ReadPosition(offscreen.GetSkinnedVertexBuffer(), 1), 3, 0, 0);

    // Leaving the scene frees the index; the next renderer takes it with only its cache invalid,
    // nothing of the renderer before it.
    const int freed = offscreen.GetManagerIndex();
    offscreen.SetEnabled(false);
    EXPECT_EQ(offscreen.GetManagerIndex(), -1);
    EXPECT_EQ(seen.GetManagerIndex(), seenIndex);
    EXPECT_TRUE(manager.IsVisible(seen));
    SkinnedMeshRenderer& next = MakeSkinned("Next");
    EXPECT_EQ(next.GetManagerIndex(), freed);
    EXPECT_TRUE(manager.IsCacheInvalid(next));
    EXPECT_FALSE(manager.IsVisible(next));
    EXPECT_FALSE(manager.IsUpdatedOffscreen(next));
    EXPECT_FALSE(manager.NeedsUpdate(next));
    EXPECT_FALSE(manager.IsUpdatePending(next));
    EXPECT_FALSE(manager.HasCache(next));

    manager.SetLegacyClampBlendShapeWeights(true);
    EXPECT_EQ(manager.GetBlendWeightMax(), 1.0f);
    manager.SetLegacyClampBlendShapeWeights(false);
    EXPECT_EQ(manager.GetBlendWeightMax(), std::numeric_limits<float>::infinity());
}

TEST_F(SkinnedMeshRendererTest, DirtyBoundsComeFromTheBonesRelativeToTheRoot)
{
    SkinnedMeshRenderer& renderer = MakeSkinned();
    renderer.SetMesh(MakeMesh(2));
    renderer.SetBones(MakeBones());
    TransformOf(renderer).SetPosition(Vector3f(0, 1, 0));
    // Stored data asks for bounds: "m_DirtyAABB" is the last byte before the final padding.
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(renderer);
    bytes[bytes.size() - 4] = 1;
    ASSERT_TRUE(ReadBinaryBytes(renderer, bytes));
    ASSERT_TRUE(renderer.IsAABBDirty());
    renderer.UpdateTransformInfo();
    EXPECT_FALSE(renderer.IsAABBDirty());
    // Bones at x 2 and 4 seen from a root at y 1: the box spans x 2..4 at y -1.
    ExpectVector3(renderer.GetStoredLocalAABB().GetCenter(), 3, -1, 0);
    ExpectVector3(renderer.GetStoredLocalAABB().GetExtent(), 1, 0, 0);
    ExpectVector3(renderer.GetRenderDataInternal().worldBounds.GetCenter(), 3, 0, 0);
    // Bones per vertex other than 1 adds type bit 2.
    EXPECT_EQ(renderer.GetRenderDataInternal().transformType & 2u, 2u);

    // Updated offscreen, the world bounds follow the bones at once.
    renderer.SetUpdateWhenOffscreen(true);
    renderer.GetBones()[1].Resolve()->SetPosition(Vector3f(6, 0, 0));
    renderer.UpdateTransformInfo();
    ExpectVector3(renderer.GetRenderDataInternal().worldBounds.GetCenter(), 4, 0, 0);
    ExpectVector3(renderer.GetRenderDataInternal().localBounds.GetCenter(), 4, -1, 0);
}

TEST_F(SkinnedMeshRendererTest, AMovedRendererGetsItsBoundsFromTheRootThroughTheUpdateManager)
{
    SkinnedMeshRenderer& renderer = MakeSkinned();
    renderer.SetMesh(MakeMesh(2));
    renderer.SetLocalAABB(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    TransformOf(renderer).SetPosition(Vector3f(5, 0, 0));
    GetRendererUpdateManager().UpdateAll(GetRendererScene());
    ExpectVector3(renderer.GetRenderDataInternal().worldBounds.GetCenter(), 5, 0, 0);
    ExpectVector3(GetRendererScene().GetBounds(renderer.GetSceneSlot()).GetCenter(), 5, 0, 0);
    EXPECT_FLOAT_EQ(renderer.GetRenderDataInternal().worldMatrix.Get(0, 3), 5.0f);
}

namespace
{
// A device with its own skinning that reads bones from a packed stream: it makes pose buffers and
// keeps what the last skinning call was given.
// The device's stream record (its header clashes with the mesh's channel record by name).
struct DeviceStream
{
    GfxBuffer* buffer;
    uint32_t stride;
};

struct PackedSkinDevice : RecordingGfxDevice
{
    struct Poses : SkinPoseBuffer
    {
    };
    SkinPoseBuffer* CreateSkinPoseBuffer() override { return new Poses(); }
    void DeleteSkinPoseBuffer(SkinPoseBuffer* buffer) override { delete buffer; }
    void SkinOnGPU(const VertexStreamSource* streams, int count, SkinPoseBuffer*, uint64_t layout, int vertices, int bones, GfxBuffer*,
                   uint32_t flags, bool last) override
    {
        const DeviceStream* records = reinterpret_cast<const DeviceStream*>(streams);
        streamCount = count;
        lastStride = records[count - 1].stride;
        lastStream = records[count - 1].buffer;
        std::memcpy(channels, reinterpret_cast<const void*>(uintptr_t(layout)), sizeof(channels));
        vertexCount = vertices;
        bonesPerVertex = bones;
        channelFlags = flags;
        wasLast = last;
    }
    int streamCount = 0, vertexCount = 0, bonesPerVertex = 0;
    uint32_t lastStride = 0, channelFlags = 0;
    GfxBuffer* lastStream = nullptr;
    ChannelInfo channels[kMeshChannelCount];
    bool wasLast = false;
};

// GPU skinning on for one test with the given device capabilities.
struct GPUSkinningOn
{
    explicit GPUSkinningOn(int32_t caps)
        : savedSetting(GetPlayerSettings().gpuSkinning), savedCaps(GetGraphicsCaps().gpuSkinningCaps)
    {
        GetPlayerSettings().gpuSkinning = true;
        GetGraphicsCaps().gpuSkinningCaps = caps;
    }
    ~GPUSkinningOn()
    {
        GetPlayerSettings().gpuSkinning = savedSetting;
        GetGraphicsCaps().gpuSkinningCaps = savedCaps;
    }
    bool savedSetting;
    int32_t savedCaps;
};
} // namespace

class SkinnedMeshGPUTest : public SkinnedMeshRendererTest
{
protected:
    void SetUp() override
    {
        SkinnedMeshRendererTest::SetUp();
        // Weights pass unclamped, as without "legacyClampBlendShapeWeights".
        SkinnedMeshRendererManager::Get().SetLegacyClampBlendShapeWeights(false);
        m_OwnsBufferPool = !HasRenderBufferManager();
        if (m_OwnsBufferPool)
            CreateRenderBufferManager();
    }
    // The pooled temporary buffers belong to this test's device.
    void TearDown() override
    {
        if (m_OwnsBufferPool)
            DestroyRenderBufferManager();
        SkinnedMeshRendererTest::TearDown();
    }
    bool m_OwnsBufferPool = false;
    // One channel whose single frame moves vertex 1 by (0, 1, 0) at full weight 100.
    Mesh* MakeShapedMesh(int bindPoses)
    {
        Mesh* mesh = MakeMesh(bindPoses, 1, 0);
        BlendShapeData& shapes = mesh->GetBlendShapeDataForWrite();
        BlendShapeVertex delta;
        delta.vertex = Vector3f(0, 1, 0);
        delta.index = 1;
        shapes.vertices.push_back(delta);
        shapes.shapes.push_back(MeshBlendShape{0, 1, false, false});
        MeshBlendShapeChannel channel;
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
        shapes.fullWeights.push_back(100.0f);
        return mesh;
    }
};

TEST_F(SkinnedMeshGPUTest, ComputeSkinningUploadsThePoseAndDispatchesIntoAComputeWritableBuffer)
{
    GPUSkinningOn on(kGPUSkinningDevice | kGPUSkinningCompute | kGPUSkinningComputeWritesVertexBuffers);
    SkinnedMeshRenderer& renderer = MakeSkinned();
    renderer.SetMesh(MakeMesh(2));
    renderer.SetBones(MakeBones());
    SkinnedMeshRenderer* all[] = {&renderer};
    m_Device.ClearTrace();
    SkinnedMeshRenderer::SkinAll(all, 1);
    GfxBuffer* skinned = renderer.GetSkinnedVertexBuffer();
    ASSERT_NE(skinned, nullptr);
    EXPECT_EQ(skinned->desc.target, uint32_t(kGfxBufferTargetVertex | kGfxBufferTargetStructured));
    EXPECT_EQ(skinned->desc.usage, 0u);
    EXPECT_NE(skinned->desc.bufferID, 0u);
    EXPECT_EQ(m_Device.TraceOf({"UpdateComputeSkinPoseBuffer"}).size(), 1u);
    const std::vector<std::string> dispatches = m_Device.TraceOf({"SkinOnGPUWithCompute"});
    ASSERT_EQ(dispatches.size(), 1u);
    // Three vertices, four bones a vertex, positions only.
    EXPECT_NE(dispatches[0].find(", 3, 4, 1)"), std::string::npos) << dispatches[0];

    // The same pose size reuses the pose buffer; a second frame uploads into it again.
    const size_t created = m_Device.TraceOf({"CreateBuffer"}).size();
    SkinnedMeshRenderer::SkinAll(all, 1);
    EXPECT_EQ(m_Device.TraceOf({"CreateBuffer"}).size(), created);
    EXPECT_EQ(m_Device.TraceOf({"SkinOnGPUWithCompute"}).size(), 2u);

    // Going away hands back the identifiers of the skinned, pose and skin-data buffers.
    m_Device.ClearTrace();
    DestroyObjectHighLevel(&renderer.GetGameObject());
    EXPECT_EQ(m_Device.TraceOf({"FreeComputeBufferID"}).size(), 3u);
}

TEST_F(SkinnedMeshRendererTest, BecomingVisibleMarksTheTransformOnlyWithARootBoneOrOffscreenUpdates)
{
    SkinnedMeshRenderer& renderer = MakeSkinned();
    renderer.SetMesh(MakeMesh(2));
    GetRendererUpdateManager().UpdateAll(GetRendererScene());
    const TransformAccess access = TransformOf(renderer).GetTransformAccess();
    const uint64_t bit = uint64_t(1) << GetRendererUpdateManager().GetSystemID(kRendererSkinnedMesh);
    renderer.BecameVisible();
    EXPECT_EQ(access.hierarchy->m_ChangedMasks[access.index] & bit, 0u);
    EXPECT_TRUE(renderer.NeedsSkin());
    renderer.BecameInvisible();
    renderer.SetUpdateWhenOffscreen(true);
    renderer.BecameVisible();
    EXPECT_EQ(access.hierarchy->m_ChangedMasks[access.index] & bit, bit);
}

TEST_F(SkinnedMeshGPUTest, WithoutAttributeSkinningTheDeviceReadsBonesFromAPackedStream)
{
    PackedSkinDevice device;
    SetGfxDevice(&device);
    struct Restore
    {
        GfxDevice* device;
        ~Restore() { SetGfxDevice(device); }
    } restore{&m_Device};
    {
        GPUSkinningOn on(kGPUSkinningDevice);
        GameObject& gameObject = MakeGameObject("Packed", {"Transform", "SkinnedMeshRenderer"});
        SkinnedMeshRenderer& renderer = *gameObject.QueryComponent<SkinnedMeshRenderer>();
        Mesh* mesh = MakeMesh(2);
        renderer.SetMesh(mesh);
        renderer.SetBones(MakeBones());
        ASSERT_TRUE(renderer.Skin());
        EXPECT_EQ(renderer.GetSkinnedVertexBuffer()->desc.usage, 3u);
        ASSERT_EQ(device.streamCount, 2);
        // Four weights then four indices a vertex, 32 bytes.
        EXPECT_EQ(device.lastStride, 32u);
        ASSERT_NE(device.lastStream, nullptr);
        EXPECT_EQ(device.lastStream->desc.size, 3u * 32u);
        const ChannelInfo& indices = device.channels[kMeshChannelBoneIndices];
        const ChannelInfo& weights = device.channels[kMeshChannelBoneWeights];
        EXPECT_EQ(int(indices.stream), 1);
        EXPECT_EQ(int(indices.offset), 16);
        EXPECT_EQ(int(indices.dimension), 4);
        EXPECT_EQ(int(weights.stream), 1);
        EXPECT_EQ(int(weights.offset), 0);
        EXPECT_EQ(device.vertexCount, 3);
        EXPECT_EQ(device.bonesPerVertex, 4);
        EXPECT_TRUE(device.wasLast);

        // One bone a vertex: just the index, 4 bytes.
        renderer.SetQuality(1);
        ASSERT_TRUE(renderer.Skin());
        EXPECT_EQ(device.lastStride, 4u);
        EXPECT_EQ(int(device.channels[kMeshChannelBoneIndices].offset), 0);
        EXPECT_FALSE(device.channels[kMeshChannelBoneWeights].IsValid());

        // With attribute skinning the mesh's own streams carry the bones.
        GetGraphicsCaps().gpuSkinningCaps = kGPUSkinningDevice | kGPUSkinningAttributes;
        ASSERT_TRUE(renderer.Skin());
        EXPECT_EQ(device.streamCount, 2);
        const ChannelInfo own = mesh->GetSharedMeshData().m_VertexData.GetChannel(kMeshChannelBoneIndices);
        EXPECT_EQ(device.channels[kMeshChannelBoneIndices].stream, own.stream);
        EXPECT_EQ(device.channels[kMeshChannelBoneIndices].format, own.format);
        // Everything made on this device goes with it.
        DestroyObjectHighLevel(&gameObject);
        std::erase(m_Objects, static_cast<Object*>(mesh));
        DestroyObject(mesh);
    }
}

TEST_F(SkinnedMeshGPUTest, ASkinningThatCannotBindItsStreamsStillReturnsItsPooledBuffers)
{
    PackedSkinDevice device;
    SetGfxDevice(&device);
    struct Restore
    {
        GfxDevice* device;
        ~Restore() { SetGfxDevice(device); }
    } restore{&m_Device};
    GPUSkinningOn on(kGPUSkinningDevice | kGPUSkinningBlendShapes);
    GameObject& gameObject = MakeGameObject("Shaped", {"Transform", "SkinnedMeshRenderer"});
    SkinnedMeshRenderer& renderer = *gameObject.QueryComponent<SkinnedMeshRenderer>();
    Mesh* mesh = MakeShapedMesh(2);
    // Tangents in the last stream leave no stream for the packed bones.
    VertexChannelOrder order{};
    for (int c = 0; c < kMeshChannelCount; ++c)
        order[size_t(c)] = uint8_t(c == kMeshChannelTangent ? (3 << 4) | c : c >= kMeshChannelBoneWeights ? (1 << 4) | c : c);
    mesh->GetSharedMeshData().m_VertexData.Resize(3, 1u << kMeshChannelTangent, 0, order, kDefaultVertexChannelFormats);
    renderer.SetMesh(mesh);
    renderer.SetBones(MakeBones());
    renderer.SetBlendShapeWeight(0, 100.0f);
    EXPECT_FALSE(renderer.Skin());
    EXPECT_FALSE(renderer.Skin());
    // The second attempt takes the blend target (vertex, structured, blend-writable) from the pool.
    size_t blendTargets = 0;
    for (const std::string& line : device.TraceOf({"CreateBuffer"}))
        blendTargets += line.find("target 28 ") != std::string::npos ? 1 : 0;
    EXPECT_EQ(blendTargets, 1u);
    GetRenderBufferManager().Clear();
    DestroyObjectHighLevel(&gameObject);
    std::erase(m_Objects, static_cast<Object*>(mesh));
    DestroyObject(mesh);
}

TEST_F(SkinnedMeshGPUTest, BlendShapesOnTheGPUGoThroughATemporaryCopyUnlessComputeWritesVertexBuffers)
{
    SkinnedMeshRenderer& renderer = MakeSkinned();
    renderer.SetMesh(MakeShapedMesh(0));
    renderer.SetBlendShapeWeight(0, 50.0f);
    SkinnedMeshRenderer* all[] = {&renderer};
    {
        GPUSkinningOn on(kGPUSkinningDevice | kGPUSkinningBlendShapes);
        m_Device.ClearTrace();
        SkinnedMeshRenderer::SkinAll(all, 1);
        const std::vector<std::string> trace = m_Device.TraceOf({"CopyBuffer", "ApplyBlendShape"});
        ASSERT_EQ(trace.size(), 3u);
        EXPECT_EQ(trace[0].rfind("CopyBuffer", 0), 0u);
        // Half the full weight, on the shape's one vertex, positions only.
        EXPECT_NE(trace[1].find(", 0, 1, 1, 0.5)"), std::string::npos) << trace[1];
        EXPECT_EQ(trace[2].rfind("CopyBuffer", 0), 0u);
        // The last copy lands in the skinned buffer (flags: vertex + 8 for blend shapes).
        GfxBuffer* skinned = renderer.GetSkinnedVertexBuffer();
        ASSERT_NE(skinned, nullptr);
        EXPECT_EQ(skinned->desc.target, 9u);
        EXPECT_NE(trace[2].find("#" + std::to_string(m_Device.PointerNumber(skinned)) + ")"), std::string::npos) << trace[2];
    }
    {
        GPUSkinningOn on(kGPUSkinningDevice | kGPUSkinningBlendShapes | kGPUSkinningComputeWritesVertexBuffers);
        m_Device.ClearTrace();
        SkinnedMeshRenderer::SkinAll(all, 1);
        GfxBuffer* skinned = renderer.GetSkinnedVertexBuffer();
        EXPECT_EQ(skinned->desc.target, 0x19u);
        const std::vector<std::string> trace = m_Device.TraceOf({"CopyBuffer", "ApplyBlendShape"});
        ASSERT_EQ(trace.size(), 2u);
        const std::string target = "#" + std::to_string(m_Device.PointerNumber(skinned));
        EXPECT_NE(trace[0].find(target + ")"), std::string::npos) << trace[0];
        EXPECT_NE(trace[1].find("(" + target + ","), std::string::npos) << trace[1];
    }
}

TEST_F(SkinnedMeshGPUTest, BlendShapesBeforeComputeSkinningFeedTheKernelFromATemporaryBuffer)
{
    GPUSkinningOn on(kGPUSkinningDevice | kGPUSkinningCompute | kGPUSkinningBlendShapes | kGPUSkinningComputeWritesVertexBuffers);
    SkinnedMeshRenderer& renderer = MakeSkinned();
    renderer.SetMesh(MakeShapedMesh(2));
    renderer.SetBones(MakeBones());
    renderer.SetBlendShapeWeight(0, 100.0f);
    m_Device.ClearTrace();
    ASSERT_TRUE(renderer.Skin());
    const std::vector<std::string> trace = m_Device.TraceOf({"CopyBuffer", "ApplyBlendShape", "SkinOnGPUWithCompute"});
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[2].rfind("SkinOnGPUWithCompute", 0), 0u);
    // The skinned buffer is the dispatch's output, not the blend target.
    const std::string skinned = "#" + std::to_string(m_Device.PointerNumber(renderer.GetSkinnedVertexBuffer()));
    EXPECT_EQ(trace[1].find("(" + skinned + ","), std::string::npos) << trace[1];
    EXPECT_EQ(renderer.GetSkinnedVertexBuffer()->desc.target, 0x19u);
}

class SkinnedMeshCacheTest : public SkinnedMeshRendererTest
{
protected:
    // A renderer at (0, 1, 0) scaled by 2 whose two bones are its children at local x 1 and 2.
    SkinnedMeshRenderer& MakeRig(Transform* parent = nullptr)
    {
        SkinnedMeshRenderer& renderer = MakeSkinned("Body");
        Transform& body = TransformOf(renderer);
        if (parent != nullptr)
            body.SetParent(parent, false);
        body.SetPosition(Vector3f(0, 1, 0));
        body.SetLocalScale(Vector3f(2, 2, 2));
        dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
        for (float x : {1.0f, 2.0f})
        {
            Transform& bone = *MakeGameObject("Bone", {"Transform"}).GetTransform();
            bone.SetParent(&body, false);
            bone.SetLocalPosition(Vector3f(x, 0, 0));
            bones.push_back(PPtr<Transform>(&bone));
        }
        renderer.SetMesh(MakeMesh(2));
        renderer.SetBones(bones);
        renderer.SetLocalAABB(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
        return renderer;
    }
    static void BuildCaches() { GetRendererUpdateManager().UpdateAll(GetRendererScene()); }
    static void ExpectSameMatrices(const Matrix4x4f* a, const Matrix4x4f* b, int count)
    {
        for (int m = 0; m < count; ++m)
            for (int e = 0; e < 16; ++e)
                EXPECT_NEAR(a[m].m_Data[e], b[m].m_Data[e], 1e-5f) << "matrix " << m << " element " << e;
    }
};

TEST_F(SkinnedMeshCacheTest, CachedSkinMatricesEqualTheTransformsOwnAndMissingBonesAreIdentity)
{
    SkinnedMeshRendererManager& manager = SkinnedMeshRendererManager::Get();
    SkinnedMeshRenderer& renderer = MakeRig();
    EXPECT_FALSE(manager.HasCache(renderer));
    BuildCaches();
    ASSERT_TRUE(manager.HasCache(renderer));
    Matrix4x4f cached[2], own[2];
    JobFence fence;
    ASSERT_TRUE(renderer.ComputeSkinMatrices(fence, cached, 2));
    manager.InvalidateCache(renderer);
    ASSERT_FALSE(manager.HasCache(renderer));
    ASSERT_TRUE(renderer.ComputeSkinMatrices(fence, own, 2));
    ExpectSameMatrices(cached, own, 2);
    // Bones at world x 2 and 4 (scale 2) seen from the unscaled root: the origin goes to (3, 0, 0).
    BuildCaches();
    ASSERT_TRUE(renderer.Skin());
    m_Device.EndAllGeometryJobs();
    ExpectVector3(ReadPosition(renderer.GetSkinnedVertexBuffer(), 0), 3, 0, 0);

    // A bone that no longer resolves maps to the virtual root: identity.
    dynamic_array<PPtr<Transform>> bones = renderer.GetBones();
    DestroyObjectHighLevel(&bones[1].Resolve()->GetGameObject());
    BuildCaches();
    ASSERT_TRUE(manager.HasCache(renderer));
    Matrix4x4f world[2];
    ASSERT_TRUE(manager.CalculateBoneWorldMatrices(renderer, world, 2));
    ExpectSameMatrices(&world[1], &Matrix4x4f::identity, 1);
    EXPECT_FLOAT_EQ(world[0].Get(0, 3), 2.0f);
    // More matrices than the cache knows bones fail.
    Matrix4x4f three[3];
    EXPECT_FALSE(manager.CalculateSkinMatrices(renderer, Matrix4x4f::identity, nullptr, three, 3));
}

TEST_F(SkinnedMeshCacheTest, RenderersThatCannotBeCachedKeepTheirOwnUpdate)
{
    SkinnedMeshRendererManager& manager = SkinnedMeshRendererManager::Get();
    // Bones in another hierarchy.
    SkinnedMeshRenderer& apart = MakeSkinned("Apart");
    apart.SetMesh(MakeMesh(2));
    apart.SetBones(MakeBones());
    apart.SetLocalAABB(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    // Bounds still to be computed by the renderer: no cache until then.
    SkinnedMeshRenderer& dirty = MakeRig();
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(dirty);
    bytes[bytes.size() - 4] = 1;
    ASSERT_TRUE(ReadBinaryBytes(dirty, bytes));
    ASSERT_TRUE(dirty.IsAABBDirty());
    // Updated offscreen with a bone index beyond the bones.
    SkinnedMeshRenderer& beyond = MakeRig();
    beyond.SetMesh(MakeMesh(2, 5));
    beyond.SetUpdateWhenOffscreen(true);
    BuildCaches();
    EXPECT_FALSE(manager.HasCache(apart));
    EXPECT_FALSE(manager.HasCache(beyond));
    // The pass refreshed the dirty renderer's box; the next pass caches it.
    EXPECT_FALSE(dirty.IsAABBDirty());
    EXPECT_FALSE(manager.HasCache(dirty));
    BuildCaches();
    EXPECT_TRUE(manager.HasCache(dirty));
    // Without a cache the bone matrices still come from the transforms.
    Matrix4x4f skin[2];
    JobFence fence;
    EXPECT_TRUE(apart.ComputeSkinMatrices(fence, skin, 2));
}

TEST_F(SkinnedMeshCacheTest, AChangeUnderASharedRootDropsEveryCacheOfThatRoot)
{
    SkinnedMeshRendererManager& manager = SkinnedMeshRendererManager::Get();
    Transform& rig = *MakeGameObject("Rig", {"Transform"}).GetTransform();
    SkinnedMeshRenderer& first = MakeRig(&rig);
    SkinnedMeshRenderer& second = MakeRig(&rig);
    // Both skin the same bones, children of the rig: the rig is both caches' root.
    dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
    for (float x : {1.0f, 2.0f})
    {
        Transform& bone = *MakeGameObject("Bone", {"Transform"}).GetTransform();
        bone.SetParent(&rig, false);
        bone.SetLocalPosition(Vector3f(x, 0, 0));
        bones.push_back(PPtr<Transform>(&bone));
    }
    first.SetBones(bones);
    second.SetBones(bones);
    BuildCaches();
    ASSERT_TRUE(manager.HasCache(first));
    ASSERT_TRUE(manager.HasCache(second));

    // A bone moved under its sibling: the chains changed, both caches go.
    bones[1].Resolve()->SetParent(bones[0].Resolve(), true);
    EXPECT_FALSE(manager.HasCache(first));
    EXPECT_FALSE(manager.HasCache(second));
    BuildCaches();
    ASSERT_TRUE(manager.HasCache(first));
    ASSERT_TRUE(manager.HasCache(second));
    Matrix4x4f cached[2], own[2];
    JobFence fence;
    ASSERT_TRUE(second.ComputeSkinMatrices(fence, cached, 2));

    // One renderer leaving keeps the root watched for the other.
    first.SetEnabled(false);
    bones[1].Resolve()->SetParent(&rig, true);
    EXPECT_FALSE(manager.HasCache(second));
    ASSERT_TRUE(second.ComputeSkinMatrices(fence, own, 2));
    ExpectSameMatrices(cached, own, 2);
}

TEST_F(SkinnedMeshCacheTest, PendingRenderersAreRefreshedEachFrameAndSwapTheirMotionVectorBuffers)
{
    SkinnedMeshRendererManager& manager = SkinnedMeshRendererManager::Get();
    SkinnedMeshRenderer& seen = MakeRig();
    SkinnedMeshRenderer& hidden = MakeRig();
    seen.BecameVisible();
    BuildCaches();
    ASSERT_TRUE(seen.Skin());
    GfxBuffer* first = seen.GetSkinnedVertexBuffer();

    GetRendererUpdateManager().AdvanceFrame();
    EXPECT_TRUE(manager.IsUpdatePending(seen));
    EXPECT_FALSE(manager.IsUpdatePending(hidden));
    BuildCaches();
    EXPECT_FALSE(manager.IsUpdatePending(seen));
    // The new frame keeps last frame's skinned vertices for motion vectors.
    EXPECT_EQ(seen.GetPreviousSkinnedVertexBuffer(), first);
    EXPECT_EQ(seen.GetSkinnedVertexBuffer(), nullptr);
    // A second refresh in the same frame swaps nothing.
    TransformOf(seen).SetPosition(Vector3f(0, 2, 0));
    BuildCaches();
    EXPECT_EQ(seen.GetPreviousSkinnedVertexBuffer(), first);
    EXPECT_FLOAT_EQ(seen.GetRenderDataInternal().worldMatrix.Get(1, 3), 2.0f);
}

TEST_F(SkinnedMeshCacheTest, ThePlayerLoopStepSkinsVisibleRenderersWithTheSettingsClampRange)
{
    // A new manager clamps to [0, 1] until the step reads the setting.
    SkinnedMeshRendererManager::Cleanup();
    EXPECT_EQ(SkinnedMeshRendererManager::Get().GetBlendWeightMax(), 1.0f);
    EXPECT_EQ(SkinnedMeshRendererManager::Get().GetBlendWeightMin(), 0.0f);
    int step = 0;
    while (step < kPlayerLoopStepCount && std::strcmp(GetPlayerLoopStepName(step), "PostLateUpdate/UpdateAllSkinnedMeshes") != 0)
        ++step;
    ASSERT_LT(step, kPlayerLoopStepCount);
    PlayerLoopStepTable::NativeStepFunction function = GetPlayerLoopStepTable().nativeSteps[step];
    ASSERT_NE(function, nullptr);
    SkinnedMeshRenderer& seen = MakeRig();
    seen.BecameVisible();
    PlayerSettings& settings = GetPlayerSettings();
    const bool saved = settings.legacyClampBlendShapeWeights;
    settings.legacyClampBlendShapeWeights = true;
    function();
    EXPECT_EQ(SkinnedMeshRendererManager::Get().GetBlendWeightMax(), 1.0f);
    settings.legacyClampBlendShapeWeights = false;
    function();
    EXPECT_EQ(SkinnedMeshRendererManager::Get().GetBlendWeightMin(), -std::numeric_limits<float>::infinity());
    settings.legacyClampBlendShapeWeights = saved;
    m_Device.EndAllGeometryJobs();
    ASSERT_NE(seen.GetSkinnedVertexBuffer(), nullptr);
    ExpectVector3(ReadPosition(seen.GetSkinnedVertexBuffer(), 1), 3, 0, 0);
}

TEST_F(SkinnedMeshCacheTest, AutomaticQualityFollowsTheCurrentQualityLevel)
{
    SkinnedMeshRenderer& renderer = MakeRig();
    QualitySettings* quality = NewObject<QualitySettings>();
    quality->ResetToDefaults();
    quality->GetLevel(quality->GetCurrentIndex()).blendWeights = 2;
    SetGameManagerByIndex(kManagerQualitySettings, quality);
    EXPECT_EQ(renderer.GetBonesPerVertex(), 2);
    quality->GetLevel(quality->GetCurrentIndex()).blendWeights = 1;
    EXPECT_EQ(renderer.GetBonesPerVertex(), 1);
    SetGameManagerByIndex(kManagerQualitySettings, nullptr);
    DestroyObject(quality);
    EXPECT_EQ(renderer.GetBonesPerVertex(), 4);
}

TEST_F(SkinnedMeshRendererTest, AnimatorMatricesComeFromTheModulesJobAndEventThreeDropsTheBinding)
{
    AnimatorDouble& animator = AnimatorDouble::Install();
    Transform& rig = *MakeGameObject("Rig", {"Transform"}).GetTransform();
    SkinnedMeshRenderer& renderer = MakeSkinned("Body");
    TransformOf(renderer).SetParent(&rig, false);
    Mesh* mesh = MakeMesh(2);
    mesh->m_BoneNameHashes = {11u, 12u};
    renderer.SetMesh(mesh);

    // The animator sits above: without a root-bone hash the path below it names the renderer.
    SkinnedMeshRenderer* all[] = {&renderer};
    SkinnedMeshRenderer::SkinAll(all, 1);
    m_Device.EndAllGeometryJobs();
    ASSERT_TRUE(renderer.IsBoundToAnimator());
    EXPECT_EQ(animator.lastHash, ComputeCrc32(std::string_view("Body")));
    EXPECT_EQ(animator.registered, 1);
    ASSERT_EQ(animator.requests.size(), 1u);
    const SkinMatricesRequest& skin = animator.requests[0];
    EXPECT_EQ(skin.outputKind, 0);
    EXPECT_EQ(skin.count, 2);
    EXPECT_EQ(skin.bindPoses, mesh->GetBindPoses().data());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(skin.out) & 15u, 0u);
    EXPECT_EQ(skin.boneIndices[1], 12u);
    ExpectVector3(ReadPosition(renderer.GetSkinnedVertexBuffer(), 2), 10, 0, 0);
    // The matrix job and the deform each held the mesh's geometry, and gave it back.
    EXPECT_EQ(animator.heldReferences, 3);
    EXPECT_EQ(mesh->GetSharedMeshData().GetRefCount(), 1);

    // Offscreen bounds ask for the bones' world matrices instead.
    Matrix4x4f world[2];
    ASSERT_TRUE(SkinnedMeshRendererManager::Get().CalculateBoneWorldMatrices(renderer, world, 2));
    EXPECT_EQ(animator.requests.back().outputKind, 1);
    EXPECT_EQ(animator.requests.back().bindPoses, nullptr);
    EXPECT_FLOAT_EQ(world[1].Get(0, 3), 10.0f);

    // A stored root-bone hash wins over the path.
    renderer.OnAnimatorEvent(1);
    EXPECT_TRUE(renderer.IsBoundToAnimator());
    renderer.OnAnimatorEvent(3);
    EXPECT_FALSE(renderer.IsBoundToAnimator());
    EXPECT_EQ(animator.registered, 0);
    mesh->m_RootBoneNameHash = 77u;
    renderer.BindToAnimator();
    EXPECT_EQ(animator.lastHash, 77u);
}

TEST_F(SkinnedMeshCacheTest, AScaledRootLeavesScaleToTheSkinMatricesUnlessTheMeshHasNoBoneWeights)
{
    SkinnedMeshRenderer& skinned = MakeRig();
    SkinnedMeshRenderer& plain = MakeRig();
    plain.SetMesh(MakeMesh(0));
    BuildCaches();
    const BaseRendererData& skinnedData = skinned.GetRenderDataInternal();
    const BaseRendererData& plainData = plain.GetRenderDataInternal();
    EXPECT_FLOAT_EQ(skinnedData.worldMatrix.Get(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(plainData.worldMatrix.Get(0, 0), 2.0f);
    // Bones per vertex other than 1 (0 without bone weights) marks non-uniform scale.
    EXPECT_EQ(plainData.transformType & 2u, 2u);
    skinned.SetQuality(1);
    TransformOf(skinned).SetPosition(Vector3f(0, 3, 0));
    BuildCaches();
    EXPECT_EQ(skinnedData.transformType & 2u, 0u);
}

TEST_F(SkinnedMeshRendererTest, SkinInfoNowDeformsInTheGivenRootFrameOnTheCallingThread)
{
    SkinnedMeshRenderer& renderer = MakeSkinned();
    renderer.SetMesh(MakeMesh(2));
    renderer.SetBones(MakeBones());
    TransformOf(renderer).SetPosition(Vector3f(0, 1, 0));
    struct Case { Matrix4x4f root; float y; };
    Matrix4x4f local;
    local.SetTranslate(Vector3f(0, -1, 0));
    for (const Case& c : {Case{Matrix4x4f::identity, 0.0f}, Case{local, -1.0f}})
    {
        SkinDeformInfo* info = renderer.PrepareSkinInfoNow(c.root);
        ASSERT_NE(info, nullptr);
        std::vector<Vector3f> out(3);
        info->destination = out.data();
        DeformSkinnedMesh(*info);
        SkinDeformInfo::Release(info);
        ExpectVector3(out[1], 3, c.y, 0);
    }
    // A mesh whose bone indices exceed the bind poses gives nothing, with the error.
    renderer.SetMesh(MakeMesh(2, 2));
    LogCapture log;
    EXPECT_EQ(renderer.PrepareSkinInfoNow(Matrix4x4f::identity), nullptr);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(SkinnedMeshRendererTest, BlendShapeCurvesBindByTheChannelNamesCrc)
{
    SkinnedMeshRenderer& renderer = MakeSkinned();
    Mesh* mesh = MakeMesh(0, 1, 0);
    for (const char* name : {"A", "Smile", "Smile"})
    {
        MeshBlendShapeChannel channel;
        channel.name = name;
        channel.nameHash = ComputeCrc32(std::string_view(name));
        mesh->GetBlendShapeDataForWrite().channels.push_back(channel);
    }
    BlendshapePropertyBinding binding;
    GenericBinding generic;
    EXPECT_FALSE(binding.GenerateBinding(core::string("BlendShape.Smile"), false, generic));
    EXPECT_FALSE(binding.GenerateBinding(core::string("blendShape.Smile"), true, generic));
    ASSERT_TRUE(binding.GenerateBinding(core::string("blendShape.Smile"), false, generic));
    EXPECT_EQ(generic.attribute, ComputeCrc32(std::string_view("Smile")));

    BoundCurve bound;
    EXPECT_EQ(binding.BindValue(renderer, generic, bound), nullptr);   // no mesh yet
    renderer.SetMesh(mesh);
    ASSERT_EQ(binding.BindValue(renderer, generic, bound), &kAnimationFloatValue);
    EXPECT_EQ(bound.boundValue, 1);   // the first channel of that name
    binding.SetFloatValue(bound, 30.0f);
    EXPECT_FLOAT_EQ(binding.GetFloatValue(bound), 30.0f);
    EXPECT_EQ(BlendshapePropertyBinding::AttributeToPropertyPath(bound), "m_BlendShapeWeights.Array.data[1]");

    GenericBinding missing;
    ASSERT_TRUE(binding.GenerateBinding(core::string("blendShape.Frown"), false, missing));
    EXPECT_EQ(binding.BindValue(renderer, missing, bound), nullptr);
}

TEST_F(SkinnedMeshRendererTest, WritingABlendShapeWeightGrowsTheListToTheChannelCount)
{
    SkinnedMeshRenderer& renderer = MakeSkinned();
    // One stored weight (from a one-channel mesh), then a mesh of five channels.
    renderer.SetMesh(MakeMesh(0, 1, 1));
    renderer.SetBlendShapeWeight(0, 7.0f);
    renderer.SetMesh(MakeMesh(0, 1, 5));
    ASSERT_EQ(renderer.GetBlendShapeWeights().size(), 1u);
    BlendshapePropertyBinding binding;
    BoundCurve bound;
    bound.targetObject = &renderer;
    bound.boundValue = 3;
    binding.SetFloatValue(bound, 40.0f);
    const std::vector<float> expected = {7, 0, 0, 40, 0};
    EXPECT_EQ(std::vector<float>(renderer.GetBlendShapeWeights().begin(), renderer.GetBlendShapeWeights().end()), expected);
}

TEST_F(SkinnedMeshRendererTest, WeightPathsNameTheChannelAtThatPosition)
{
    SkinnedMeshRenderer& renderer = MakeSkinned();
    EXPECT_EQ(BlendshapePropertyBinding::PropertyPathToAttribute(renderer, core::string("m_BlendShapeWeights.Array.data[0]")), "");
    Mesh* mesh = MakeMesh(0, 1, 0);
    for (const char* name : {"A", "B", "C"})
    {
        MeshBlendShapeChannel channel;
        channel.name = name;
        mesh->GetBlendShapeDataForWrite().channels.push_back(channel);
    }
    renderer.SetMesh(mesh);
    const std::pair<const char*, const char*> cases[] = {
        {"m_BlendShapeWeights.Array.data[2]", "blendShape.C"},
        {"m_BlendShapeWeights.Array.data[3]", ""},
        {"m_BlendShapeWeights.Array.data[99999999999999999999]", ""},
        {"m_BlendShapeWeights.Array.data[]", ""},
        {"m_Materials.Array.data[0]", ""},
    };
    for (const auto& [path, attribute] : cases)
        EXPECT_EQ(BlendshapePropertyBinding::PropertyPathToAttribute(renderer, core::string(path)), attribute) << path;
}

TEST(SpriteRendererAnimationBindingTests, OnlyAnObjectReferenceCurveOnTheExactNameBinds)
{
    SpriteRendererAnimationBinding binding;
    GenericBinding generic;
    generic.attribute = 5;
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_Sprite"), false, generic));
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_sprite"), true, generic));
    ASSERT_TRUE(binding.GenerateBinding(core::string("m_Sprite"), true, generic));
    EXPECT_EQ(generic.attribute, 0u);
}

TEST_F(SkinnedMeshCacheTest, TheCacheGivesTheSameMatrixTypeAndBoundsAsTheRenderersOwnUpdate)
{
    SkinnedMeshRendererManager& manager = SkinnedMeshRendererManager::Get();
    struct Case
    {
        const char* name;
        bool offscreen;
        bool boneWeights;
    };
    const Case cases[] = {{"skinned", false, true}, {"skinned, bone boxes", true, true}, {"no bone weights", false, false},
                          {"no bone weights, offscreen", true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SkinnedMeshRenderer& renderer = MakeRig();
        if (!c.boneWeights)
            renderer.SetMesh(MakeMesh(0));
        renderer.SetUpdateWhenOffscreen(c.offscreen);
        TransformOf(renderer).SetRotation(Quaternionf(0.0f, 0.38268343f, 0.0f, 0.92387953f));
        BuildCaches();
        ASSERT_TRUE(manager.HasCache(renderer));
        // Only the bones move: a pending pass refreshes the renderer from its cache.
        renderer.BecameVisible();
        renderer.GetBones()[1].Resolve()->SetLocalPosition(Vector3f(3, 1, 0));
        GetRendererUpdateManager().AdvanceFrame();
        BuildCaches();
        const BaseRendererData cached = renderer.GetRenderDataInternal();

        manager.InvalidateCache(renderer);
        renderer.UpdateTransformInfo();
        const BaseRendererData& own = renderer.GetRenderDataInternal();
        ExpectSameMatrices(&cached.worldMatrix, &own.worldMatrix, 1);
        EXPECT_EQ(cached.transformType, own.transformType);
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(cached.worldBounds.GetCenter()[a], own.worldBounds.GetCenter()[a], 1e-4f) << a;
            EXPECT_NEAR(cached.worldBounds.GetExtent()[a], own.worldBounds.GetExtent()[a], 1e-4f) << a;
            EXPECT_NEAR(cached.localBounds.GetCenter()[a], own.localBounds.GetCenter()[a], 1e-4f) << a;
            EXPECT_NEAR(cached.localBounds.GetExtent()[a], own.localBounds.GetExtent()[a], 1e-4f) << a;
        }
        if (c.offscreen && c.boneWeights)
        {
            // The boxes followed the moved bone: world x 2 and 2 × 3 rotated about y.
            EXPECT_GT(cached.worldBounds.GetExtent().x + cached.worldBounds.GetExtent().z, 1.5f);
        }
        DestroyObjectHighLevel(&renderer.GetGameObject());
    }
}

TEST_F(SkinnedMeshCacheTest, OnlyRenderersThatMustStayCurrentAreRefreshedWithoutMovingAndTheFirstPreviousMatrixStays)
{
    SkinnedMeshRendererManager& manager = SkinnedMeshRendererManager::Get();
    SkinnedMeshRenderer& idle = MakeRig();
    SkinnedMeshRenderer& offscreen = MakeRig();
    offscreen.SetUpdateWhenOffscreen(true);
    BuildCaches();
    ASSERT_TRUE(manager.HasCache(idle));
    ASSERT_TRUE(manager.HasCache(offscreen));
    EXPECT_FALSE(manager.NeedsUpdate(idle));
    EXPECT_TRUE(manager.NeedsUpdate(offscreen));
    for (SkinnedMeshRenderer* renderer : {&idle, &offscreen})
        renderer->GetBones()[1].Resolve()->SetLocalPosition(Vector3f(5, 0, 0));
    const AABB idleBefore = idle.GetRenderDataInternal().worldBounds;
    GetRendererUpdateManager().AdvanceFrame();
    BuildCaches();
    EXPECT_EQ(manager.GetPendingCount(), 0);
    // Bones at world x 2 and 10 (scale 2).
    ExpectVector3(offscreen.GetRenderDataInternal().worldBounds.GetCenter(), 6, 1, 0);
    ExpectVector3(idle.GetRenderDataInternal().worldBounds.GetCenter(), idleBefore.GetCenter().x, idleBefore.GetCenter().y,
                  idleBefore.GetCenter().z);

    // Two moves in one frame: the previous matrix is the one from before the first.
    GetRendererUpdateManager().AdvanceFrame();
    TransformOf(offscreen).SetPosition(Vector3f(0, 5, 0));
    BuildCaches();
    TransformOf(offscreen).SetPosition(Vector3f(0, 9, 0));
    BuildCaches();
    EXPECT_FLOAT_EQ(offscreen.GetRenderDataInternal().previousMatrix.Get(1, 3), 1.0f);
    EXPECT_FLOAT_EQ(offscreen.GetRenderDataInternal().worldMatrix.Get(1, 3), 9.0f);
    EXPECT_EQ(offscreen.GetRenderDataInternal().previousMatrixFrame, uint32_t(GetRendererUpdateManager().GetFrame()));
}

TEST_F(SkinnedMeshCacheTest, ReparentingASharedRootDropsBothCaches)
{
    SkinnedMeshRendererManager& manager = SkinnedMeshRendererManager::Get();
    Transform& rig = *MakeGameObject("Rig", {"Transform"}).GetTransform();
    Transform& elsewhere = *MakeGameObject("Elsewhere", {"Transform"}).GetTransform();
    SkinnedMeshRenderer& first = MakeRig(&rig);
    SkinnedMeshRenderer& second = MakeRig(&rig);
    dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
    Transform& bone = *MakeGameObject("Bone", {"Transform"}).GetTransform();
    bone.SetParent(&rig, false);
    bones.push_back(PPtr<Transform>(&bone));
    first.SetBones(bones);
    second.SetBones(bones);
    BuildCaches();
    ASSERT_TRUE(manager.HasCache(first));
    ASSERT_TRUE(manager.HasCache(second));
    rig.SetParent(&elsewhere, true);
    EXPECT_FALSE(manager.HasCache(first));
    EXPECT_FALSE(manager.HasCache(second));
    EXPECT_TRUE(manager.IsCacheInvalid(first));
    BuildCaches();
    EXPECT_TRUE(manager.HasCache(first));
}

TEST_F(SkinnedMeshCacheTest, AnimatorDrivenRenderersCacheTheirRootAndOffscreenOnesTheirBoneBoxes)
{
    AnimatorDouble& animator = AnimatorDouble::Install();
    SkinnedMeshRendererManager& manager = SkinnedMeshRendererManager::Get();
    Transform& rig = *MakeGameObject("Rig", {"Transform"}).GetTransform();
    SkinnedMeshRenderer& renderer = MakeSkinned("Body");
    TransformOf(renderer).SetParent(&rig, false);
    Mesh* mesh = MakeMesh(2);
    mesh->m_BoneNameHashes = {11u, 12u};
    renderer.SetMesh(mesh);
    renderer.SetLocalAABB(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    // Not bound yet: nothing to cache.
    BuildCaches();
    EXPECT_FALSE(manager.HasCache(renderer));
    renderer.BindToAnimator();
    BuildCaches();
    ASSERT_TRUE(manager.HasCache(renderer));

    // The rig moves: the renderer is refreshed from its cache; its skin matrices still come from the module.
    rig.SetPosition(Vector3f(0, 7, 0));
    BuildCaches();
    EXPECT_FLOAT_EQ(renderer.GetRenderDataInternal().worldMatrix.Get(1, 3), 7.0f);
    ExpectVector3(renderer.GetRenderDataInternal().worldBounds.GetCenter(), 0, 7, 0);
    Matrix4x4f skin[2];
    JobFence fence;
    ASSERT_TRUE(renderer.ComputeSkinMatrices(fence, skin, 2));
    SyncFence(fence);
    EXPECT_FALSE(animator.requests.empty());

    // The binding going away drops the cache.
    renderer.OnAnimatorEvent(3);
    EXPECT_FALSE(manager.HasCache(renderer));

    // Updated offscreen: one box per bind pose, carried by the bone matrices the module writes
    // (the double puts every bone at x = 10).
    renderer.SetUpdateWhenOffscreen(true);
    renderer.BindToAnimator();
    BuildCaches();
    ASSERT_TRUE(manager.HasCache(renderer));
    animator.requests.clear();
    rig.SetPosition(Vector3f(0, 5, 0));
    BuildCaches();
    ASSERT_FALSE(animator.requests.empty());
    EXPECT_EQ(animator.requests.back().outputKind, 1);
    EXPECT_EQ(animator.requests.back().count, 2);
    ExpectVector3(renderer.GetRenderDataInternal().worldBounds.GetCenter(), 10, 0, 0);
}
