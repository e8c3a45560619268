#include "engine/core/callbacks/CallbackArray.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TransformHierarchyChangeDispatch.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/render/renderer/RendererScene.h"
#include "engine/render/renderer/RendererScripting.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
void CountEvent(void* userData, Object*, int32_t kind)
{
    static_cast<std::vector<int32_t>*>(userData)->push_back(kind);
}

bool HasParentHierarchyInterest(GameObject& gameObject)
{
    TransformAccess access = gameObject.GetTransform()->GetTransformAccess();
    return GetTransformHierarchyChangeDispatch().IsSystemInterested(*access.hierarchy, access.index, Renderer::GetParentHierarchySystem());
}
} // namespace

TEST_F(RendererTest, SortKeyOrdersSignedLayerThenSignedOrder)
{
    MeshRenderer& renderer = MakeMeshRenderer();
    struct Case
    {
        int16_t layer, order;
        uint32_t key;
    };
    for (const Case& c : {Case{-1, -32768, 0x7FFF0000u}, Case{0, 0, 0x80008000u}, Case{1, 32767, 0x8001FFFFu}})
    {
        renderer.SetSortingLayerValue(c.layer);
        renderer.SetSortingOrder(c.order);
        EXPECT_EQ(renderer.GetRendererData().rendererData.m_SortKey, c.key) << c.layer << " " << c.order;
    }
}

TEST_F(RendererTest, UnknownSortingLayerIDIsRefusedWithTheError)
{
    MeshRenderer& renderer = MakeMeshRenderer();
    renderer.SetSortingLayerValue(2);
    LogCapture log;
    renderer.SetSortingLayerID(12345);
    EXPECT_TRUE(log.HasMessage("Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the list)."));
    EXPECT_EQ(renderer.GetSortingLayerValue(), 2);
    renderer.SetSortingLayerID(0); // the default layer
    EXPECT_EQ(renderer.GetSortingLayerValue(), 0);
    EXPECT_EQ(renderer.GetRendererData().rendererData.m_SortKey, 0x80008000u);
}

TEST_F(RendererTest, MaterialCountCutsTheStaticBatchAndPerMaterialBlocks)
{
    MeshRenderer& renderer = MakeMeshRenderer();
    renderer.SetMaterialCount(3);
    renderer.SetStaticBatchInfo(1, 3);
    ShaderPropertySheet block(kMemShader);
    block.SetFloat(7, 1.0f);
    renderer.SetPropertyBlockForMaterial(&block, 2);
    renderer.SetMaterialCount(2);
    EXPECT_EQ(renderer.GetStaticBatchInfo().subMeshCount, 2);
    EXPECT_EQ(renderer.GetPerMaterialBlocks().size(), 2u);
    renderer.SetMaterialCount(0);
    EXPECT_EQ(renderer.GetStaticBatchInfo().subMeshCount, 0);
    EXPECT_FALSE(renderer.IsStaticBatched());
}

TEST_F(RendererTest, DisablingAVisibleRendererSendsBecameInvisibleOnce)
{
    MeshRenderer& renderer = MakeMeshRenderer();
    ASSERT_TRUE(renderer.IsInScene());
    std::vector<int32_t> events;
    AddObjectEvent(&renderer, CountEvent, &events);
    renderer.BecameVisible();
    EXPECT_TRUE(renderer.IsVisible());
    renderer.SetEnabled(false);
    renderer.SetEnabled(false);
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_FALSE(renderer.IsVisible());
    EXPECT_EQ(ProbeOf(renderer).received, (std::vector<std::string>{"OnBecameVisible", "OnBecameInvisible"}));
    EXPECT_EQ(events, (std::vector<int32_t>{kObjectEventRendererAdded, kObjectEventRendererRemoved}));
    RemoveObjectEvent(&renderer, CountEvent, &events);
}

