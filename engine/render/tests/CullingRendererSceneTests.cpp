#include <algorithm>
#include <cmath>
#include "engine/core/time/Clock.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/render/lod/LODGroupManager.h"
#include "engine/render/renderer/RendererScene.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "engine/textures/testing/FixedScreen.h"

namespace
{
AABB UnitBox()
{
    return AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
}
} // namespace

// Component renderers in the renderer scene, culled by a camera at the origin looking along +z.
class CullingRendererSceneTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        InstallFixedScreen(1000, 500);
    }
    void TearDown() override
    {
        RemoveFixedScreen();
        RendererTest::TearDown();
    }
    MeshRenderer& MeshRendererAt(TestMesh& mesh, float z)
    {
        MeshRenderer& renderer = MakeMeshRenderer();
        renderer.SetSharedMesh(&mesh);
        TransformOf(renderer).SetLocalPosition(Vector3f(0, 0, z));
        return renderer;
    }
};

TEST_F(CullingRendererSceneTest, MovedRenderersAreCulledAtTheirNewBoundsAndTheSceneStaysLockedWhileTheResultsLive)
{
    TestMesh mesh(90101);
    mesh.bounds = UnitBox();
    Camera& camera = *MakeGameObject("Camera", {"Transform", "Camera"}).QueryComponent<Camera>();
    MeshRenderer& ahead = MeshRendererAt(mesh, 5.0f);
    MeshRenderer& behind = MeshRendererAt(mesh, -5.0f);
    {
        CullResults results;
        camera.Cull(results, 0);
        EXPECT_TRUE(GetRendererScene().IsLocked());
        ASSERT_EQ(results.visible[kCullListRenderers].count, 1);
        EXPECT_EQ(results.VisibleRenderer(kCullListRenderers, 0), static_cast<BaseRenderer*>(&ahead));
    }
    EXPECT_FALSE(GetRendererScene().IsLocked());

    // The cull brings moved renderers' bounds up to date before testing them.
    TransformOf(behind).SetLocalPosition(Vector3f(0, 0, 7));
    CullResults results;
    camera.Cull(results, 0);
    EXPECT_EQ(results.visible[kCullListRenderers].count, 2);
}

TEST_F(CullingRendererSceneTest, ThePlayersUpdateStepMovesTheFrameOnAndUpdatesRenderersOutsideACull)
{
    TestMesh mesh(90102);
    mesh.bounds = UnitBox();
    MeshRenderer& renderer = MeshRendererAt(mesh, 1.0f);
    CreateRenderManager();
    void (*updateAll)() = GetPlayerModuleHooks().updateAllRenderers;
    ASSERT_NE(updateAll, nullptr);
    updateAll();
    int32_t frame = GetRendererUpdateManager().GetFrame();

    // Each player frame (no time manager here: each call) is a new update frame.
    TransformOf(renderer).SetLocalPosition(Vector3f(0, 0, 2));
    updateAll();
    EXPECT_EQ(GetRendererUpdateManager().GetFrame(), frame + 1);
    EXPECT_FLOAT_EQ(renderer.GetRendererData().worldBounds.GetCenter().z, 2.0f);
    EXPECT_FLOAT_EQ(renderer.GetRendererData().previousMatrix.Get(2, 3), 1.0f);

    // Live cull results keep the scene as they culled it.
    Camera& camera = *MakeGameObject("Camera", {"Transform", "Camera"}).QueryComponent<Camera>();
    {
        CullResults results;
        camera.Cull(results, 0);
        TransformOf(renderer).SetLocalPosition(Vector3f(0, 0, 3));
        updateAll();
        EXPECT_FLOAT_EQ(renderer.GetRendererData().worldBounds.GetCenter().z, 2.0f);
    }
    updateAll();
    EXPECT_FLOAT_EQ(renderer.GetRendererData().worldBounds.GetCenter().z, 3.0f);
    DestroyRenderManager();
    EXPECT_EQ(GetPlayerModuleHooks().updateAllRenderers, nullptr);
}

