#include <gtest/gtest.h>
#include <cstdio>
#include <thread>
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"

namespace
{
struct DrawnRange
{
    int topology;
    uint32_t firstIndexByte, indices;
    int base;
    uint32_t firstVertex, vertices;
};

class DynamicVBOTest : public testing::Test
{
protected:
    void SetUp() override { GetGraphicsCaps().hasNativeQuads = false; }
    void TearDown() override { ResetGraphicsCaps(); }

    std::vector<DrawnRange> Draws() const
    {
        std::vector<DrawnRange> draws;
        for (const std::string& line : device.TraceOf({"DrawBuffers"}))
        {
            DrawnRange r{};
            const size_t at = line.find("{topology");
            std::sscanf(line.c_str() + at, "{topology %d first %u indices %u base %d firstVertex %u vertices %u}", &r.topology, &r.firstIndexByte,
                        &r.indices, &r.base, &r.firstVertex, &r.vertices);
            draws.push_back(r);
        }
        return draws;
    }

    RecordingGfxDevice device;
    DynamicVBO& vbo = device.GetDynamicVBO();
};

TEST_F(DynamicVBOTest, EmulatedQuadsRefuse32BitIndices)
{
    void* vertices = &vertices;
    void* indices = &indices;
    EXPECT_FALSE(vbo.AcquireChunk(20, 4, 4, 6, kPrimitiveQuads, &vertices, &indices));
    EXPECT_EQ(nullptr, vertices);
    EXPECT_EQ(nullptr, indices);
    EXPECT_EQ(-1, vbo.GetTopology());
    vbo.DrawCommittedChunk(nullptr);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(DynamicVBOTest, NonIndexedQuadsDrawInBatchesOfWholeQuads)
{
    DynamicVBOChunk chunk;
    ASSERT_TRUE(vbo.AcquireChunk(12, 40000, 0, 0, kPrimitiveQuads, chunk));
    vbo.CommitChunk(40000, 0);
    vbo.DrawCommittedChunk(nullptr);
    const std::vector<DrawnRange> draws = Draws();
    ASSERT_EQ(3u, draws.size());
    const uint32_t vertices[3] = {16384, 16384, 7232}, indices[3] = {24576, 24576, 10848};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(kPrimitiveTriangles, draws[i].topology);
        EXPECT_EQ(vertices[i], draws[i].vertices);
        EXPECT_EQ(indices[i], draws[i].indices);
        EXPECT_EQ(int(i * 16384), draws[i].base);
        EXPECT_EQ(draws[0].firstIndexByte, draws[i].firstIndexByte);   // every batch reads the same indices
    }
}

TEST_F(DynamicVBOTest, IndexedQuadsConvertEveryIndex)
{
    DynamicVBOChunk chunk;
    ASSERT_TRUE(vbo.GetChunkUInt16(12, 4, 20000, kPrimitiveQuads, chunk));
    uint16_t* quad = static_cast<uint16_t*>(chunk.indices);
    for (uint32_t i = 0; i < 20000; ++i)
        quad[i] = uint16_t(i % 4 == 0 ? 3 : i % 4 - 1);   // (3, 0, 1, 2) repeated
    vbo.CommitChunk(4, 20000);
    vbo.DrawCommittedChunk(nullptr);
    const std::vector<DrawnRange> draws = Draws();
    ASSERT_EQ(1u, draws.size());
    EXPECT_EQ(30000u, draws[0].indices);
    EXPECT_EQ(kPrimitiveTriangles, draws[0].topology);
    // The written triangles, read back from the thread's index buffer.
    GfxBuffer* indexBuffer = ReserveScratchChunk(device, kScratchIndex, 0, 2);
    const uint16_t* tris = reinterpret_cast<const uint16_t*>(indexBuffer->data + draws[0].firstIndexByte);
    const uint16_t first[6] = {3, 0, 1, 3, 1, 2};
    EXPECT_TRUE(std::equal(first, first + 6, tris));
    EXPECT_TRUE(std::equal(first, first + 6, tris + 29994));
}

TEST_F(DynamicVBOTest, EmptyOrPartialChunksDrawNothing)
{
    struct Case
    {
        int topology;
        uint32_t vertices, indices;
    } cases[] = {{kPrimitiveTriangles, 0, 0}, {kPrimitiveTriangles, 3, 0}, {kPrimitiveQuads, 3, 0}, {kPrimitiveQuads, 8, 3}};
    for (const Case& c : cases)
    {
        device.ClearTrace();
        DynamicVBOChunk chunk;
        ASSERT_TRUE(vbo.GetChunkUInt16(16, 8, 6, c.topology, chunk));
        vbo.CommitChunk(c.vertices, c.indices);
        vbo.DrawCommittedChunk(nullptr);
        EXPECT_TRUE(Draws().empty()) << c.topology << " " << c.vertices << " " << c.indices;
    }
}

TEST_F(DynamicVBOTest, AppendModeChunksFollowEachOtherOnTheirStride)
{
    DynamicVBOChunk chunk;
    ASSERT_TRUE(vbo.AcquireChunk(20, 5, 0, 0, kPrimitiveTriangles, chunk));
    vbo.CommitChunk(5, 0);
    ASSERT_EQ(2, GetScratchMode());
    ASSERT_TRUE(vbo.AcquireChunk(24, 3, 0, 0, kPrimitiveTriangles, chunk));
    ScratchBufferHandle vertices;
    vertices.kind = kScratchVertex;
    EXPECT_EQ(120u, GetScratchChunkOffset(vertices));
    vbo.CommitChunk(3, 0);
    vbo.DrawCommittedChunk(nullptr);
    ASSERT_EQ(1u, Draws().size());
    EXPECT_EQ(5u, Draws()[0].firstVertex);   // byte 120 at stride 24
}

// A layout that reads channels the chunk lacks gets the default stream, long enough for a chunk
// that starts past the buffer's first slots.
TEST_F(DynamicVBOTest, ALayoutWithADefaultStreamDrawsWithItUpToTheChunksEnd)
{
    DynamicVBOChunk chunk;
    ASSERT_TRUE(vbo.AcquireChunk(24, 5, 0, 0, kPrimitiveTriangles, chunk));
    vbo.CommitChunk(5, 0);
    ASSERT_TRUE(vbo.AcquireChunk(24, 3, 0, 0, kPrimitiveTriangles, chunk));
    vbo.CommitChunk(3, 0);
    VertexDeclaration declaration;
    declaration.m_StreamUsed[0] = 1;
    declaration.m_StreamUsed[1] = 1;
    vbo.DrawCommittedChunk(&declaration);
    const std::vector<std::string> draws = device.TraceOf({"DrawBuffers"});
    ASSERT_EQ(1u, draws.size());
    EXPECT_NE(std::string::npos, draws[0].find(", 2, {topology")) << draws[0];
    EXPECT_GE(device.GetDefaultVertexBufferCapacity(0), 8);

    device.ClearTrace();
    ASSERT_TRUE(vbo.AcquireChunk(24, 3, 0, 0, kPrimitiveTriangles, chunk));
    vbo.CommitChunk(3, 0);
    vbo.DrawCommittedChunk(nullptr);
    EXPECT_NE(std::string::npos, device.TraceOf({"DrawBuffers"})[0].find(", 1, {topology")) << device.TraceOf({"DrawBuffers"})[0];
}

TEST_F(DynamicVBOTest, AChunkLargerThanTheBufferReplacesItAndANextOneWraps)
{
    std::thread([&] {
        GfxBuffer* big = ReserveScratchChunk(device, kScratchVertex, 3 << 20, 1);
        ASSERT_NE(nullptr, big);
        EXPECT_EQ(3u << 20, big->desc.size);
        ScratchBufferHandle handle;
        handle.kind = kScratchVertex;
        EXPECT_EQ(0u, GetScratchChunkOffset(handle));
        // 1 KiB after 3 MiB does not fit: back to the start of the same buffer.
        GfxBuffer* next = ReserveScratchChunk(device, kScratchVertex, 1024, 1);
        EXPECT_EQ(big, next);
        EXPECT_EQ(0u, GetScratchChunkOffset(handle));
        // An index buffer is at least 128 KiB, in 2 KiB steps.
        EXPECT_EQ(0x20000u, ReserveScratchChunk(device, kScratchIndex, 0x1F001, 1)->desc.size);
        EXPECT_EQ(0x20800u, ReserveScratchChunk(device, kScratchIndex, 0x20001, 1)->desc.size);
    }).join();
}

TEST_F(DynamicVBOTest, OpenGLESRestartsEveryChunkAtTheStart)
{
    device.SetRendererCode(kGfxRendererOpenGLES3x);
    DynamicVBOChunk chunk;
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(vbo.AcquireChunk(20, 5, 0, 0, kPrimitiveTriangles, chunk));
        vbo.CommitChunk(5, 0);
        vbo.DrawCommittedChunk(nullptr);
    }
    EXPECT_EQ(1, GetScratchMode());
    ASSERT_EQ(2u, Draws().size());
    EXPECT_EQ(0u, Draws()[1].firstVertex);
}

