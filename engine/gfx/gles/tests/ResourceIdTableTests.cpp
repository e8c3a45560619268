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
    SetTextureResource(1048575, &a, "UpdateResource");
    EXPECT_EQ(GetTextureResource(1048575), &a);

    LogCapture capture;
    SetTextureResource(1048576, &b, "UpdateResource");
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Messages()[0], "Resource ID out of range in UpdateResource: 1048576 (max is 1048575)");
    EXPECT_TRUE(capture.Records()[0].mode & kError);
    EXPECT_EQ(GetTextureResource(1048576), nullptr);
    EXPECT_EQ(capture.Messages()[1], "Resource ID out of range in GetResource: 1048576 (max is 1048575)");
    EXPECT_EQ(GetTextureResource(1048575 & ~1023u), nullptr);   // the rest of the last page is untouched
}

TEST_F(ResourceIdTable, ClearedEntriesAndClearedTablesAnswerNull)
{
    EXPECT_EQ(GetTextureResource(5000), nullptr);
    SetTextureResource(5000, &a, "UpdateResource");
    SetTextureResource(5001, &b, "UpdateResource");
    SetTextureResource(5000, nullptr, "UpdateResource");
    EXPECT_EQ(GetTextureResource(5000), nullptr);
    EXPECT_EQ(GetTextureResource(5001), &b);
    ReleaseTextureIDs();
    EXPECT_EQ(GetTextureResource(5001), nullptr);
    SetTextureResource(5001, &a, "UpdateResource");
    EXPECT_EQ(GetTextureResource(5001), &a);
    EXPECT_EQ(GetTextureResource(5002), nullptr);
}

TEST_F(ResourceIdTable, TwoWritersOfANewPageKeepBothEntries)
{
    // A page made twice would lose one of the two stores.
    for (uint32_t round = 0; round < 200; ++round)
    {
        const uint32_t page = 10 + round;
        std::thread first([&] { SetTextureResource(page * 1024 + 1, &a, "UpdateResource"); });
        std::thread second([&] { SetTextureResource(page * 1024 + 2, &b, "UpdateResource"); });
        first.join();
        second.join();
        ASSERT_EQ(GetTextureResource(page * 1024 + 1), &a) << round;
        ASSERT_EQ(GetTextureResource(page * 1024 + 2), &b) << round;
    }
}
} // namespace
