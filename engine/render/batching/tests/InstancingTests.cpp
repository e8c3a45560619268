#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/threads/Semaphore.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/threaded/tests/ThreadedDeviceFixture.h"
#include "engine/materials/Material.h"
#include "engine/render/batching/RenderNodeData.h"
#include "engine/render/batching/DrawCallBatching.h"
#include "engine/render/batching/InstancingBatcher.h"
#include "engine/render/batching/tests/BatchTestDevice.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
struct MemberDesc
{
    const char* name;
    int32_t dataType;
    int rows, cols, offset;
};

GpuProgramStructParam InstancingStructArray(int arraySize, int structSize, std::initializer_list<MemberDesc> members, int index = 0)
{
    GpuProgramStructParam array;
    array.name = GetShaderPropertyID("InstanceArray");
    array.index = index;
    array.structSize = structSize;
    array.arraySize = arraySize;
    for (const MemberDesc& m : members)
        array.members.push_back({GetShaderPropertyID(m.name), m.offset, m.dataType, uint8_t(m.rows), uint8_t(m.cols)});
    return array;
}

GpuProgramConstantBuffer& AddInstancingBuffer(GpuProgramParameters& program, const char* name, int size)
{
    GpuProgramConstantBuffer& buffer = program.constantBuffers.emplace_back();
    buffer.name = GetShaderPropertyID(name);
    buffer.size = size;
    buffer.usage = 1;
    return buffer;
}

void SetInstancingTestCaps(int32_t renderer, int maxConstantBufferSize, const char* rendererString = "")
{
    GraphicsCaps caps;
    caps.shaderCaps |= 1u << 11;
    caps.maxConstantBufferSize = maxConstantBufferSize;
    caps.rendererString = rendererString;
    ComputeInstancingCaps(caps, renderer);
}

class InstancingTest : public testing::Test
{
protected:
    ~InstancingTest() override
    {
        ComputeInstancingCaps(GraphicsCaps(), kGfxRendererNull);
        ClearLogStringOnce();
    }

    // A program whose one instancing buffer holds one array of a colour and a matrix (80 bytes).
    InstancingBatcher BuildColorAndMatrix(int arraySize)
    {
        GpuProgramParameters& program = m_Programs.emplace_back();
        AddInstancingBuffer(program, "RederInstancing_Props", 80 * arraySize)
            .structs.push_back(InstancingStructArray(arraySize, 80, {{"_Color", kShaderParamFloat, 1, 4, 0}, {"reder_ObjectToWorldArray", kShaderParamFloat, 4, 4, 16}}));
        const GpuProgramParameters* programs[] = {&program};
        InstancingBatcher batcher;
        batcher.Build(programs, 1);
        return batcher;
    }

    std::vector<GpuProgramParameters> m_Programs = std::vector<GpuProgramParameters>(0);
};

TEST_F(InstancingTest, LayoutKeepsRuntimeSizingOnlyForOneArrayDeclaredWithTwoElements)
{
    SetInstancingTestCaps(kGfxRendererOpenGLES3x, 65536);
    InstancingBatcher one = BuildColorAndMatrix(2);
    EXPECT_TRUE(one.IsRuntimeSized());
    EXPECT_EQ(65536u / 80u, one.GetMaxInstances());

    GpuProgramParameters program;
    GpuProgramConstantBuffer& buffer = AddInstancingBuffer(program, "RederInstancing_Two", 4096);
    buffer.structs.push_back(InstancingStructArray(100, 16, {{"_Color", kShaderParamFloat, 1, 4, 0}}));
    buffer.structs.push_back(InstancingStructArray(40, 16, {{"_Tint", kShaderParamFloat, 1, 4, 0}}, 1600));
    const GpuProgramParameters* programs[] = {&program};
    InstancingBatcher two;
    two.Build(programs, 1);
    EXPECT_FALSE(two.IsRuntimeSized());
    EXPECT_EQ(40u, two.GetMaxInstances());
}

TEST_F(InstancingTest, InstancesPerDrawComeFromTheBufferLimitAndTheLastPropertysStride)
{
    SetInstancingTestCaps(kGfxRendererMetal, 65536);
    GpuProgramParameters program;
    AddInstancingBuffer(program, "RederInstancing_M", 128).structs.push_back(InstancingStructArray(2, 64, {{"reder_ObjectToWorldArray", kShaderParamFloat, 4, 4, 0}}));
    const GpuProgramParameters* programs[] = {&program, nullptr};
    InstancingBatcher batcher;
    batcher.Build(programs, 2);
    EXPECT_EQ(1024u, batcher.GetMaxInstances());
    EXPECT_EQ(1u << 14, batcher.GetBuiltinMask());
}

