#include <gtest/gtest.h>
#include <thread>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/TextureIDs.h"

namespace
{
class ResourceIdTable : public testing::Test
{
protected:
    void TearDown() override { ReleaseTextureIDs(); }
    int a = 0, b = 0;
};

TEST_F(ResourceIdTable, TheLastIdIsStoredAndTheNextIsRefused)
{
    UpdateResource(1048575, &a);
    EXPECT_EQ(GetResource(1048575), &a);

    LogCapture capture;
    UpdateResource(1048576, &b);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Messages()[0], "Resource ID out of range in UpdateResource: 1048576 (max is 1048575)");
    EXPECT_TRUE(capture.Records()[0].mode & kError);
    EXPECT_EQ(GetResource(1048576), nullptr);
    EXPECT_EQ(capture.Messages()[1], "Resource ID out of range in GetResource: 1048576 (max is 1048575)");
    EXPECT_EQ(GetResource(1048575 & ~1023u), nullptr);   // the rest of the last page is untouched
}

TEST_F(ResourceIdTable, ClearedEntriesAndClearedTablesAnswerNull)
{
    EXPECT_EQ(GetResource(5000), nullptr);
    UpdateResource(5000, &a);
    UpdateResource(5001, &b);
    UpdateResource(5000, nullptr);
    EXPECT_EQ(GetResource(5000), nullptr);
    EXPECT_EQ(GetResource(5001), &b);
    ReleaseTextureIDs();
    EXPECT_EQ(GetResource(5001), nullptr);
    UpdateResource(5001, &a);
    EXPECT_EQ(GetResource(5001), &a);
    EXPECT_EQ(GetResource(5002), nullptr);
}

TEST_F(ResourceIdTable, TwoWritersOfANewPageKeepBothEntries)
{
    // A page made twice would lose one of the two stores.
    for (uint32_t round = 0; round < 200; ++round)
    {
        const uint32_t page = 10 + round;
        std::thread first([&] { UpdateResource(page * 1024 + 1, &a); });
        std::thread second([&] { UpdateResource(page * 1024 + 2, &b); });
        first.join();
        second.join();
        ASSERT_EQ(GetResource(page * 1024 + 1), &a) << round;
        ASSERT_EQ(GetResource(page * 1024 + 2), &b) << round;
    }
}
} // namespace
