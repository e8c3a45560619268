#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "engine/render/batching/DrawCallBatching.h"
#include "engine/gfx/threaded/tests/ThreadedDeviceFixture.h"
#include "engine/render/batching/tests/BatchTestDevice.h"

namespace
{
std::vector<int> s_DrawnAlone;
uint32_t s_DrawnAloneChannels = 0;

void RecordDrawAlone(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t channelMask, int)
{
    s_DrawnAlone.push_back(int(nodeIndex));
    s_DrawnAloneChannels = channelMask;
}

// Meshes of one triangle over n vertices, position, normal and tangent packed in stream 0, plus
// the channels 4 to 6 as two floats each.
struct TestMesh
{
    explicit TestMesh(uint32_t vertexCount, int32_t topology = 0, uint32_t indexCount = 3)
        : vertices(size_t(vertexCount) * 64, 0), indices(indexCount)
    {
        data.channels[0] = {0, 0, 0, 3};
        data.channels[1] = {0, 12, 0, 3};
        data.channels[2] = {0, 24, 0, 4};
        data.channels[4] = {0, 40, 0, 2};
        data.channels[5] = {0, 48, 0, 2};
        data.channels[6] = {0, 56, 0, 2};
        data.streamStrides[0] = 64;
        data.vertexCount = vertexCount;
        data.packedStream0 = HasPackedStream0Layout(data.channels);
        for (uint32_t i = 0; i < indexCount; ++i)
            indices[i] = uint16_t(i % vertexCount);
        data.vertices = vertices.data();
        data.indices = indices.data();
        subMesh.indexCount = indexCount;
        subMesh.topology = topology;
        subMesh.vertexCount = vertexCount;
        data.subMeshes = &subMesh;
        data.subMeshCount = 1;
    }
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    BatchSubMesh subMesh;
    BatchMeshData data;
};

struct BatchingFixture : testing::Test
{
    BatchingFixture() { s_DrawnAlone.clear(); }

    // Mesh renderer nodes over the meshes, each drawn alone through RecordDrawAlone.
    void MakeNodes(std::vector<const TestMesh*> meshes, std::vector<uint32_t> transformTypes = {})
    {
        queue.Clear();
        entries.clear();
        for (size_t i = 0; i < meshes.size(); ++i)
        {
            RenderNode& node = queue.nodes.emplace_back();
            node.rendererData.m_RendererFlags = kRendererMesh;
            node.drawData = const_cast<BatchMeshData*>(&meshes[i]->data);
            node.drawCallback = RecordDrawAlone;
            node.transformType = i < transformTypes.size() ? transformTypes[i] : 0;
            entries.push_back({uint32_t(i), 0});
        }
    }
    void DrawNodes(uint32_t channelMask)
    {
        BatchRun run;
        run.queue = &queue;
        run.entries = entries.data();
        run.count = int32_t(entries.size());
        run.channelMask = channelMask;
        RenderBatchedMeshes(device, run);
    }
    void Draw(std::vector<const TestMesh*> meshes, uint32_t channelMask, std::vector<uint32_t> transformTypes = {})
    {
        MakeNodes(std::move(meshes), std::move(transformTypes));
        DrawNodes(channelMask);
    }
    size_t BatchedDraws() const { return device.TraceOf({"DrawBuffersWithOffsets"}).size(); }