TEST_F(InstancingTest, AZeroStrideLastPropertyDrawsWithoutInstancing)
{
    SetInstancingTestCaps(kGfxRendererMetal, 65536);
    GpuProgramParameters program;
    AddInstancingBuffer(program, "RederInstancing_Z", 32).structs.push_back(InstancingStructArray(2, 0, {{"_Empty", kShaderParamFloat, 0, 0, 0}}));
    const GpuProgramParameters* programs[] = {&program};
    InstancingBatcher batcher;
    batcher.Build(programs, 1);
    EXPECT_FALSE(batcher.HasInstancedData());
    BatchTestDevice device;
    dynamic_array<std::pair<int32_t, int32_t>> sizes(batcher.GetBuffers());
    EXPECT_FALSE(BindSingleInstance(device, batcher, sizes));
}

TEST_F(InstancingTest, PlainArraysInAnInstancingBufferAreIgnoredWithAWarning)
{
    SetInstancingTestCaps(kGfxRendererMetal, 65536);
    GpuProgramParameters program;
    GpuProgramConstantBuffer& buffer = AddInstancingBuffer(program, "RederInstancing_X", 64);
    buffer.values.push_back({GetShaderPropertyID("_Plain"), 0, 4, kShaderParamFloat, 1, 4, 0});
    const GpuProgramParameters* programs[] = {&program};
    LogCapture log;
    InstancingBatcher batcher;
    batcher.Build(programs, 1);
    EXPECT_TRUE(log.HasMessage("Instancing: CB 'RederInstancing_X' has non-struct arrays. Ignoring."));
    EXPECT_FALSE(batcher.HasInstancedData());
}

TEST_F(InstancingTest, FixedLimitSizesABatchForRoundedInstancesInWholeBlocks)
{
    SetInstancingTestCaps(kGfxRendererOpenGLES3x, 65536, "Adreno (TM) 540");
    InstancingBatcher batcher = BuildColorAndMatrix(2);
    ASSERT_EQ(128u, batcher.GetMaxInstances());
    BatchTestDevice device;
    dynamic_array<std::pair<int32_t, int32_t>> sizes(batcher.GetBuffers());
    InstancedBufferBlocks blocks;
    batcher.SizeInstancedBuffers(device, blocks, sizes, 40);
    ASSERT_EQ(1u, device.rebinds.size());
    EXPECT_EQ(64, device.rebinds[0].flags);
    EXPECT_EQ(6144, sizes[0].second);   // 64 instances of 80 bytes, in 2048-byte steps
    EXPECT_EQ(40 * 80, blocks.sizes[0]);
    JobFence none;
    device.UpdateConstantBuffersScratch(none, blocks.blocks, blocks.handles, blocks.sizes, blocks.count);
}

TEST_F(InstancingTest, SheetsWithTexturesOrPlainUniformsAreNotInstanceable)
{
    SetInstancingTestCaps(kGfxRendererMetal, 65536);
    GpuProgramParameters program;
    AddInstancingBuffer(program, "RederInstancing_P", 32).structs.push_back(InstancingStructArray(2, 16, {{"_Color", kShaderParamFloat, 1, 4, 0}}));
    program.values.push_back({GetShaderPropertyID("_Cutoff"), 0, 0, kShaderParamFloat, 1, 1, 0});
    const GpuProgramParameters* programs[] = {&program};
    InstancingBatcher batcher;
    batcher.Build(programs, 1);

    ShaderPropertySheet colour(kMemTempAlloc);
    colour.SetVector(GetShaderPropertyID("_Color"), Vector4f(1, 0, 0, 1));
    EXPECT_TRUE(batcher.IsSheetInstanceable(colour));
    ShaderPropertySheet uniform(kMemTempAlloc);
    uniform.SetFloat(GetShaderPropertyID("_Cutoff"), 0.5f);
    EXPECT_FALSE(batcher.IsSheetInstanceable(uniform));
    ShaderPropertySheet texture(kMemTempAlloc);
    texture.SetTexture(GetShaderPropertyID("_MainTex"), 11, 2, 0);
    EXPECT_FALSE(batcher.IsSheetInstanceable(texture));
}

