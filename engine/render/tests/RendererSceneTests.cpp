#include <algorithm>
#include "engine/core/logging/LogCapture.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/render/renderer/RendererScene.h"
#include "engine/render/tests/RendererTestSupport.h"

class RendererSceneTest : public RendererTest
{
protected:
    void TearDown() override
    {
        RendererScene& scene = GetRendererScene();
        while (scene.IsLocked())
            scene.SetLocked(false);
        scene.ApplyPendingChanges();
        RendererTest::TearDown();
    }
    static int NodesOf(const Renderer& renderer)
    {
        RendererScene& scene = GetRendererScene();
        const SceneNode* nodes = scene.GetNodes();
        return int(std::count_if(nodes, nodes + scene.GetCount(),
                                 [&](const SceneNode& node) { return node.renderer == static_cast<const BaseRenderer*>(&renderer); }));
    }
    static int Messages(Renderer& renderer, const std::string& name)
    {
        const std::vector<std::string>& received = ProbeOf(renderer).received;
        return int(std::count(received.begin(), received.end(), name));
    }
    // A camera's visible list 1 naming the given renderers.
    static void MarkVisible(std::initializer_list<Renderer*> renderers)
    {
        std::vector<int32_t> handles;
        for (Renderer* renderer : renderers)
            handles.push_back(renderer->GetSceneSlot());
        IndexList lists[kSceneNodeListCount] = {};
        lists[1] = IndexList{handles.data(), int32_t(handles.size())};
        GetRendererScene().MarkVisible(lists);
    }
};

TEST_F(RendererSceneTest, SwapRemovalMovesOnlyTheLastNodeAndUpdatesItsHandle)
{
    RendererScene& scene = GetRendererScene();
    uint32_t before = scene.GetCount();
    MeshRenderer& first = MakeMeshRenderer("First");
    MeshRenderer& middle = MakeMeshRenderer("Middle");
    MeshRenderer& last = MakeMeshRenderer("Last");
    int32_t firstSlot = first.GetSceneSlot();
    int32_t middleSlot = middle.GetSceneSlot();

    last.SetEnabled(false);
    EXPECT_EQ(scene.GetCount(), before + 2);
    EXPECT_EQ(first.GetSceneSlot(), firstSlot);
    EXPECT_EQ(middle.GetSceneSlot(), middleSlot);

    last.SetEnabled(true);
    first.SetEnabled(false);
    EXPECT_EQ(scene.GetCount(), before + 2);
    EXPECT_EQ(last.GetSceneSlot(), firstSlot);
    EXPECT_EQ(scene.GetNode(firstSlot)->renderer, static_cast<BaseRenderer*>(&last));
    EXPECT_EQ(middle.GetSceneSlot(), middleSlot);
}

TEST_F(RendererSceneTest, ChangesWhileLockedAreQueuedAndAppliedInOrder)
{
    RendererScene& scene = GetRendererScene();
    MeshRenderer& toggled = MakeMeshRenderer("Toggled");
    MeshRenderer& other = MakeMeshRenderer("Other");
    uint32_t count = scene.GetCount();

    scene.SetLocked(true);
    int32_t oldSlot = toggled.GetSceneSlot();
    toggled.SetEnabled(false);
    EXPECT_EQ(scene.GetCount(), count);
    EXPECT_NE(scene.GetNode(oldSlot)->flags & kSceneNodeDisabled, 0u);
    toggled.SetEnabled(true);
    // Added then deactivated while locked: never added.
    MeshRenderer& transient = MakeMeshRenderer("Transient");
    transient.SetEnabled(false);
    EXPECT_EQ(scene.GetCount(), count);
    scene.SetLocked(false);
    scene.ApplyPendingChanges();

    EXPECT_EQ(scene.GetCount(), count);
    EXPECT_EQ(NodesOf(toggled), 1);
    ASSERT_TRUE(toggled.IsInScene());
    EXPECT_EQ(scene.GetNode(toggled.GetSceneSlot())->flags & kSceneNodeDisabled, 0u);
    EXPECT_EQ(scene.GetNode(other.GetSceneSlot())->renderer, static_cast<BaseRenderer*>(&other));
    EXPECT_FALSE(transient.IsInScene());
    EXPECT_EQ(NodesOf(transient), 0);
}