    BatchTestDevice device;
    RenderNodeQueue queue;
    std::vector<BatchNodeEntry> entries;
};

TEST_F(BatchingFixture, VertexAndChannelLimitsDecideWhatIsBatched)
{
    struct Case
    {
        uint32_t vertices;
        uint32_t channelMask;
        bool batched;
    };
    const Case cases[] = {
        {300, 0x7, true}, {301, 0x7, false},            // 300 x 3 channels is the most
        {225, 0x51, true}, {230, 0x51, false},          // position, 4 and 6 count 4 with 5
    };
    for (const Case& c : cases)
    {
        s_DrawnAlone.clear();
        device.ClearTrace();
        TestMesh a(c.vertices), b(c.vertices);
        Draw({&a, &b}, c.channelMask);
        EXPECT_EQ(c.batched ? 1u : 0u, BatchedDraws()) << c.vertices;
        EXPECT_EQ(c.batched ? 0u : 2u, s_DrawnAlone.size()) << c.vertices;
    }
}

TEST_F(BatchingFixture, NegativeScaleAndLoneCandidatesDrawThroughTheirOwnCallback)
{
    TestMesh a(10), b(10), c(10);
    Draw({&a, &b, &c}, 0x7, {0, 4, 0});
    EXPECT_EQ(0u, BatchedDraws());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), s_DrawnAlone);

    s_DrawnAlone.clear();
    Draw({&a}, 0x17);
    EXPECT_EQ((std::vector<int>{0}), s_DrawnAlone);
    EXPECT_EQ(0x17u, s_DrawnAloneChannels) << "the callback gets the pass's own mask, not the extended one";
}

TEST_F(BatchingFixture, DynamicBatchesMoveVerticesAndOffsetIndices)
{
    TestMesh a(3), b(3);
    const float one = 1.0f;
    std::memcpy(b.vertices.data(), &one, 4);
    MakeNodes({&a, &b});
    queue.nodes[1].worldMatrix.Get(0, 3) = 5.0f;
    DrawNodes(0x3);   // positions and normals: 24-byte vertices
    ASSERT_EQ(1u, BatchedDraws());
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 4, 5}), device.batchIndices);
    ASSERT_EQ(6u * 24u, device.batchVertices.size());
    float x = 0;
    std::memcpy(&x, device.batchVertices.data() + 3 * 24, 4);
    EXPECT_EQ(6.0f, x);
}

// A pass reading positions and uv0 batches a mesh with normals beside one without: each keeps
// its uv0 where its own layout puts it (behind the normal at 24, or behind the position at 12).
TEST_F(BatchingFixture, EachMeshOfADynamicBatchIsReadAtItsOwnChannelOffsets)
{
    TestMesh withNormals(3), withoutNormals(3);
    for (TestMesh* mesh : {&withNormals, &withoutNormals})
    {
        const bool normals = mesh == &withNormals;
        const uint8_t uv = normals ? 24 : 12;
        const uint32_t stride = uv + 8u;
        for (BatchVertexChannel& channel : mesh->data.channels)
            channel = {};
        mesh->data.channels[0] = {0, 0, 0, 3};
        if (normals)
            mesh->data.channels[1] = {0, 12, 0, 3};
        mesh->data.channels[4] = {0, uv, 0, 2};
        mesh->data.streamStrides[0] = stride;
        mesh->data.packedStream0 = HasPackedStream0Layout(mesh->data.channels);
        // Exactly the mesh's bytes, so a read past them is one past the allocation.
        mesh->vertices = std::vector<uint8_t>(3 * stride, 0);
        mesh->data.vertices = mesh->vertices.data();
        for (uint32_t v = 0; v < 3; ++v)
        {
            const float coordinates[2] = {float(normals ? 10 + v : 20 + v), float(normals ? 30 + v : 40 + v)};
            std::memcpy(mesh->vertices.data() + v * stride + uv, coordinates, sizeof(coordinates));
        }
        ASSERT_TRUE(mesh->data.packedStream0);
    }
    Draw({&withNormals, &withoutNormals}, 0x11);
    ASSERT_EQ(1u, BatchedDraws());
    ASSERT_EQ(6u * 20u, device.batchVertices.size());
    const float expected[6][2] = {{10, 30}, {11, 31}, {12, 32}, {20, 40}, {21, 41}, {22, 42}};
    for (int v = 0; v < 6; ++v)
    {
        float coordinates[2];
        std::memcpy(coordinates, device.batchVertices.data() + v * 20 + 12, sizeof(coordinates));
        EXPECT_EQ(expected[v][0], coordinates[0]) << v;
        EXPECT_EQ(expected[v][1], coordinates[1]) << v;
    }
}