TEST_F(CullingRendererSceneTest, ACameraCullMakesTheRenderersItSeesVisibleAndTheirNodesDrawable)
{
    TestMesh mesh(90103);
    mesh.bounds = UnitBox();
    Camera& camera = *MakeGameObject("Camera", {"Transform", "Camera"}).QueryComponent<Camera>();
    MeshRenderer& ahead = MeshRendererAt(mesh, 5.0f);
    MeshRenderer& behind = MeshRendererAt(mesh, -5.0f);
    auto messages = [](Renderer& renderer, const char* name) {
        const std::vector<std::string>& received = ProbeOf(renderer).received;
        return std::count(received.begin(), received.end(), name);
    };
    {
        CullResults results;
        camera.Cull(results, 0);
        EXPECT_EQ(messages(ahead, "OnBecameVisible"), 1);
        EXPECT_EQ(messages(behind, "OnBecameVisible"), 0);
        // The mesh renderer's job fill wrote its node.
        const RenderNodeQueue& queue = results.GetOrCreateSharedRendererScene()->queue;
        ASSERT_EQ(queue.nodes.size(), 1u);
        EXPECT_EQ(queue.nodes[0].renderer, static_cast<BaseRenderer*>(&ahead));
    }
    GetRendererScene().EndFrameVisibility();
    GetRendererScene().EndFrameVisibility();
    EXPECT_EQ(messages(ahead, "OnBecameInvisible"), 1);
    EXPECT_FALSE(ahead.IsVisible());
}

// A group of two LODs, the fine renderer at screen height 0.5 (with a cross-fade band of half the
// step to it) and the coarse one at 0.1, seen by a camera at the origin.
class CullingLODGroupTest : public CullingRendererSceneTest
{
protected:
    void SetUp() override
    {
        CullingRendererSceneTest::SetUp();
        SetClock(&m_Clock);
        m_Clock.AdvanceSeconds(10.0);
    }
    void TearDown() override
    {
        for (Renderer* renderer : {m_Fine, m_Coarse})
            if (renderer != nullptr)
                renderer->SetOwnerLODGroup(nullptr);
        GetLODGroupManager().StopWatchingGroupTransform(m_Group.recordIndex);
        // The global manager keeps the record: an empty one selects nothing for later tests.
        GetLODGroupManager().GetRecord(m_Group.recordIndex) = LODGroupRecord();
        CullingRendererSceneTest::TearDown();
        SetClock(nullptr);
    }
    void MakeGroup(TestMesh& mesh)
    {
        m_Fine = &MeshRendererAt(mesh, 0.0f);
        m_Coarse = &MeshRendererAt(mesh, 0.0f);
        m_Transform = MakeGameObject("Group", {"Transform"}).GetTransform();
        TransformOf(*m_Fine).SetParent(m_Transform);
        TransformOf(*m_Coarse).SetParent(m_Transform);
        m_Group.transform = m_Transform;
        m_Group.fadeMode = 1;
        m_Group.lods.resize_initialized(2);
        m_Group.lods[0].screenRelativeHeight = 0.5f;
        m_Group.lods[0].fadeTransitionWidth = 0.5f;
        m_Group.lods[0].rendererIDs.push_back(m_Fine->GetInstanceID());
        m_Group.lods[1].screenRelativeHeight = 0.1f;
        m_Group.lods[1].rendererIDs.push_back(m_Coarse->GetInstanceID());
        m_Group.recordIndex = GetLODGroupManager().AddGroupRecord();
        GetLODGroupManager().WatchGroupTransform(m_Group.recordIndex, m_Group);
        m_Fine->SetOwnerLODGroup(&m_Group);
        m_Coarse->SetOwnerLODGroup(&m_Group);
    }
    // The renderers the camera sees with the group at distance z, and the fade of each one's node.
    std::vector<std::pair<Renderer*, float>> CullAt(Camera& camera, float z)
    {
        m_Transform->SetLocalPosition(Vector3f(0, 0, z));
        m_Clock.AdvanceSeconds(0.1);
        CullResults results;
        camera.Cull(results, 0);
        std::vector<std::pair<Renderer*, float>> seen;
        for (const RenderNode& node : results.GetOrCreateSharedRendererScene()->queue.nodes)
            seen.emplace_back(static_cast<Renderer*>(node.renderer), node.lodFade);
        return seen;
    }

    ManualClock m_Clock;
    LODGroup m_Group;
    Transform* m_Transform = nullptr;
    Renderer* m_Fine = nullptr;
    Renderer* m_Coarse = nullptr;
};

