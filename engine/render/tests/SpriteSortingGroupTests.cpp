#include <vector>
#include "engine/render/sprites/SortingGroupManager.h"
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
