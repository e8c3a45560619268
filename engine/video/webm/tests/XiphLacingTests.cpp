#include <gtest/gtest.h>
#include <vector>
#include "engine/video/webm/XiphLacing.h"

namespace
{
// Count 2, the given lace bytes, then `body` bytes numbered from 0.
std::vector<uint8_t> Laced(std::vector<uint8_t> lace, size_t body)
{
    std::vector<uint8_t> data{2};
    data.insert(data.end(), lace.begin(), lace.end());
    for (size_t i = 0; i < body; ++i)
        data.push_back(uint8_t(i));
    return data;
}

TEST(XiphLacingTest, TheHeadersSplitAtTheirLacedSizes)
{
    struct Case
    {
        std::vector<uint8_t> lace;
        size_t body;
        size_t sizes[3];
    };
    const Case cases[] = {
        {{30, 10}, 60, {30, 10, 20}},
        {{255, 5, 0}, 300, {260, 0, 40}},      // a run of 255 continues the size
        {{255, 0, 7}, 262, {255, 7, 0}},       // exactly 255, and an empty setup header
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        const std::vector<uint8_t> data = Laced(c.lace, c.body);
        XiphLacedPacket packets[3];
        ASSERT_TRUE(SplitXiphLacedHeaders(data.data(), data.size(), packets));
        const uint8_t* body = data.data() + 1 + c.lace.size();
        EXPECT_EQ(packets[0].data, body);
        EXPECT_EQ(packets[1].data, body + c.sizes[0]);
        EXPECT_EQ(packets[2].data, body + c.sizes[0] + c.sizes[1]);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(packets[i].size, c.sizes[i]) << i;
    }
}

TEST(XiphLacingTest, BadCountsCutRunsAndOversizedLacesAreRefused)
{
    std::vector<uint8_t> wrongCount = Laced({1, 1}, 4);
    wrongCount[0] = 3;
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        wrongCount,
        {2, 255, 255},           // the data ends inside the first size
        {2, 4},                  // no second size
        Laced({40, 10}, 45),     // the two headers need more than follows
        Laced({10, 40}, 45),
        Laced({255, 255, 255, 255, 255, 255, 255, 255, 254, 1}, 10),
    };
    for (size_t i = 0; i < bad.size(); ++i)
    {
        XiphLacedPacket packets[3];
        EXPECT_FALSE(SplitXiphLacedHeaders(bad[i].data(), bad[i].size(), packets)) << i;
        EXPECT_EQ(packets[0].data, nullptr) << i;
    }
}
} // namespace
