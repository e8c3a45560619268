#include <gtest/gtest.h>
#include "engine/render/loops/DepthPasses.h"

TEST(DepthPasses, OnlyOpaqueSlotsWithACasterPassOfDrawnNodesGetRecords)
{
    DepthPassSlotInput slots[6];
    slots[0].customQueue = 3000;                         // transparent: skipped
    slots[1].customQueue = 2500;                         // drawn
    slots[2].shaderQueue = 2501;                         // transparent shader: skipped
    slots[3].hasShadowCasterPass = false;
    slots[3].hasFallbackShadowCasterPass = true;         // fallback caster: drawn
    slots[4].hasShadowCasterPass = false;                // no caster at all: skipped
    slots[5].subShader = -1;                             // no subshader: skipped
    DepthPassNodeInput nodes[2];
    nodes[0].slots = slots;
    nodes[0].slotCount = 6;
    nodes[1] = nodes[0];
    nodes[1].castShadows = 3;                            // shadows only: every slot skipped
    std::vector<DepthPassRecord> records;
    BuildDepthPassRecords(nodes, 2, records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].materialSlot, 1);
    EXPECT_EQ(records[1].materialSlot, 3);
    EXPECT_EQ(records[0].nodeIndex, 0);

    // Replacement records keep every slot with a subshader, shadows-only nodes included.
    std::vector<ReplacementPassRecord> replacement;
    BuildReplacementPassRecords(nodes, 2, nullptr, replacement);
    EXPECT_EQ(replacement.size(), 10u);
}

TEST(DepthPasses, SortKeyFields)
{
    DepthPassNodeInput node;
    node.instancingKey = 0xC123;
    node.firstStaticBatchSubMesh = 0x1AB;
    node.depth = 2.0f; // 0x40000000: top 10 bits 0x100
    EXPECT_EQ(MakeDepthPassSortKey(3, node, 0x1FE), 0x03FFFD00FFABC123ull);
    node.staticBatchSubMeshCount = 2;
    EXPECT_EQ(MakeDepthPassSortKey(3, node, 0x1FE) >> 42, (3ull << 14) | 0x0123ull);
    EXPECT_EQ((MakeDepthPassSortKey(3, node, 0x1FE) >> 32) & 0x3FF, 0x100ull);
}

TEST(DepthPasses, SortOrders)
{
    std::vector<DepthPassRecord> depth = {{5, 0, 0, nullptr, 2}, {5, 1, 0, nullptr, -1}, {1, 2, 0, nullptr, 9}};
    SortDepthPassRecords(depth);
    EXPECT_EQ(depth[0].nodeIndex, 2);
    EXPECT_EQ(depth[1].nodeIndex, 1);
    EXPECT_EQ(depth[2].nodeIndex, 0);

    std::vector<ReplacementPassRecord> replacement = {{7, 0, 0, nullptr, 0, 0, 1, 0, 3}, {7, 1, 0, nullptr, 0, 0, 1, 0, 9},
                                                      {9, 2, 0, nullptr, 0, 0, 0, 0, 0}, {1, 3, 0, nullptr, 0, 0, 1, 0, 0}};
    SortReplacementPassRecords(replacement);
    std::vector<int32_t> order;
    for (const ReplacementPassRecord& r : replacement)
        order.push_back(r.nodeIndex);
    EXPECT_EQ(order, (std::vector<int32_t>{2, 3, 1, 0}));
}

TEST(DepthPasses, JobSplit)
{
    struct Case { int records, deviceJobs, jobs; };
    const Case cases[] = {{1000, 8, 4}, {255, 8, 1}, {256, 8, 2}, {100000, 8, 8}, {0, 8, 1}, {1000, 0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(GetDepthPassJobCount(c.records, c.deviceJobs), c.jobs) << c.records << " on " << c.deviceJobs;
    EXPECT_EQ(GetDepthPassJobRange(0, 4, 1000).count, 250);
    const DepthPassJobRange last = GetDepthPassJobRange(2, 3, 1000);
    EXPECT_EQ(last.first, 666);
    EXPECT_EQ(last.count, 334);
}