bool SetupForDraw(void* userData, const RenderNode&, uint32_t, DrawBuffersRange& range)
{
    ++*static_cast<int*>(userData);
    range.indexCount = 6;
    return true;
}

TEST_F(InstancingTest, NodeRunsAreCutIntoBlocksAndBatchesWithTheirBaseInstance)
{
    SetInstancingTestCaps(kGfxRendererNull, 65536);   // declared sizes: 250 instances per draw
    InstancingBatcher batcher = BuildColorAndMatrix(250);
    ASSERT_EQ(250u, batcher.GetMaxInstances());
    std::vector<RenderNode> nodes(1000);
    std::vector<InstanceEntry> entries(1000);
    for (uint32_t i = 0; i < 1000; ++i)
        entries[i].words[0] = i, entries[i].words[1] = 0;
    // Only compared, never read: two materials told apart by their shared data.
    int materialA = 0, materialB = 0;
    RenderNodeMaterial materials[2] = {{reinterpret_cast<SharedMaterialData*>(&materialA), -1}, {reinterpret_cast<SharedMaterialData*>(&materialB), -1}};

    struct Case
    {
        uint32_t splitAt;      // sub-index 1 from here on
        uint32_t materialAt;   // the second material from here on
        std::vector<float> bases;
        int setups;
    };
    const Case cases[] = {
        {0, 0, {0.5f, 0.5f, 0.5f, 0.5f}, 1},
        {100, 0, {0.5f, 100.5f, 0.5f, 0.5f, 0.5f}, 2},
        {0, 600, {0.5f, 0.5f, 0.5f, 100.5f, 0.5f}, 2},
    };
    for (const Case& c : cases)
    {
        for (uint32_t i = 0; i < 1000; ++i)
        {
            entries[i].words[1] = c.splitAt != 0 && i >= c.splitAt ? 1 : 0;
            nodes[i].materials = &materials[c.materialAt != 0 && i >= c.materialAt ? 1 : 0];
            nodes[i].materialCount = 1;
        }
        BatchTestDevice device;
        int setups = 0;
        InstancedNodeDraw draw;
        draw.nodes = nodes.data();
        draw.entries = entries.data();
        draw.entryCount = 1000;
        draw.setup = SetupForDraw;
        draw.setupData = &setups;
        DrawInstancedNodes(device, batcher, draw);
        EXPECT_EQ(c.bases, device.baseInstances) << c.splitAt;
        EXPECT_EQ(c.setups, setups);
        EXPECT_EQ(4u, device.uploads.size());
        ASSERT_EQ(c.bases.size(), device.draws.size());
        EXPECT_EQ(c.splitAt != 0 ? 100u : 250u, device.draws[0][0].reserved0) << c.splitAt;
    }
}

TEST_F(InstancingTest, BatchedRunsKeepEachFillJobsFenceInTheirQueue)
{
    SetInstancingTestCaps(kGfxRendererNull, 65536);
    InstancingBatcher batcher = BuildColorAndMatrix(250);
    RenderNodeQueue queue;
    queue.nodes.resize_initialized(300);
    std::vector<InstanceEntry> entries(300);
    for (uint32_t i = 0; i < 300; ++i)
        entries[i].words[0] = i, entries[i].words[1] = 0;
    BatchTestDevice device;
    int setups = 0;
    BatchRun run;
    run.queue = &queue;
    run.count = 300;
    run.instancing = &batcher;
    run.instancedDraw.entries = entries.data();
    run.instancedDraw.entryCount = 300;
    run.instancedDraw.setup = SetupForDraw;
    run.instancedDraw.setupData = &setups;
    RenderBatchedMeshes(device, run);
    EXPECT_EQ(2u, device.draws.size());
    // The upload may wait on another thread: the queue must not let the nodes go before the fills.
    EXPECT_EQ(2u, queue.pendingFences.size());
    queue.Clear();
    EXPECT_FALSE(queue.HasPendingFences());
}

