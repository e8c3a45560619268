// Procedural draws against the recording device: capability checks, quad emulation through the
// shared quad index buffer, and the frame statistics.
#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/render/loops/ProceduralDraws.h"

namespace
{
constexpr uint32_t kProceduralInstancing = 1u << 11;
constexpr uint32_t kProceduralCompute = 1u << 14;

// Records the draws but leaves the statistics to the code under test.
class ProceduralDevice : public RecordingGfxDevice
{
public:
    void DrawProcedural(int topology, int vertexCount, int instanceCount) override
    {
        draws.push_back(FormatString("DrawProcedural(%d,%d,%d)", topology, vertexCount, instanceCount).c_str());
    }
    void DrawProceduralIndexed(int topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int baseVertex) override
    {
        lastIndexBuffer = indexBuffer;
        draws.push_back(FormatString("DrawProceduralIndexed(%d,%d,%d,%d)", topology, indexCount, instanceCount, baseVertex).c_str());
    }
    void DrawProceduralIndirect(int topology, ComputeBufferID argsBuffer, int argsOffset) override
    {
        draws.push_back(FormatString("DrawProceduralIndirect(%d,%u,%d)", topology, argsBuffer, argsOffset).c_str());
    }
    std::vector<std::string> draws;
    GfxBuffer* lastIndexBuffer = nullptr;
};

class ProceduralDrawTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().shaderCaps = kProceduralInstancing | kProceduralCompute;
        GetGraphicsCaps().hasNativeQuads = false;
        GetGraphicsCaps().has32BitIndexBuffer = true;
        m_Device.SetShaderActive(false);
        m_Device.GetFrameStats() = DeviceFrameStats::Make();
    }
    void TearDown() override { GetGraphicsCaps() = m_SavedCaps; }
    const std::vector<std::string>& Draws() const { return m_Device.draws; }

    GraphicsCaps m_SavedCaps;
    ProceduralDevice m_Device;
};

TEST_F(ProceduralDrawTest, QuadsAreEmulatedWithTheSharedIndexBufferAndCountTheRequestedVertices)
{
    DrawProcedural(m_Device, kProceduralQuads, 10, 3);
    ASSERT_EQ(1u, Draws().size());
    EXPECT_EQ("DrawProceduralIndexed(0,12,3,0)", Draws()[0]);
    const DeviceFrameStats& stats = m_Device.GetFrameStats();
    EXPECT_EQ(1, stats.drawCalls);
    EXPECT_EQ(1, stats.drawSubmissions);
    EXPECT_EQ(30u, stats.drawnPrimitives);
    EXPECT_EQ(30u, stats.submittedPrimitives);
    EXPECT_EQ(30u, stats.drawnVertices);
}

TEST_F(ProceduralDrawTest, SixteenThousandQuadsFitThe16BitBufferOneMoreNeeds32Bits)
{
    GetGraphicsCaps().has32BitIndexBuffer = false;
    LogCapture log;
    DrawProcedural(m_Device, kProceduralQuads, 16384 * 4, 1);
    ASSERT_NE(nullptr, m_Device.lastIndexBuffer);
    EXPECT_EQ(2u, m_Device.lastIndexBuffer->desc.stride);
    EXPECT_EQ(0u, log.Count());

    m_Device.draws.clear();
    DrawProcedural(m_Device, kProceduralQuads, 16385 * 4, 1);
    EXPECT_TRUE(Draws().empty());
    EXPECT_TRUE(log.HasMessage("Too much quads for DrawProcedural (platform does not support 32bits index buffer)"));

    GetGraphicsCaps().has32BitIndexBuffer = true;
    DrawProcedural(m_Device, kProceduralQuads, 16385 * 4, 1);
    ASSERT_EQ(1u, Draws().size());
    ASSERT_NE(nullptr, m_Device.lastIndexBuffer);
    EXPECT_EQ(4u, m_Device.lastIndexBuffer->desc.stride);
}

TEST_F(ProceduralDrawTest, DirectDrawsPassThroughAndStillCount)
{
    struct Case
    {
        const char* what;
        int topology, vertices;
        bool nativeQuads, tessellated;
    };
    for (const Case& c : {Case{"triangles, no vertices", kProceduralTriangles, 0, false, false},
                          Case{"native quads", kProceduralQuads, 10, true, false},
                          Case{"tessellated quads", kProceduralQuads, 2, false, true}})
    {
        SCOPED_TRACE(c.what);
        m_Device.draws.clear();
        m_Device.GetFrameStats() = DeviceFrameStats::Make();
        GetGraphicsCaps().hasNativeQuads = c.nativeQuads;
        m_Device.SetShaderActive(c.tessellated);
        DrawProcedural(m_Device, c.topology, c.vertices, 1);
        ASSERT_EQ(1u, Draws().size());
        EXPECT_EQ("DrawProcedural(" + std::to_string(c.topology) + "," + std::to_string(c.vertices) + ",1)", Draws()[0]);
        EXPECT_EQ(1, m_Device.GetFrameStats().drawCalls);
    }
}

