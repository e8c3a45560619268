#include <gtest/gtest.h>
#include <cstring>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"

namespace
{
class ImmediateModeTest : public testing::Test
{
protected:
    // Vertex counts of the draws in the trace, in order.
    std::vector<uint32_t> DrawnVertexCounts() const
    {
        std::vector<uint32_t> counts;
        for (const std::string& line : device.TraceOf({"DrawBuffers"}))
        {
            const size_t at = line.find(" vertices ");
            counts.push_back(uint32_t(std::stoul(line.substr(at + 10))));
        }
        return counts;
    }

    void Draw(int mode, int vertices)
    {
        device.ClearTrace();
        device.ResetFrameStats();
        device.ImmediateBegin(mode, 0);
        for (int i = 0; i < vertices; ++i)
            device.ImmediateVertex(float(i), 0.0f, 0.0f);
        device.ImmediateEnd();
    }

    RecordingGfxDevice device;
};

TEST_F(ImmediateModeTest, QuadsDrawWholeQuadsOnly)
{
    for (int vertices : {4, 5})
    {
        Draw(kPrimitiveQuads, vertices);
        EXPECT_EQ(std::vector<uint32_t>{uint32_t(vertices)}, DrawnVertexCounts());
        // Without native quads the chunk draws the quad as two triangles.
        EXPECT_EQ(2u, device.GetFrameStats().drawnPrimitives);
    }
}

TEST_F(ImmediateModeTest, ALongStripContinuesAcrossChunksWithItsWinding)
{
    Draw(kPrimitiveTriangleStrip, 1000);
    EXPECT_EQ((std::vector<uint32_t>{768, 234}), DrawnVertexCounts());   // 766 and 232 triangles
    EXPECT_EQ(998u, device.GetFrameStats().drawnPrimitives);
}

TEST_F(ImmediateModeTest, ATriangleListLeavesItsLoneLastVertexUndrawn)
{
    Draw(kPrimitiveTriangles, 769);
    EXPECT_EQ(std::vector<uint32_t>{768}, DrawnVertexCounts());
    EXPECT_EQ(256u, device.GetFrameStats().drawnPrimitives);
}

TEST_F(ImmediateModeTest, EndWithoutAVertexProgramDrawsNothingButCloses)
{
    device.SetShaderActive(false);
    LogCapture capture;
    Draw(kPrimitiveTriangles, 3);
    EXPECT_TRUE(capture.HasMessage("GL.End requires material.SetPass before!"));
    EXPECT_TRUE(DrawnVertexCounts().empty());
    device.SetShaderActive(true);
    Draw(kPrimitiveTriangles, 3);
    EXPECT_EQ(std::vector<uint32_t>{3}, DrawnVertexCounts());
}

TEST_F(ImmediateModeTest, BeginTwiceKeepsTheFirstPrimitive)
{
    device.ClearTrace();
    device.ImmediateBegin(kPrimitiveLines, 0);
    device.ImmediateBegin(kPrimitiveQuads, 0);
    for (int i = 0; i < 4; ++i)
        device.ImmediateVertex(0.0f, 0.0f, 0.0f);
    device.ImmediateEnd();
    const std::vector<std::string> draws = device.TraceOf({"DrawBuffers"});
    ASSERT_EQ(1u, draws.size());
    EXPECT_NE(std::string::npos, draws[0].find("topology 3"));
}
} // namespace

TEST(ImmediateModeDeclarationTest, TheChannelMaskChoosesTheDeclaredChannels)
{
    RecordingGfxDevice device;
    struct Case
    {
        uint32_t mask;
        std::vector<int> declared;   // dimension per channel 0-7
    };
    for (const Case& c : {Case{0x11u, {3, 0, 0, 0, 3, 0, 0, 0}}, Case{0x0Bu, {3, 3, 0, 4, 0, 0, 0, 0}},
                          Case{0x00u, {0, 0, 0, 0, 0, 0, 0, 0}}, Case{0xFFu, {3, 3, 0, 4, 3, 3, 3, 3}}})
    {
        device.ImmediateBegin(kPrimitiveQuads, c.mask);
        for (int i = 0; i < 4; ++i)
            device.ImmediateVertex(float(i), 0.0f, 0.0f);
        device.ImmediateEnd();
        VertexChannelsInfo expected;
        std::memset(&expected, 0, sizeof(expected));
        const uint8_t offsets[8] = {0, 12, 0, 24, 40, 52, 64, 76};
        for (int channel = 0; channel < 8; ++channel)
            if (c.declared[size_t(channel)] != 0)
                expected.channels[channel] = {0, offsets[channel], 0, uint8_t(c.declared[size_t(channel)])};
        // End made or reused the declaration of exactly these channels: asking for it again hits the cache.
        device.ClearTrace();
        VertexDeclaration* used = device.GetCachedVertexDeclaration(0, expected);
        EXPECT_TRUE(device.TraceOf({"GetVertexDeclaration"}).empty()) << c.mask;
        ASSERT_NE(nullptr, used);
        EXPECT_EQ(0, std::memcmp(&used->channels, &expected, sizeof(expected))) << c.mask;
    }
}