TEST_F(RendererTest, VisibilityBitStaysClearOfTheIntermediateBit)
{
    MeshRenderer& renderer = MakeMeshRenderer();
    renderer.BecameVisible();
    EXPECT_EQ(renderer.GetRendererData().rendererData.m_RendererFlags & kRendererIsIntermediate, 0u);
}

TEST_F(RendererTest, HierarchyInterestFollowsTheFirstAndLastRendererOfAGameObject)
{
    // The component rules keep one renderer per GameObject; code may still add a second.
    GameObject& gameObject = MakeGameObject("Two", {"Transform", "MeshRenderer"});
    Renderer* first = gameObject.QueryComponent<MeshRenderer>();
    auto* second = static_cast<Renderer*>(AddComponentUnchecked(gameObject, TypeOf<SpriteRenderer>()));
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_EQ(Renderer::GetRendererCountInScene(gameObject), 2);
    EXPECT_TRUE(HasParentHierarchyInterest(gameObject));
    first->SetEnabled(false);
    EXPECT_EQ(Renderer::GetRendererCountInScene(gameObject), 1);
    EXPECT_TRUE(HasParentHierarchyInterest(gameObject));
    second->SetEnabled(false);
    EXPECT_EQ(Renderer::GetRendererCountInScene(gameObject), 0);
    EXPECT_FALSE(HasParentHierarchyInterest(gameObject));
}

TEST_F(RendererTest, InstantiatedMaterialCopiesBelowTheCountAndGrowsAtIt)
{
    MeshRenderer& renderer = MakeMeshRenderer();
    Material* shared = MakeMaterial("X");
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(shared->GetInstanceID(), 0);

    Material* copy = renderer.GetInstantiatedMaterial(0);
    ASSERT_NE(copy, nullptr);
    Track(copy);
    EXPECT_NE(copy, shared);
    EXPECT_STREQ(copy->GetName(), "X (Instance)");
    EXPECT_EQ(renderer.GetMaterialID(0), copy->GetInstanceID());
    EXPECT_EQ(renderer.GetInstantiatedMaterial(0), copy); // already this renderer's

    Material* added = renderer.GetInstantiatedMaterial(1);
    ASSERT_NE(added, nullptr);
    Track(added);
    EXPECT_EQ(renderer.GetMaterialCount(), 2);
    EXPECT_EQ(renderer.GetMaterialID(1), added->GetInstanceID());
    EXPECT_EQ(added->GetOwnerRenderer(), renderer.GetInstanceID());
}

TEST_F(RendererTest, PropertyBlocksKeepAnEqualSheetAndClearOnNull)
{
    MeshRenderer& renderer = MakeMeshRenderer();
    ShaderPropertySheet block(kMemShader);
    block.SetFloat(11, 2.0f);
    renderer.SetPropertyBlock(&block);
    ShaderPropertySheet* sheet = renderer.GetPropertyBlockSheet();
    ASSERT_NE(sheet, nullptr);
    renderer.SetPropertyBlock(&block);
    EXPECT_EQ(renderer.GetPropertyBlockSheet(), sheet);

    ShaderPropertySheet out(kMemShader);
    RendererScripting::GetPropertyBlock(renderer, out);
    EXPECT_EQ(out.GetPropertyCount(), 1);
    RendererScripting::SetPropertyBlock(renderer, nullptr);
    EXPECT_EQ(renderer.GetPropertyBlockSheet(), nullptr);
    RendererScripting::GetPropertyBlock(renderer, out);
    EXPECT_EQ(out.GetPropertyCount(), 0);
}

TEST_F(RendererTest, RendererAddedWhileTheSceneIsLockedWaitsForTheQueue)
{
    RendererScene& scene = GetRendererScene();
    scene.SetLocked(true);
    MeshRenderer& renderer = MakeMeshRenderer();
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_TRUE(scene.IsPendingAddition(renderer));
    scene.SetLocked(false);
    scene.ApplyPendingChanges();
    EXPECT_TRUE(renderer.IsInScene());
    EXPECT_EQ(scene.GetNode(renderer.GetSceneSlot())->renderer, &renderer);
}