TEST_F(ProceduralDrawTest, RefusedDrawsLogAndNeitherDrawNorCount)
{
    LogCapture log;
    DrawProcedural(m_Device, kProceduralQuads, 3, 1);   // fewer than 4 quad vertices: silently empty
    EXPECT_EQ(0u, log.Count());

    DrawProcedural(m_Device, kProceduralTriangles, 3, 1);
    GetGraphicsCaps().shaderCaps = kProceduralCompute;
    DrawProcedural(m_Device, kProceduralTriangles, 3, 1);   // one instance needs no instancing
    DrawProcedural(m_Device, kProceduralTriangles, 3, 2);
    EXPECT_TRUE(log.HasMessage("Can't do instanced Graphics.DrawProcedural"));
    EXPECT_EQ(2u, Draws().size());
    EXPECT_EQ(2, m_Device.GetFrameStats().drawCalls);
}

TEST_F(ProceduralDrawTest, IndirectDrawsCheckCapsBufferAndQuads)
{
    const ComputeBufferID args = 7;
    struct Case
    {
        const char* what;
        uint32_t caps;
        ComputeBufferID buffer;
        uint32_t offset;
        int topology;
        bool nativeQuads;
        const char* message;   // null: draws
    };
    const char* invalid = "Graphics.DrawProceduralIndirect with invalid buffer";
    for (const Case& c : {Case{"draws", kProceduralInstancing | kProceduralCompute, args, 16, kProceduralTriangles, false, nullptr},
                          Case{"native quads", kProceduralInstancing | kProceduralCompute, args, 0, kProceduralQuads, true, nullptr},
                          Case{"no compute", kProceduralInstancing, args, 0, kProceduralTriangles, false, "Can't do indirect Graphics.DrawProcedural"},
                          Case{"no buffer", kProceduralInstancing | kProceduralCompute, 0, 0, kProceduralTriangles, false, invalid},
                          Case{"unaligned", kProceduralInstancing | kProceduralCompute, args, 2, kProceduralTriangles, false, invalid},
                          Case{"wrapping offset", kProceduralInstancing | kProceduralCompute, args, 0xFFFFFFF8u, kProceduralTriangles, false, invalid},
                          Case{"emulated quads", kProceduralInstancing | kProceduralCompute, args, 0, kProceduralQuads, false,
                               "DrawProceduralIndirect can't draw quads if platform does not support quad topology"}})
    {
        SCOPED_TRACE(c.what);
        m_Device.draws.clear();
        m_Device.GetFrameStats() = DeviceFrameStats::Make();
        GetGraphicsCaps().shaderCaps = c.caps;
        GetGraphicsCaps().hasNativeQuads = c.nativeQuads;
        LogCapture log;
        DrawProceduralIndirect(m_Device, c.topology, c.buffer, c.offset);
        if (c.message == nullptr)
        {
            ASSERT_EQ(1u, Draws().size());
            EXPECT_EQ("DrawProceduralIndirect(" + std::to_string(c.topology) + ",7," + std::to_string(c.offset) + ")", Draws()[0]);
            EXPECT_EQ(1u, m_Device.GetFrameStats().drawnVertices);
            EXPECT_EQ(0u, log.Count());
        }
        else
        {
            EXPECT_TRUE(Draws().empty());
            EXPECT_EQ(std::vector<std::string>{c.message}, log.Messages());
            EXPECT_EQ(0, m_Device.GetFrameStats().drawCalls);
        }
    }
}

// A real back end leaves the counting to the entry points: each draw counts once.
TEST_F(ProceduralDrawTest, TheNullDeviceCountsEachDrawOnce)
{
    GfxDeviceNull device;
    struct Case
    {
        const char* what;
        int topology, vertices, instances;
        uint64_t primitives;
    };
    for (const Case& c : {Case{"triangles", kProceduralTriangles, 9, 2, 18}, Case{"emulated quads", kProceduralQuads, 10, 3, 30}})
    {
        SCOPED_TRACE(c.what);
        device.GetFrameStats() = DeviceFrameStats::Make();
        DrawProcedural(device, c.topology, c.vertices, c.instances);
        const DeviceFrameStats& stats = device.GetFrameStats();
        EXPECT_EQ(1, stats.drawCalls);
        EXPECT_EQ(1, stats.drawSubmissions);
        EXPECT_EQ(c.primitives, stats.drawnPrimitives);
        EXPECT_EQ(c.primitives, stats.drawnVertices);
    }
}
} // namespace