TEST_F(DynamicVBOTest, TransientBuffersReturnAtFrameEnd)
{
    ScratchBufferHandle first = AllocateTransientGeometryBuffer(device, kScratchVertex, 100);
    ASSERT_NE(nullptr, first.buffer);
    EXPECT_TRUE(first.concrete);
    EXPECT_NE(nullptr, first.mapped);
    EXPECT_EQ(0x10000u, first.buffer->desc.size);
    EXPECT_EQ(0x800u, AllocateTransientGeometryBuffer(device, kScratchIndex, 1).buffer->desc.size);
    // Still handed out this frame: a second request gets another buffer.
    ScratchBufferHandle second = AllocateTransientGeometryBuffer(device, kScratchVertex, 100);
    EXPECT_NE(first.buffer, second.buffer);
    EndTransientGeometryWrite(device, first, 12);
    device.ExecuteFrameCallbacks();
    EXPECT_EQ(first.buffer, AllocateTransientGeometryBuffer(device, kScratchVertex, 0x10000).buffer);
    // Larger than any free one: a new buffer.
    EXPECT_NE(second.buffer, AllocateTransientGeometryBuffer(device, kScratchVertex, 0x10001).buffer);
}

// A pooled buffer no frame takes is deleted after 15 idle frames; one in use stays.
TEST_F(DynamicVBOTest, IdleTransientBuffersAgeOutOfThePool)
{
    ScratchBufferHandle idle = AllocateTransientGeometryBuffer(device, kScratchVertex, 0x20000);
    ASSERT_NE(nullptr, idle.buffer);
    EndTransientGeometryWrite(device, idle, 0);
    device.ExecuteFrameCallbacks();
    const size_t deletedBefore = device.TraceOf({"DeleteBuffer"}).size();
    for (int frame = 0; frame < 15; ++frame)
    {
        ScratchBufferHandle busy = AllocateTransientGeometryBuffer(device, kScratchVertex, 100);
        EndTransientGeometryWrite(device, busy, 0);
        device.ExecuteFrameCallbacks();
    }
    EXPECT_EQ(deletedBefore, device.TraceOf({"DeleteBuffer"}).size()) << "fifteen idle frames keep it";
    device.ExecuteFrameCallbacks();
    EXPECT_EQ(deletedBefore + 1, device.TraceOf({"DeleteBuffer"}).size()) << "only the idle one goes";
}
} // namespace