TEST_F(RendererSceneTest, InvalidHandlesAreRefusedWithAnError)
{
    RendererScene& scene = GetRendererScene();
    MakeMeshRenderer();
    uint32_t count = scene.GetCount();
    for (int32_t handle : {-1, int32_t(count)})
    {
        LogCapture log;
        EXPECT_EQ(scene.RemoveRenderer(handle), nullptr);
        EXPECT_TRUE(log.HasMessage("Invalid SceneHandle"));
        EXPECT_EQ(scene.GetCount(), count);
    }
}

TEST_F(RendererSceneTest, VisibilityMessagesFollowTheFramesARendererWasSeenIn)
{
    MeshRenderer& twice = MakeMeshRenderer("Twice");
    MeshRenderer& once = MakeMeshRenderer("Once");
    MeshRenderer& always = MakeMeshRenderer("Always");
    RendererScene& scene = GetRendererScene();

    // Frame N: two cameras see two renderers, one camera the third.
    MarkVisible({&twice, &always});
    MarkVisible({&twice, &always, &once});
    EXPECT_EQ(Messages(twice, "OnBecameVisible"), 1);
    EXPECT_EQ(Messages(once, "OnBecameVisible"), 1);
    EXPECT_TRUE(twice.IsVisible());

    // Early N+1: nothing is invisible yet; in N+1 only one renderer is seen.
    scene.EndFrameVisibility();
    MarkVisible({&always});
    for (Renderer* renderer : {static_cast<Renderer*>(&twice), static_cast<Renderer*>(&once), static_cast<Renderer*>(&always)})
        EXPECT_EQ(Messages(*renderer, "OnBecameInvisible"), 0);

    // Early N+2: the two seen in N only become invisible; the one seen in both frames gets nothing.
    scene.EndFrameVisibility();
    EXPECT_EQ(Messages(twice, "OnBecameInvisible"), 1);
    EXPECT_EQ(Messages(once, "OnBecameInvisible"), 1);
    EXPECT_EQ(Messages(always, "OnBecameInvisible"), 0);
    EXPECT_EQ(Messages(always, "OnBecameVisible"), 1);
    EXPECT_FALSE(twice.IsVisible());
    EXPECT_TRUE(always.IsVisible());
}

TEST_F(RendererSceneTest, DisabledNodesGetNoVisibilityMessages)
{
    MeshRenderer& renderer = MakeMeshRenderer();
    RendererScene& scene = GetRendererScene();
    int32_t slot = renderer.GetSceneSlot();
    scene.SetLocked(true);
    renderer.SetEnabled(false);
    std::vector<int32_t> handles{slot};
    IndexList lists[kSceneNodeListCount] = {};
    lists[1] = IndexList{handles.data(), 1};
    scene.MarkVisible(lists);
    EXPECT_EQ(Messages(renderer, "OnBecameVisible"), 0);
    scene.SetLocked(false);
    scene.ApplyPendingChanges();
    EXPECT_FALSE(renderer.IsInScene());
}

TEST_F(RendererSceneTest, ThePlayersInvisibilityStepRunsTheScenesEndOfFrame)
{
    MeshRenderer& renderer = MakeMeshRenderer();
    CreateRenderManager();
    void (*notify)() = GetPlayerModuleHooks().notifyInvisibleRenderers;
    ASSERT_NE(notify, nullptr);
    MarkVisible({&renderer});
    notify();
    notify();
    EXPECT_EQ(Messages(renderer, "OnBecameInvisible"), 1);
    DestroyRenderManager();
    EXPECT_EQ(GetPlayerModuleHooks().notifyInvisibleRenderers, nullptr);
}