TEST_F(BatchingFixture, StripsAreJoinedAndPaddedToEvenLength)
{
    const uint16_t strip[5] = {0, 1, 2, 3, 4};
    std::vector<uint16_t> out(32, 0xFFFF);
    uint32_t written = CopyIndicesWithOffset(out.data(), strip, 0, 5, 0, 0, true);
    written += CopyIndicesWithOffset(out.data() + written, strip, 0, 5, 0, 5, true);
    written += CopyIndicesWithOffset(out.data() + written, strip, 0, 5, 0, 10, true);
    EXPECT_EQ(22u, written);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 4, 4, 4, 5, 5, 6, 7, 8, 9, 9}), std::vector<uint16_t>(out.begin(), out.begin() + 14));

    TestMesh a(5, 1, 5), b(5, 1, 5), c(5, 1, 5);
    Draw({&a, &b, &c}, 0x7);
    ASSERT_EQ(1u, BatchedDraws());
    EXPECT_NE(std::string::npos, device.TraceOf({"DrawBuffersWithOffsets"})[0].find("indices 22"));
}

// Strips keep their joins whole however many meshes a run holds: a record holds 64 meshes, and
// the strip that follows is drawn from a job of its own.
TEST_F(BatchingFixture, LongStripRunsSplitIntoWholeJobs)
{
    std::vector<TestMesh> meshes;
    meshes.reserve(70);
    std::vector<const TestMesh*> run;
    for (int i = 0; i < 70; ++i)
        run.push_back(&meshes.emplace_back(3, 1, 3));
    Draw(run, 0x1);
    ASSERT_EQ(2u, BatchedDraws());
    EXPECT_TRUE(s_DrawnAlone.empty());
    std::vector<uint16_t> expected = {0, 1, 2, 2};
    for (uint16_t m = 1; m < 6; ++m)
        expected.insert(expected.end(), {uint16_t(3 * m - 1), uint16_t(3 * m), uint16_t(3 * m), uint16_t(3 * m + 1), uint16_t(3 * m + 2), uint16_t(3 * m + 2)});
    EXPECT_EQ(expected, device.batchIndices);
    EXPECT_EQ(6u * 3u * 12u, device.batchVertices.size());
}

TEST_F(BatchingFixture, PackedStreamZeroLayouts)
{
    auto layout = [](auto change) {
        BatchVertexChannel channels[kBatchChannelCount] = {};
        channels[0] = {0, 0, 0, 3};
        channels[1] = {0, 12, 0, 3};
        channels[2] = {0, 24, 0, 4};
        channels[3] = {0, 40, 0, 2};
        change(channels);
        return HasPackedStream0Layout(channels);
    };
    EXPECT_TRUE(layout([](BatchVertexChannel*) {}));
    EXPECT_FALSE(layout([](BatchVertexChannel* c) { c[1].stream = 1; }));
    EXPECT_FALSE(layout([](BatchVertexChannel* c) { c[2].offset = 28; }));
    EXPECT_FALSE(layout([](BatchVertexChannel* c) {
        c[2] = {};
        c[3] = {0, 24, 2, 3};   // three bytes
    }));
    EXPECT_FALSE(layout([](BatchVertexChannel* c) {
        c[2] = {};
        c[3] = {0, 24, 0, 2};
        c[4] = {0, 36, 0, 2};   // 4 bytes after the first one ends
    }));
    // Four signed bytes and two signed shorts take 4 bytes each, so the next channel follows at 28.
    for (uint8_t format : {uint8_t(4), uint8_t(6)})
        EXPECT_TRUE(layout([format](BatchVertexChannel* c) {
            c[2] = {};
            c[3] = {0, 24, format, uint8_t(format == 4 ? 4 : 2)};
            c[4] = {0, 28, 0, 2};
        })) << int(format);
}

