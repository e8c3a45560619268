#include <cstring>
#include <vector>
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/render/sprites/SortingGroupManager.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "gtest/gtest.h"

namespace
{
// A sorting group without a component: a position and an update log.
class TestGroup : public SortingGroup
{
public:
    TestGroup(std::vector<int>& log, int id, Vector3f position) : log(log), id(id), position(position) { SortingGroupManager::Get().Register(*this); }
    void UpdateSortingGroup() override
    {
        dirty = 0;
        log.push_back(id);
    }
    Vector3f GetWorldPosition() const override { return position; }
    bool IsEnabledAndActive() const override { return true; }
    std::vector<int>& log;
    int id;
    Vector3f position;
};
} // namespace

// A sorting group as the component is one: on a GameObject, enabled or not.
class TestSortingGroupComponent : public Reder::Component, public SortingGroup
{
    REDER_DECLARE_CLASS(TestSortingGroupComponent, Reder::Component)
public:
    explicit TestSortingGroupComponent(MemLabelId label) : Reder::Component(label) {}
    void UpdateSortingGroup() override { dirty = 0; ++updates; }
    Vector3f GetWorldPosition() const override { return Vector3f(0, 0, 0); }
    bool IsEnabledAndActive() const override { return enabled && GetGameObject().IsActive(); }
    bool enabled = true;
    int updates = 0;
};
REDER_IMPLEMENT_CLASS(TestSortingGroupComponent, "TestSortingGroupComponent", "", 9902, kTypeConcrete)

void RegisterSortingGroupTestClasses()
{
    TestSortingGroupComponent::RegisterClass("Test");
}

TEST(SpriteSortingGroupTest, DirtyGroupsUpdateOnceLatestFirstAndRootsPublishInfos)
{
    std::vector<int> log;
    SortingGroupManager& manager = SortingGroupManager::Get();
    TestGroup root(log, 1, Vector3f(3, 4, 0)), nested(log, 2, Vector3f(9, 9, 9));
    root.sortingOrder = 5;
    nested.parentID = root.index;
    manager.MarkGroupDirty(root.index);
    manager.MarkGroupDirty(nested.index);
    manager.MarkGroupDirty(nested.index);
    manager.MarkGroupDirty(kSortingGroupNone);
    manager.MarkGroupDirty(1000);
    EXPECT_EQ(manager.GetDirtyCount(), 2u);
    manager.Update();
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
    EXPECT_EQ(manager.GetDirtyCount(), 0u);

    dynamic_array<SortingGroupInfo> infos(kMemTempAlloc);
    manager.CopyInfos(infos);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[root.index].center, Vector3f(3, 4, 0));
    EXPECT_EQ(infos[root.index].extent, Vector3f(1, 1, 1));
    EXPECT_EQ(infos[root.index].sortKey, 0x80008005u);
    EXPECT_NE(infos[nested.index].center, Vector3f(9, 9, 9)); // nested infos are left alone

    // A group leaving while dirty leaves the list and its index to the last group.
    manager.MarkGroupDirty(root.index);
    {
        TestGroup third(log, 3, Vector3f(0, 0, 0));
        manager.MarkGroupDirty(third.index);
    }
    EXPECT_EQ(manager.GetDirtyCount(), 1u);
    EXPECT_EQ(manager.GetGroups().size(), 2u);
}

TEST_F(RendererTest, AMemberRendererChangingItsOrderIsSortedAgainInThePlayerLoopsStep)
{
    SortingGroupManager::Create(); // what the engine's start-up statics do
    PlayerLoopStepTable::NativeStepFunction step = nullptr;
    for (int i = 0; i < kPlayerLoopStepCount; ++i)
        if (std::strcmp(GetPlayerLoopStepName(i), "PostLateUpdate/SortingGroupsUpdate") == 0)
            step = GetPlayerLoopStepTable().nativeSteps[i];
    ASSERT_NE(step, nullptr);

    std::vector<int> log;
    TestGroup group(log, 7, Vector3f(1, 2, 0));
    MeshRenderer& member = MakeMeshRenderer("Member");
    MeshRenderer& loose = MakeMeshRenderer("Loose");
    member.SetSortingGroupID(group.index, 0);
    member.SetSortingOrder(3);
    loose.SetSortingOrder(3);
    step();
    EXPECT_EQ(log, (std::vector<int>{7}));
    EXPECT_EQ(loose.GetSortingGroupID(0), kSortingGroupNone);
    EXPECT_EQ(SortingGroupManager::Get().GetInfos()[group.index].center, Vector3f(1, 2, 0));

    SortingGroupManager::Destroy();
    for (int i = 0; i < kPlayerLoopStepCount; ++i)
    {
        if (std::strcmp(GetPlayerLoopStepName(i), "PostLateUpdate/SortingGroupsUpdate") == 0)
        {
            EXPECT_EQ(GetPlayerLoopStepTable().nativeSteps[i], nullptr);
        }
    }
}

TEST_F(RendererTest, ARendererOutsideAnyGroupIsSortedByTheNearestEnabledGroupAbove)
{
    SortingGroupManager& manager = SortingGroupManager::Get();
    GameObject& top = MakeGameObject("Top", {"Transform", "TestSortingGroupComponent"});
    GameObject& middle = MakeGameObject("Middle", {"Transform", "TestSortingGroupComponent"});
    TestSortingGroupComponent& topGroup = *top.QueryComponent<TestSortingGroupComponent>();
    TestSortingGroupComponent& middleGroup = *middle.QueryComponent<TestSortingGroupComponent>();
    manager.Register(topGroup);
    manager.Register(middleGroup);
    middleGroup.enabled = false;
    middle.GetTransform()->SetParent(top.GetTransform());
    MeshRenderer& member = MakeMeshRenderer("Member");
    TransformOf(member).SetParent(middle.GetTransform());

    EXPECT_EQ(FindEnclosingSortingGroup(member), &topGroup);
    member.SetSortingOrder(4);
    EXPECT_EQ(manager.GetDirtyCount(), 1u);
    manager.Update();
    EXPECT_EQ(topGroup.updates, 1);
    EXPECT_EQ(middleGroup.updates, 0);

    // With no enabled group above, the renderer's slots are cleared.
    topGroup.enabled = false;
    member.SetSortingOrder(5);
    EXPECT_EQ(FindEnclosingSortingGroup(member), nullptr);
    EXPECT_EQ(member.GetSortingGroupID(0), kSortingGroupNone);
    EXPECT_EQ(manager.GetDirtyCount(), 0u);
    manager.Unregister(middleGroup);
    manager.Unregister(topGroup);
}