TEST_F(RendererTest, RemovalWhileLockedIsCarriedOutOnUnlockWithSlotsKeptRight)
{
    RendererScene& scene = GetRendererScene();
    MeshRenderer& first = MakeMeshRenderer("First");
    MeshRenderer& second = MakeMeshRenderer("Second");
    uint32_t count = scene.GetCount();
    scene.SetLocked(true);
    first.SetEnabled(false);
    EXPECT_FALSE(first.IsInScene());
    EXPECT_EQ(scene.GetCount(), count);
    scene.SetLocked(false);
    scene.ApplyPendingChanges();
    EXPECT_EQ(scene.GetCount(), count - 1);
    EXPECT_EQ(scene.GetNode(second.GetSceneSlot())->renderer, &second);
}

TEST_F(RendererTest, ParentChangeResetsTheSortingGroup)
{
    MeshRenderer& renderer = MakeMeshRenderer();
    GameObject& parent = MakeGameObject("Parent", {"Transform"});
    renderer.SetSortingGroupID(5, 0);
    renderer.SetSortingGroupOrder(3);
    TransformOf(renderer).SetParent(parent.GetTransform());
    EXPECT_EQ(renderer.GetSortingGroupID(0), kNoSortingGroup);
    EXPECT_EQ(renderer.GetSortingGroupOrder(), 3u);
}

TEST_F(RendererTest, ScriptingMaterialSettersKeepOrEmptyTheList)
{
    MeshRenderer& renderer = MakeMeshRenderer();
    Material* a = MakeMaterial("A");
    Material* list[3] = {a, a, a};
    RendererScripting::SetMaterialArray(renderer, list, 3);
    RendererScripting::SetMaterial(renderer, nullptr);
    EXPECT_EQ(renderer.GetMaterialCount(), 3);
    EXPECT_EQ(renderer.GetMaterialID(0), 0);
    EXPECT_EQ(renderer.GetMaterialID(2), a->GetInstanceID());
    EXPECT_EQ(RendererScripting::GetSharedMaterial(renderer), nullptr);
    RendererScripting::SetMaterialArray(renderer, nullptr, 0);
    EXPECT_EQ(renderer.GetMaterialCount(), 0);
    EXPECT_EQ(RendererScripting::GetSharedMaterial(renderer), nullptr);
    RendererScripting::SetMaterial(renderer, a);
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
    EXPECT_EQ(RendererScripting::GetSharedMaterial(renderer), a);
}

TEST_F(RendererTest, FilledNodeCarriesPerMaterialSheetsAndMaterials)
{
    MeshRenderer& renderer = MakeMeshRenderer();
    Material* a = MakeMaterial("A");
    renderer.SetMaterialCount(2);
    renderer.SetMaterial(a->GetInstanceID(), 0);
    ShaderPropertySheet shared(kMemShader), own(kMemShader);
    shared.SetFloat(1, 1.0f);
    own.SetFloat(2, 2.0f);
    renderer.SetPropertyBlock(&shared);
    renderer.SetPropertyBlockForMaterial(&own, 1);
    uint32_t index = renderer.Renderer::FillRenderNode(m_Queue, FillContext(0));
    const RenderNode& node = m_Queue.nodes[index];
    EXPECT_EQ(node.materialCount, 2);
    ASSERT_TRUE(node.customProperties.IsArray());
    ASSERT_EQ(node.customProperties.GetCount(), 2u);
    EXPECT_EQ(node.customProperties.GetEntries()[0].pointer, renderer.GetPropertyBlockSheet());
    EXPECT_EQ(node.customProperties.GetEntries()[1].pointer, renderer.GetPerMaterialBlocks()[1]);
    EXPECT_EQ(node.renderer, static_cast<BaseRenderer*>(&renderer));
}

