// Connects the device's dynamic-batching and compute-skinning operations, the built-in compute
// shaders and the graphics settings' variant warm-up to the code of this folder. The device sits
// below the render layer, so it reaches these through the tables installed here at start-up.
#include <algorithm>
#include <vector>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/materials/ComputeShader.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/player/services/BuiltinResources.h"
#include "engine/render/batching/ComputeSkinning.h"
#include "engine/render/batching/DrawCallBatching.h"
#include "engine/render/batching/ShaderVariantCollection.h"

// A device's batch opened through BeginDynamicBatching: the caller's vertex layout and the batcher
// writing into the device's dynamic vertex buffer.
struct GfxDynamicBatch
{
    explicit GfxDynamicBatch(GfxDevice& device) : batcher(device) {}
    DynamicBatcher batcher;
    BatchMeshData format;
    int32_t topology = 0;
};

namespace
{
bool BeginDeviceDynamicBatch(GfxDevice& device, const VertexChannelsInfo& channels, int stride, uint32_t channelMask, int vertexCount, int indexCount,
                             int topology)
{
    GfxDynamicBatch*& batch = device.GetDynamicBatchSlot();
    if (batch == nullptr)
        batch = REDER_NEW(GfxDynamicBatch, kMemGfxDevice)(device);
    batch->batcher.End(0);   // an unfinished batch is drawn before the layout changes
    BatchMeshData& format = batch->format;
    format = BatchMeshData();
    uint32_t end = 0;
    for (int c = 0; c < kBatchChannelCount; ++c)
    {
        const VertexChannelsInfo::Channel& channel = channels.channels[c];
        format.channels[c] = {channel.stream, channel.offset, channel.format, channel.dimension};
        if (((channelMask >> c) & 1) != 0)
            end = std::max<uint32_t>(end, channel.offset + BatchChannelSize(format.channels[c]));
    }
    // The batcher reads positions, normals and tangents as floats from stream 0 only.
    if (stride <= 0 || vertexCount <= 0 || indexCount <= 0 || !HasPackedStream0Layout(format.channels) || end > uint32_t(stride))
        return false;
    format.streamStrides[0] = uint32_t(stride);
    batch->topology = topology;
    return batch->batcher.Begin(format, channelMask, uint32_t(vertexCount), uint32_t(indexCount), topology);
}

void AddDeviceDynamicBatchMesh(GfxDevice& device, const Matrix4x4f& matrix, const void* vertices, uint32_t firstVertex, uint32_t vertexCount,
                               const uint16_t* indices, uint32_t indexCount)
{
    GfxDynamicBatch* batch = device.GetDynamicBatchSlot();
    if (batch == nullptr)
        return;
    BatchMeshData mesh = batch->format;
    mesh.vertices = static_cast<const uint8_t*>(vertices);
    mesh.indices = indices;
    BatchSubMesh subMesh;
    subMesh.indexCount = indexCount;
    subMesh.topology = batch->topology;
    subMesh.firstVertex = firstVertex;
    subMesh.vertexCount = vertexCount;
    batch->batcher.AddMesh(matrix, mesh, subMesh);
}

void EndDeviceDynamicBatch(GfxDevice& device, int transformType)
{
    if (GfxDynamicBatch* batch = device.GetDynamicBatchSlot())
        batch->batcher.End(transformType);
}

void DestroyDeviceDynamicBatch(GfxDynamicBatch* batch)
{
    REDER_DELETE(batch, kMemGfxDevice);
}

void SkinOnDevice(const SkinSources& sources, GfxBuffer* bones, GfxBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channelFlags)
{
    SkinOnGPUWithCompute(sources, bones, destination, vertexCount, bonesPerVertex, channelFlags);
}

void BlendShapeOnDevice(GfxBuffer* vertices, GfxBuffer* shapeVertices, int firstVertex, int vertexCount, uint32_t channelFlags, float weight)
{
    ApplyBlendShape(vertices, shapeVertices, firstVertex, vertexCount, channelFlags, weight);
}

ComputeShader* LoadBuiltinComputeShader(const char* name)
{
    return ObjectCast<ComputeShader>(GetBuiltinResourceTable().GetResource(TypeOf<ComputeShader>(), name));
}

void WarmUpCollectionsByID(const InstanceID* collections, size_t count)
{
    std::vector<PPtr<ShaderVariantCollection>> references;
    references.reserve(count);
    for (size_t i = 0; i < count; ++i)
        references.push_back(PPtr<ShaderVariantCollection>::FromInstanceID(collections[i]));
    WarmUpShaderVariantCollections(references);
}

void WarmUpPreloadedShadersBeforeFirstScene()
{
    if (GraphicsSettings* settings = FindGraphicsSettings())
        settings->WarmUpPreloadedShaders();
}

void InstallBatchingModule(void*)
{
    GfxBatchingFunctions functions;
    functions.beginDynamicBatching = BeginDeviceDynamicBatch;
    functions.dynamicBatchMesh = AddDeviceDynamicBatchMesh;
    functions.endDynamicBatching = EndDeviceDynamicBatch;
    functions.destroyDynamicBatch = DestroyDeviceDynamicBatch;
    functions.skinOnGPUWithCompute = SkinOnDevice;
    functions.applyBlendShape = BlendShapeOnDevice;
    SetGfxBatchingFunctions(functions);
    SetBuiltinComputeShaderLoader(LoadBuiltinComputeShader);
    SetVariantCollectionWarmUpFunction(WarmUpCollectionsByID);
    GetGlobalCallbacks().beforeFirstSceneLoad.RegisterCallback(WarmUpPreloadedShadersBeforeFirstScene);
}

void UninstallBatchingModule(void*)
{
    GetGlobalCallbacks().beforeFirstSceneLoad.UnregisterCallback(WarmUpPreloadedShadersBeforeFirstScene);
    SetVariantCollectionWarmUpFunction(nullptr);
    SetBuiltinComputeShaderLoader(nullptr);
    SetGfxBatchingFunctions(GfxBatchingFunctions());
}

RuntimeInitializeAndCleanup s_BatchingModuleRegistration(InstallBatchingModule, UninstallBatchingModule);
} // namespace
