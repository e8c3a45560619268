#include <algorithm>
#include "engine/player/PlayerModuleHooks.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/render/renderer/RendererScene.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include "engine/render/tests/RendererTestSupport.h"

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
        GetCameraDisplayHooks().screenSize = [](int32_t& width, int32_t& height) {
            width = 1000;
            height = 500;
        };
    }
    void TearDown() override
    {
        GetCameraDisplayHooks() = CameraDisplayHooks();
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