static CallbackArray<> s_InvokedList;
static uint32_t s_CountDuringInvoke = 0;
static int s_Calls = 0;

static void CountCall(void*)
{
    ++s_Calls;
}

static void RemoveNeighbour(void*)
{
    s_InvokedList.UnregisterCallback(CountCall, &s_Calls);
    s_CountDuringInvoke = s_InvokedList.GetCount();
}

// Registering into a full list is core's fatal error, which stops a test program: not tested here.
TEST(RendererCallbackList, UnregisterDuringInvokeLeavesTheCountUntilCompaction)
{
    s_InvokedList.RegisterCallback(RemoveNeighbour, nullptr);
    s_InvokedList.RegisterCallback(CountCall, &s_Calls);
    s_InvokedList.InvokeCallbacks();
    EXPECT_EQ(s_CountDuringInvoke, 2u);
    EXPECT_EQ(s_Calls, 0);
    EXPECT_EQ(s_InvokedList.GetCount(), 1u);
    s_InvokedList.UnregisterCallback(RemoveNeighbour, nullptr);
    EXPECT_EQ(s_InvokedList.GetCount(), 0u);
}

TEST_F(RendererTest, TheIdentityTransformIsMadeAgainOnceItsObjectWasDestroyed)
{
    Transform* identity = Renderer::GetIdentityTransform();
    ASSERT_NE(identity, nullptr);
    EXPECT_EQ(Renderer::GetIdentityTransform(), identity);
    // Shut-down destroys every object before the class cleans up.
    DestroyObjectHighLevel(&identity->GetGameObject());
    Transform* again = Renderer::GetIdentityTransform();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(FindRegisteredObject(again->GetInstanceID()), static_cast<Object*>(again));
    EXPECT_STREQ(again->GetGameObject().GetName(), "InternalIdentityTransform");
}

TEST_F(RendererTest, ARendererInNoSceneTakesItsGameObjectsMaskOfAllBits)
{
    MeshRenderer& lone = MakeMeshRenderer("Lone");
    ASSERT_NE(lone.GetSceneSlot(), -1);
    EXPECT_EQ(lone.GetGameObject().GetSceneCullingMask(), ~uint64_t(0));
    EXPECT_EQ(GetRendererScene().GetNode(lone.GetSceneSlot())->sceneMask, ~uint64_t(0));
}

TEST_F(RendererTest, RenderersOfATreeMovedToAnotherSceneAreCulledWithThatScenesMask)
{
    CreateSceneManager();
    RuntimeSceneManager& scenes = GetSceneManager();
    scenes.CreateEmptyActiveScene();
    MeshRenderer& root = MakeMeshRenderer("Root");
    MeshRenderer& child = MakeMeshRenderer("Child");
    TransformOf(child).SetParent(&TransformOf(root));
    RendererScene& scene = GetRendererScene();
    ASSERT_NE(root.GetSceneSlot(), -1);
    ASSERT_NE(child.GetSceneSlot(), -1);
    // A mask no scene has, so that only the move can have written the entries.
    scene.GetNode(root.GetSceneSlot())->sceneMask = 0;
    scene.GetNode(child.GetSceneSlot())->sceneMask = 0;

    ASSERT_TRUE(scenes.DontDestroyOnLoad(root.GetGameObject()));
    const uint64_t mask = scenes.GetDontDestroyOnLoadScene().GetSceneMask();
    EXPECT_EQ(scene.GetNode(root.GetSceneSlot())->sceneMask, mask);
    EXPECT_EQ(scene.GetNode(child.GetSceneSlot())->sceneMask, mask);

    for (InstanceID id : m_GameObjects)
        if (Object* gameObject = FindRegisteredObject(id))
            DestroyObjectHighLevel(gameObject);
    m_GameObjects.clear();
    DestroySceneManager();
}