// The render thread uploads scratch blocks block by block.
class BlockRecordingDevice : public BatchTestDevice
{
public:
    void SetConstantBufferData(ConstantBufferHandle handle, const void* data, int size) override
    {
        BatchTestDevice::SetConstantBufferData(handle, data, size);
        blocks.emplace_back(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    }
    std::vector<std::vector<uint8_t>> blocks;
};

TEST_F(InstancingTest, AQueueRefilledRightAfterAThreadedDrawKeepsTheValuesTheFillsRead)
{
    SetInstancingTestCaps(kGfxRendererNull, 65536);
    InstancingBatcher batcher = BuildColorAndMatrix(250);
    std::vector<InstanceEntry> entries(300);
    for (uint32_t i = 0; i < 300; ++i)
        entries[i].words[0] = i, entries[i].words[1] = 0;
    ThreadedDevice<BlockRecordingDevice> threaded(2);
    RenderNodeQueue queue;
    queue.nodes.resize_initialized(300);
    for (uint32_t i = 0; i < 300; ++i)
        queue.nodes[i].worldMatrix.Get(0, 3) = float(i);
    int setups = 0;
    BatchRun run;
    run.queue = &queue;
    run.count = 300;
    run.instancing = &batcher;
    run.instancedDraw.entries = entries.data();
    run.instancedDraw.entryCount = 300;
    run.instancedDraw.setup = SetupForDraw;
    run.instancedDraw.setupData = &setups;
    threaded.device->BeginFrame();
    RenderBatchedMeshes(*threaded.device, run);
    // The next camera reuses the queue at once.
    queue.Clear();
    queue.nodes.resize_initialized(300);
    for (RenderNode& node : queue.nodes)
        node.worldMatrix.Get(0, 3) = -1.0f;
    threaded.device->EndFrame();
    threaded.Drain();
    const std::vector<std::vector<uint8_t>>& uploads = threaded.recorder->blocks;
    ASSERT_EQ(2u, uploads.size());
    for (uint32_t i = 0; i < 300; ++i)
    {
        float translation = 0.0f;
        std::memcpy(&translation, uploads[i / 250].data() + (i % 250) * 80 + 16 + 12 * 4, 4);
        ASSERT_EQ(float(i), translation) << i;
    }
}

// Keeps every worker of the job queue busy until released, so that jobs scheduled meanwhile wait.
struct ParkedWorkers
{
    ParkedWorkers() : count(GetJobQueueWorkerCount())
    {
        for (int i = 0; i < count; ++i)
            fences.push_back(ScheduleJob(Park, this));
        for (int i = 0; i < count; ++i)
            started.WaitForSignal();
    }
    ~ParkedWorkers()
    {
        Release();
        for (JobFence& fence : fences)
            SyncFence(fence);
    }
    void Release()
    {
        release.Signal(count);
        count = 0;
    }
    static void Park(void* data)
    {
        ParkedWorkers* self = static_cast<ParkedWorkers*>(data);
        self->started.Signal();
        self->release.WaitForSignal();
    }
    int count;
    Semaphore started, release;
    std::vector<JobFence> fences;
};

// The caller refills its instance list for the next batch as soon as the draw returns; with a
// render thread the fills run later, and must read the instances as they were drawn.
TEST_F(InstancingTest, AnInstanceListRefilledRightAfterAThreadedDrawKeepsTheValuesTheFillsRead)
{
    SetInstancingTestCaps(kGfxRendererNull, 65536);
    InstancingBatcher batcher = BuildColorAndMatrix(250);
    std::vector<InstanceEntry> entries(300);
    for (uint32_t i = 0; i < 300; ++i)
        entries[i].words[0] = i, entries[i].words[1] = 0;
    ThreadedDevice<BlockRecordingDevice> threaded(2);
    RenderNodeQueue queue;
    queue.nodes.resize_initialized(300);
    for (uint32_t i = 0; i < 300; ++i)
        queue.nodes[i].worldMatrix.Get(0, 3) = float(i);
    int setups = 0;
    BatchRun run;
    run.queue = &queue;
    run.count = 300;
    run.instancing = &batcher;
    run.instancedDraw.entries = entries.data();
    run.instancedDraw.entryCount = 300;
    run.instancedDraw.setup = SetupForDraw;
    run.instancedDraw.setupData = &setups;
    threaded.device->BeginFrame();
    threaded.client->RunOnDeviceThread(&RenderThreadGate::Hold);
    {
        ParkedWorkers parked;
        RenderBatchedMeshes(*threaded.device, run);
        for (uint32_t i = 0; i < 300; ++i)
            entries[i].words[0] = 299 - i;
    }
    RenderThreadGate::Release();
    threaded.device->EndFrame();
    threaded.Drain();
    const std::vector<std::vector<uint8_t>>& uploads = threaded.recorder->blocks;
    ASSERT_EQ(2u, uploads.size());
    for (uint32_t i = 0; i < 300; ++i)
    {
        float translation = 0.0f;
        std::memcpy(&translation, uploads[i / 250].data() + (i % 250) * 80 + 16 + 12 * 4, 4);
        ASSERT_EQ(float(i), translation) << i;
    }
}

TEST_F(InstancingTest, SheetDrawsFillEachBatchFromTheArrays)
{
    SetInstancingTestCaps(kGfxRendererNull, 65536);
    InstancingBatcher batcher = BuildColorAndMatrix(4);
    ShaderPropertySheet* sheet = REDER_NEW(ShaderPropertySheet, kMemTempAlloc)(kMemTempAlloc);
    std::vector<Matrix4x4f> matrices(6);
    for (int i = 0; i < 6; ++i)
        matrices[size_t(i)].Get(0, 3) = float(i);
    sheet->SetArray(GetShaderPropertyID("reder_ObjectToWorldArray"), kShaderPropMatrix, matrices.data(), 6);
    BatchTestDevice device;
    InstancedSheetDraw draw;
    draw.sheet = sheet;
    draw.prepared = true;
    // Each fill job holds the material's shared data while it runs, and lets go of it after.
    SharedMaterialData materialData(kMemTempAlloc);
    draw.material = &materialData.m_Properties;
    draw.materialData = &materialData;
    DrawInstancedFromSheet(device, batcher, draw);
    EXPECT_EQ(1, materialData.GetRefCount());
    EXPECT_EQ(1, materialData.m_Properties.GetRefCount());
    ASSERT_EQ(2u, device.draws.size());
    EXPECT_EQ(4u, device.draws[0][0].reserved0);
    EXPECT_EQ(2u, device.draws[1][0].reserved0);
    ASSERT_EQ(2u, device.uploads.size());
    float translation = 0;
    std::memcpy(&translation, device.uploads[1].data() + 80 + 16 + 12 * 4, 4);   // instance 5, column 3 row 0
    EXPECT_EQ(5.0f, translation);
    sheet->Release();
}

struct SheetCapturingDevice : BatchTestDevice
{
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override
    {
        BatchTestDevice::SetShaderPropertiesCopied(properties);
        textures.push_back(properties.FindProperty(GetShaderPropertyID("_MainTex"), kShaderPropTexture) >= 0);
        buffers.push_back(properties.FindProperty(GetShaderPropertyID("_Data"), kShaderPropBuffer) >= 0);
    }
    std::vector<bool> textures, buffers;
};

TEST_F(InstancingTest, APropertyBlocksPlainTexturesAndBuffersReachTheDraw)
{
    SetInstancingTestCaps(kGfxRendererNull, 65536);
    GpuProgramParameters& program = m_Programs.emplace_back();
    AddInstancingBuffer(program, "RederInstancing_Props", 80 * 4)
        .structs.push_back(InstancingStructArray(4, 80, {{"_Color", kShaderParamFloat, 1, 4, 0}, {"reder_ObjectToWorldArray", kShaderParamFloat, 4, 4, 16}}));
    GpuProgramTextureParam texture{};
    texture.name = GetShaderPropertyID("_MainTex");
    texture.samplerIndex = -1;
    program.textures.push_back(texture);
    GpuProgramBufferParam buffer{};
    buffer.name = GetShaderPropertyID("_Data");
    buffer.deviceValue0 = -1;
    program.buffers.push_back(buffer);
    const GpuProgramParameters* programs[] = {&program};
    InstancingBatcher batcher;
    batcher.Build(programs, 1);
    ShaderPropertySheet* sheet = REDER_NEW(ShaderPropertySheet, kMemTempAlloc)(kMemTempAlloc);
    std::vector<Matrix4x4f> matrices(2);
    sheet->SetArray(GetShaderPropertyID("reder_ObjectToWorldArray"), kShaderPropMatrix, matrices.data(), 2);
    sheet->SetTexture(GetShaderPropertyID("_MainTex"), 12, 2, 0);
    sheet->SetBuffer(GetShaderPropertyID("_Data"), 7);
    SheetCapturingDevice device;
    InstancedSheetDraw draw;
    draw.sheet = sheet;
    draw.prepared = true;
    DrawInstancedFromSheet(device, batcher, draw);
    ASSERT_FALSE(device.textures.empty());
    EXPECT_TRUE(device.textures.front());
    EXPECT_TRUE(device.buffers.front());
    sheet->Release();
}
} // namespace
