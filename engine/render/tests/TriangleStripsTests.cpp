#include <gtest/gtest.h>
#include <vector>
#include "engine/render/lines/TriangleStrips.h"

namespace
{
template<class Index>
std::vector<uint32_t> Convert(const std::vector<Index>& strip)
{
    dynamic_array<uint32_t> triangles;
    triangles.push_back(99); // appending keeps what was there
    AppendStripAsTriangles(strip.data(), strip.size(), triangles);
    EXPECT_EQ(triangles[0], 99u);
    EXPECT_EQ(triangles.size(), 1 + 3 * CountStripTriangles(strip.data(), strip.size()));
    std::vector<uint32_t> direct(3 * CountStripTriangles(strip.data(), strip.size()));
    EXPECT_EQ(StripToTriangles(strip.data(), strip.size(), direct.data()) * 3, direct.size());
    EXPECT_TRUE(std::equal(direct.begin(), direct.end(), triangles.begin() + 1));
    return direct;
}
}

TEST(TriangleStripsTests, StripsBecomeTrianglesKeepingWindingAcrossDegenerateJoints)
{
    struct Case { std::vector<uint32_t> strip; std::vector<uint32_t> triangles; };
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {{0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
        {{0, 1}, {}},
        {{}, {}},
        {{5, 5, 5}, {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Convert(c.strip), c.triangles);
        std::vector<uint16_t> narrow(c.strip.begin(), c.strip.end());
        EXPECT_EQ(Convert(narrow), c.triangles);
    }
}

TEST(TriangleStripsTests, SixteenBitIndicesWidenWithoutSignExtension)
{
    const std::vector<uint16_t> strip = {0xFFFF, 0x8000, 1};
    EXPECT_EQ(Convert(strip), (std::vector<uint32_t>{0xFFFF, 0x8000, 1}));
}
