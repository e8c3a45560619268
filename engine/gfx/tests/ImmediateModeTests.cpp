#include <gtest/gtest.h>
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
