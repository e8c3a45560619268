// The batching library's side of the draw batcher: instanced layouts and mesh-node batches
// (static and dynamic batching, instancing in runs of one mesh).
#include <algorithm>
#include <cstring>
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/materials/Material.h"
#include "engine/render/batching/DrawCallBatching.h"
#include "engine/render/batching/RenderNodeData.h"
#include "engine/render/loops/DrawBatcher.h"

namespace
{
InstancingBatcher* BuildInstancing(InstancingBatcher* previous, const GpuProgramParameters* const* programs)
{
    InstancingBatcher* layout = previous != nullptr ? previous : REDER_NEW(InstancingBatcher, kMemRenderer)();
    layout->Build(programs, 6);
    return layout;
}

void ReleaseInstancing(InstancingBatcher* layout)
{
    REDER_DELETE(layout, kMemRenderer);
}

bool IsSheetInstanceable(const InstancingBatcher& layout, const ShaderPropertySheet& sheet)
{
    return layout.IsSheetInstanceable(sheet);
}

bool SetupInstancedMeshRange(void*, const RenderNode& node, uint32_t subMesh, DrawBuffersRange& range)
{
    const BatchMeshData* mesh = GetNodeMeshData(node);
    if (mesh == nullptr || mesh->subMeshCount <= 0)
        return false;
    const BatchSubMesh& sub = mesh->subMeshes[std::min<int32_t>(int32_t(subMesh), mesh->subMeshCount - 1)];
    const bool quads = sub.topology == 2;
    range = {quads ? 0 : sub.topology, quads ? sub.triangulatedFirstIndexByte : sub.firstIndexByte, quads ? sub.triangulatedIndexCount : sub.indexCount,
             sub.baseVertex, sub.firstVertex, sub.vertexCount, 0, 0};
    return range.vertexCount != 0;
}

// Instances of one mesh share their buffers: an instanced batch is drawn in runs of one mesh.
void DrawInstancedMeshNodes(GfxDevice& device, RenderNodeQueue& queue, const DrawBatchDescriptor& batch)
{
    const int w = batch.entriesPerDraw;
    int start = 0;
    while (start < batch.drawCount)
    {
        const BatchMeshData* mesh = GetNodeMeshData(queue.nodes[batch.entries[size_t(start) * size_t(w)].words[0]]);
        int end = start + 1;
        while (end < batch.drawCount && GetNodeMeshData(queue.nodes[batch.entries[size_t(end) * size_t(w)].words[0]]) == mesh)
            ++end;
        if (mesh != nullptr)
        {
            VertexChannelsInfo channels{};
            for (int c = 0; c < kBatchChannelCount; ++c)
                if ((uint32_t(batch.passState) >> c) & 1)
                    std::memcpy(&channels.channels[c], &mesh->channels[c], sizeof(BatchVertexChannel));
            const int strides[4] = {int(mesh->streamStrides[0]), int(mesh->streamStrides[1]), int(mesh->streamStrides[2]), int(mesh->streamStrides[3])};
            BatchRun run;
            run.queue = &queue;
            run.count = end - start;
            run.channelMask = uint32_t(batch.passState);
            run.instancing = batch.instancing;
            run.instancedDraw.entries = batch.entries + size_t(start) * size_t(w);
            run.instancedDraw.entryCount = (end - start) * w;
            run.instancedDraw.material = batch.instancingData != nullptr ? batch.instancingData
                                         : batch.material != nullptr ? &batch.material->m_Properties
                                                                     : nullptr;
            run.instancedDraw.mesh = {mesh->indexBuffer, 2, mesh->vertexBuffers, strides, 4, device.GetVertexDeclaration(channels)};
            run.instancedDraw.setup = SetupInstancedMeshRange;
            RenderBatchedMeshes(device, run);
        }
        start = end;
    }
}

void DrawMeshBatch(GfxDevice& device, RenderNodeQueue& queue, const DrawBatchDescriptor& batch)
{
    if (batch.instancing != nullptr && batch.instancing->HasInstancedData())
    {
        DrawInstancedMeshNodes(device, queue, batch);
        return;
    }
    dynamic_array<BatchNodeEntry> entries(kMemTempAlloc);
    entries.resize_uninitialized(size_t(batch.drawCount));
    for (int i = 0; i < batch.drawCount; ++i)
        entries[size_t(i)] = {batch.entries[size_t(i) * size_t(batch.entriesPerDraw)].words[0], batch.entries[size_t(i) * size_t(batch.entriesPerDraw)].words[1]};
    BatchRun run;
    run.queue = &queue;
    run.entries = entries.data();
    run.count = batch.drawCount;
    run.channelMask = uint32_t(batch.passState);
    run.passAllowsBatching = batch.dynamicBatching;
    RenderBatchedMeshes(device, run);
}

void InstallHooksCallback(void*)
{
    InstallDrawBatchingHooks();
}
RuntimeInitializeAndCleanup s_InstallHooks(InstallHooksCallback, nullptr);
} // namespace

void InstallDrawBatchingHooks()
{
    DrawBatchingHooks hooks;
    hooks.instancingSupported = IsInstancingSupported;
    hooks.buildInstancing = BuildInstancing;
    hooks.releaseInstancing = ReleaseInstancing;
    hooks.isSheetInstanceable = IsSheetInstanceable;
    hooks.drawMeshBatch = DrawMeshBatch;
    SetDrawBatchingHooks(hooks);
}