TEST_F(CullingLODGroupTest, ACameraCullShowsTheLODOfTheGroupsDistanceAndCrossFadesInItsBand)
{
    TestMesh mesh(90104);
    mesh.bounds = UnitBox();
    Camera& camera = *MakeGameObject("Camera", {"Transform", "Camera"}).QueryComponent<Camera>();
    MakeGroup(mesh);
    using Seen = std::vector<std::pair<Renderer*, float>>;
    // 60 degrees: the view factor 2 tan 30 makes distance 1 a screen distance of 1.155; the fine
    // LOD ends at 2, its band starts at 1.333.
    EXPECT_EQ(CullAt(camera, 1.0f), (Seen{{m_Fine, 0.0f}}));
    EXPECT_EQ(CullAt(camera, 5.0f), (Seen{{m_Coarse, 0.0f}}));
    // Inside the band at a quarter of its width from the end: the fine one weighs 0.25.
    Seen both = CullAt(camera, (2.0f - 0.25f * (2.0f - 4.0f / 3.0f)) / (2.0f * std::tan(kPI / 6.0f)));
    ASSERT_EQ(both.size(), 2u);
    if (both[0].first != m_Fine)
        std::swap(both[0], both[1]);
    EXPECT_EQ(both[0].first, m_Fine);
    EXPECT_EQ(both[1].first, m_Coarse);
    EXPECT_NEAR(both[0].second, 0.25f, 1e-4f);
    EXPECT_NEAR(both[1].second, 0.75f, 1e-4f);
    // Beyond the coarsest LOD the group is culled.
    EXPECT_TRUE(CullAt(camera, 20.0f).empty());

    // The quality level's LOD bias and maximum LOD level reach the selection: bias 2 keeps the
    // coarse LOD out to twice the distance; a maximum level of 1 shows it even close by.
    QualitySettings* quality = Track(NewObject<QualitySettings>());
    quality->ResetToDefaults();
    QualitySetting& level = quality->GetLevel(quality->GetCurrentIndex());
    level.lodBias = 2.0f;
    quality->ApplySettings();
    EXPECT_EQ(CullAt(camera, 15.0f), (Seen{{m_Coarse, 0.0f}}));
    level.maximumLODLevel = 1;
    quality->ApplySettings();
    EXPECT_EQ(CullAt(camera, 0.5f), (Seen{{m_Coarse, 0.0f}}));
    level.lodBias = 1.0f;
    level.maximumLODLevel = 0;
    quality->ApplySettings();

    // A destroyed camera leaves no selection record behind.
    const size_t records = GetLODGroupManager().GetCameraRecordCount();
    DestroyObjectHighLevel(camera.GetGameObjectPtr());
    EXPECT_EQ(GetLODGroupManager().GetCameraRecordCount(), records - 1);
}

TEST_F(CullingLODGroupTest, NodesCarryTheirRenderersLODsAndTheirMeshsGeometry)
{
    TestMesh mesh(90106);
    mesh.bounds = UnitBox();
    Camera& camera = *MakeGameObject("Camera", {"Transform", "Camera"}).QueryComponent<Camera>();
    MakeGroup(mesh);
    // Inside the cross-fade band both LODs draw, each node with its own renderer's LOD bits.
    m_Transform->SetLocalPosition(Vector3f(0, 0, (2.0f - 0.25f * (2.0f - 4.0f / 3.0f)) / (2.0f * std::tan(kPI / 6.0f))));
    m_Clock.AdvanceSeconds(0.1);
    CullResults results;
    camera.Cull(results, 0);
    const dynamic_array<RenderNode>& nodes = results.GetOrCreateSharedRendererScene()->queue.nodes;
    ASSERT_EQ(nodes.size(), 2u);
    for (const RenderNode& node : nodes)
    {
        EXPECT_EQ(node.lodMask, node.renderer == static_cast<BaseRenderer*>(m_Coarse) ? 2u : 1u);
        EXPECT_EQ(node.geometryID, 90106u);
    }
    // A renderer's own fill asks its group.
    ASSERT_EQ(m_Coarse->FillRenderNode(m_Queue, FillContext(0)), 0u);
    EXPECT_EQ(m_Queue.nodes[0].lodMask, 2u);
    EXPECT_EQ(m_Queue.nodes[0].geometryID, 90106u);
    ClearQueue();
}

TEST_F(CullingLODGroupTest, ACameraThatStopsRenderingLosesItsSelectionRecordAtTheNextCull)
{
    TestMesh mesh(90105);
    mesh.bounds = UnitBox();
    Camera& first = *MakeGameObject("First", {"Transform", "Camera"}).QueryComponent<Camera>();
    Camera& second = *MakeGameObject("Second", {"Transform", "Camera"}).QueryComponent<Camera>();
    MakeGroup(mesh);
    CullAt(first, 1.0f);
    CullAt(second, 1.0f);
    const size_t both = GetLODGroupManager().GetCameraRecordCount();
    // Past the cross-fade duration (0.5 s) without a cull of the first camera.
    m_Clock.AdvanceSeconds(0.6);
    CullAt(second, 1.0f);
    EXPECT_EQ(GetLODGroupManager().GetCameraRecordCount(), both - 1);
    // Coming back, it selects again from a new record.
    using Seen = std::vector<std::pair<Renderer*, float>>;
    EXPECT_EQ(CullAt(first, 5.0f), (Seen{{m_Coarse, 0.0f}}));
    EXPECT_EQ(GetLODGroupManager().GetCameraRecordCount(), both);
}