TEST(RenderNodeDataTest, PerMaterialSheetsCountFromTheFirstSubMesh)
{
    int a = 0, b = 0;   // stand-ins for two sheets; only their addresses are compared
    RenderNodeCustomProperties slots[2] = {{&a, 0, 11}, {&b, 0, 22}};
    RenderNode node;
    node.customProperties = {slots, 1, 2};   // bit 0: an array of two
    node.rendererData.staticBatchFirstSubMesh = 1;
    struct Case
    {
        uint32_t subMesh;
        const void* sheet;
        uint32_t layoutHash;
    };
    const Case cases[] = {{1, &a, 11}, {2, &b, 22}, {3, nullptr, 0}, {0, nullptr, 0}};
    for (const Case& c : cases)
    {
        uint32_t hash = 99;
        EXPECT_EQ(c.sheet, GetNodePropertySheet(node, c.subMesh, hash)) << c.subMesh;
        EXPECT_EQ(c.layoutHash, hash) << c.subMesh;
    }
}

TEST_F(BatchingFixture, ContiguousStaticSubMeshesDrawAsOneRange)
{
    TestMesh shared(8, 0, 12);
    BatchSubMesh parts[2];
    parts[0] = {0, 6, 0, 0, 0, 0, 0, 4};
    parts[1] = {12, 6, 0, 0, 0, 0, 4, 4};
    shared.data.subMeshes = parts;
    shared.data.subMeshCount = 2;
    MakeNodes({&shared, &shared});
    for (RenderNode& node : queue.nodes)
        node.staticBatchID = 7;
    entries[1].subMesh = 1;
    DrawNodes(0x7);
    ASSERT_EQ(1u, device.draws.size());
    ASSERT_EQ(1u, device.draws[0].size());
    EXPECT_EQ(12u, device.draws[0][0].indexCount);
    EXPECT_EQ(8u, device.draws[0][0].vertexCount);

    // Another combined mesh starts its own range.
    queue.nodes[1].staticBatchID = 8;
    device.draws.clear();
    DrawNodes(0x7);
    ASSERT_EQ(2u, device.draws.size());
    EXPECT_EQ(6u, device.draws[1][0].indexCount);
}
} // namespace

