// The path-hash walk below an animated root.
#include <gtest/gtest.h>
#include <string_view>
#include "engine/animation/components/HierarchyPaths.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/core/hash/Crc32.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"

namespace
{
class HierarchyPaths : public AnimationComponentsTest
{
};

TEST_F(HierarchyPaths, PathsHashFromTheRootInDepthFirstOrder)
{
    GameObject& root = NewGameObject("Root");
    GameObject& a = NewChild(root, "A");
    GameObject& b = NewChild(a, "B");
    GameObject& twin = NewChild(root, "A");
    GameObject& c = NewChild(root, "C");
    dynamic_array<HierarchyPathEntry> entries(kMemTempAlloc);
    CollectHierarchyPaths(*root.QueryComponent<Transform>(), kRootPathRegister, entries, nullptr);
    ASSERT_EQ(entries.size(), 5u);
    const std::pair<GameObject*, uint32_t> expected[] = {{&root, 0u},
                                                         {&a, ComputeCrc32(std::string_view("A"))},
                                                         {&b, ComputeCrc32(std::string_view("A/B"))},
                                                         {&twin, ComputeCrc32(std::string_view("A"))},
                                                         {&c, ComputeCrc32(std::string_view("C"))}};
    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(entries[i].transform, expected[i].first->QueryComponent<Transform>()) << i;
        EXPECT_EQ(entries[i].pathHash, expected[i].second) << i;
        EXPECT_EQ(entries[i].skeletonNode, -1) << "no skeleton, no node";
    }

    // With a skeleton, both "A" transforms find the first node with that ID.
    ravidez::SkeletonNode nodes[3] = {{-1, -1}, {0, -1}, {0, -1}};
    uint32_t ids[3] = {0u, ComputeCrc32(std::string_view("A/B")), ComputeCrc32(std::string_view("A"))};
    ravidez::Skeleton skeleton;
    skeleton.nodeCount = 3;
    skeleton.nodes = nodes;
    skeleton.nodeIds = ids;
    entries.clear();
    CollectHierarchyPaths(*root.QueryComponent<Transform>(), kRootPathRegister, entries, &skeleton);
    EXPECT_EQ(entries[0].skeletonNode, 0);
    EXPECT_EQ(entries[1].skeletonNode, 2);
    EXPECT_EQ(entries[2].skeletonNode, 1);
    EXPECT_EQ(entries[3].skeletonNode, 2);
    EXPECT_EQ(entries[4].skeletonNode, -1);
}
} // namespace