namespace
{
VertexChannelsInfo DeviceChannels(const BatchMeshData& mesh)
{
    VertexChannelsInfo channels{};
    for (int c = 0; c < kBatchChannelCount; ++c)
        channels.channels[c] = {mesh.channels[c].stream, mesh.channels[c].offset, mesh.channels[c].format, mesh.channels[c].dimension};
    return channels;
}

TEST_F(BatchingFixture, DeviceBatchesExpandQuadsAndCountTheirMeshes)
{
    TestMesh quad(4, 2, 4);
    const VertexChannelsInfo channels = DeviceChannels(quad.data);
    ASSERT_TRUE(device.BeginDynamicBatching(channels, 64, 0x7, 8, 8, 2));   // room for two quads
    for (int i = 0; i < 3; ++i)   // the third finds no room left and is dropped
        device.DynamicBatchMesh(Matrix4x4f(), quad.vertices.data(), 0, 4, quad.indices.data(), 4);
    device.EndDynamicBatching(0);
    ASSERT_EQ(1u, device.draws.size());
    EXPECT_EQ(12u, device.draws[0][0].indexCount);
    EXPECT_EQ(0, device.draws[0][0].topology);
    const DeviceFrameStats& stats = device.GetFrameStats();
    EXPECT_EQ(1, stats.dynamicBatches);
    EXPECT_EQ(2, stats.dynamicBatchedDraws);
    EXPECT_EQ(4u, stats.dynamicBatchedPrimitives);
    EXPECT_EQ(8u, stats.dynamicBatchedVertices);
    device.EndDynamicBatching(0);   // closed: nothing more
    EXPECT_EQ(1u, device.draws.size());

    // Opening again before ending draws the unfinished batch instead of keeping its chunk.
    ASSERT_TRUE(device.BeginDynamicBatching(channels, 64, 0x7, 8, 8, 2));
    device.DynamicBatchMesh(Matrix4x4f(), quad.vertices.data(), 0, 4, quad.indices.data(), 4);
    ASSERT_TRUE(device.BeginDynamicBatching(channels, 64, 0x7, 8, 8, 2));
    device.DynamicBatchMesh(Matrix4x4f(), quad.vertices.data(), 0, 4, quad.indices.data(), 4);
    device.EndDynamicBatching(0);
    EXPECT_EQ(3u, device.draws.size());
}

// Each job of a dynamic batch takes its chunks from the device's dynamic vertex buffer: frame
// after frame the jobs share its two scratch buffers, each chunk following the last, and a render
// thread writes and draws each job's chunk where the main thread took it.
TEST(DynamicBatchChunks, BatchJobsTakeTheirChunksFromTheDynamicVertexBufferInEveryThreadingMode)
{
    std::vector<TestMesh> meshes;
    meshes.reserve(100);
    RenderNodeQueue queue;
    std::vector<BatchNodeEntry> entries;
    for (uint32_t i = 0; i < 100; ++i)
    {
        TestMesh& mesh = meshes.emplace_back(3);
        const float x = float(i);
        std::memcpy(mesh.vertices.data() + 2 * 64, &x, 4);
        RenderNode& node = queue.nodes.emplace_back();
        node.rendererData.m_RendererFlags = kRendererMesh;
        node.drawData = &mesh.data;
        node.drawCallback = RecordDrawAlone;
        entries.push_back({i, 0});
    }
    BatchRun run;
    run.queue = &queue;
    run.entries = entries.data();
    run.count = 100;
    run.channelMask = 0x3;   // 88 nodes in the first job, 12 in the second: 24-byte vertices
    for (int mode : {0, 1, 2})
    {
        s_DrawnAlone.clear();
        ThreadedDevice<BatchTestDevice> threaded(mode);
        for (int frame = 0; frame < 2; ++frame)
        {
            threaded.device->BeginFrame();
            RenderBatchedMeshes(*threaded.device, run);
            threaded.device->EndFrame();
        }
        threaded.Drain();
        const BatchTestDevice& drawn = *threaded.recorder;
        EXPECT_EQ(2u, drawn.TraceOf({"CreateScratchBuffer"}).size()) << mode;
        EXPECT_EQ((std::vector<uint64_t>{0, 88 * 3 * 24, 100 * 3 * 24, 188 * 3 * 24}), drawn.batchVertexOffsets) << mode;
        ASSERT_EQ(12u * 3u * 24u, drawn.batchVertices.size()) << mode;
        float x = 0.0f;
        std::memcpy(&x, drawn.batchVertices.data() + (11 * 3 + 2) * 24, 4);
        EXPECT_EQ(99.0f, x) << mode;
        EXPECT_TRUE(s_DrawnAlone.empty()) << mode;
    }
}

TEST(DeviceDynamicBatchTest, EveryThreadingModeDrawsTheBatch)
{
    TestMesh mesh(4);
    const VertexChannelsInfo channels = DeviceChannels(mesh.data);
    for (int mode : {0, 1, 2})
    {
        ThreadedDevice<> threaded(mode);
        GfxDevice& device = *threaded.device;
        device.BeginFrame();
        ASSERT_TRUE(device.BeginDynamicBatching(channels, 64, 0x7, 8, 6, 0)) << mode;
        device.DynamicBatchMesh(Matrix4x4f(), mesh.vertices.data(), 0, 4, mesh.indices.data(), 3);
        device.DynamicBatchMesh(Matrix4x4f(), mesh.vertices.data(), 0, 4, mesh.indices.data(), 3);
        device.EndDynamicBatching(0);
        device.EndFrame();
        threaded.Drain();
        EXPECT_EQ(1u, threaded.recorder->TraceOf({"DrawBuffers"}).size()) << mode;
        // Behind a client the batch is built, and counted, by the device the client drives; a
        // render thread's figures arrive one synchronisation later.
        device.SynchronizeStats();
        threaded.Drain();
        device.SynchronizeStats();
        EXPECT_EQ(1, device.GetFrameStats().dynamicBatches) << mode;
    }
}

TEST_F(BatchingFixture, DeviceBatchesRefuseLayoutsTheyCannotRead)
{
    TestMesh mesh(4);
    VertexChannelsInfo split = DeviceChannels(mesh.data);
    split.channels[1].stream = 1;
    const VertexChannelsInfo packed = DeviceChannels(mesh.data);
    EXPECT_FALSE(device.BeginDynamicBatching(split, 64, 0x7, 8, 8, 0));
    EXPECT_FALSE(device.BeginDynamicBatching(packed, 40, 0x71, 8, 8, 0));   // channel 6 ends at 64
    EXPECT_FALSE(device.BeginDynamicBatching(packed, 64, 0x7, 0, 8, 0));
    device.DynamicBatchMesh(Matrix4x4f(), mesh.vertices.data(), 0, 4, mesh.indices.data(), 3);
    device.EndDynamicBatching(0);
    EXPECT_TRUE(device.draws.empty());
}
} // namespace

// With a render thread the batch job runs after the camera has dropped its node queue: it must
// read the values the draw took, not the queue's mesh records.
TEST(DynamicBatchingThreaded, TheJobReadsTheMeshAsItWasWhenDrawnThoughTheQueueIsGone)
{
    ThreadedDevice<BatchTestDevice> threaded(2);
    TestMesh a(3), b(3);
    const float one = 1.0f;
    std::memcpy(b.vertices.data(), &one, 4);
    RenderNodeQueue queue;
    std::vector<BatchNodeEntry> entries;
    for (TestMesh* mesh : {&a, &b})
    {
        RenderNode& node = queue.nodes.emplace_back();
        node.rendererData.m_RendererFlags = kRendererMesh;
        node.drawData = &mesh->data;
        node.drawCallback = RecordDrawAlone;
        entries.push_back({uint32_t(entries.size()), 0});
    }
    queue.nodes[1].worldMatrix.Get(0, 3) = 5.0f;
    BatchRun run;
    run.queue = &queue;
    run.entries = entries.data();
    run.count = 2;
    run.channelMask = 0x3;
    threaded.client->RunOnDeviceThread(&RenderThreadGate::Hold);
    RenderBatchedMeshes(*threaded.device, run);
    // What freeing the queue's pages would leave: records that no longer describe the meshes.
    for (TestMesh* mesh : {&a, &b})
    {
        mesh->subMesh = BatchSubMesh();
        mesh->data.vertices = nullptr;
        mesh->data.indices = nullptr;
        mesh->data.streamStrides[0] = 0;
    }
    queue.Clear();
    RenderThreadGate::Release();
    threaded.Drain();
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 4, 5}), threaded.recorder->batchIndices);
    ASSERT_EQ(6u * 24u, threaded.recorder->batchVertices.size());
    float x = 0;
    std::memcpy(&x, threaded.recorder->batchVertices.data() + 3 * 24, 4);
    EXPECT_EQ(6.0f, x);
    // The chunks were reserved by the render thread, in its own scratch buffers.
    EXPECT_EQ((std::vector<std::string>{"GetScratchChunk(1, 6, 24)", "GetScratchChunk(2, 6, 2)"}), threaded.recorder->TraceOf({"GetScratchChunk"}));
}
