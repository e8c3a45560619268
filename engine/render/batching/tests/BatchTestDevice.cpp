#include "engine/render/batching/tests/BatchTestDevice.h"
#include <cstring>
#include "engine/core/jobs/JobQueue.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"

void BatchTestDevice::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    RecordingGfxDevice::SetShaderPropertiesCopied(properties);
    const int index = properties.FindProperty(GetShaderPropertyID("reder_BaseInstanceID"), kShaderPropFloat);
    if (index >= 0)
        baseInstances.push_back(properties.GetFloat(index));
}

void BatchTestDevice::DrawBuffers(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount,
                                  const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration)
{
    RecordingGfxDevice::DrawBuffers(indexBuffer, indexStride, vertexBuffers, strides, bufferCount, ranges, rangeCount, declaration);
    draws.emplace_back(ranges, ranges + rangeCount);
}

void BatchTestDevice::ChangeConstantBuffers(const ConstantBufferHandle* oldHandles, const ConstantBufferHandle* newHandles, int count, int flags)
{
    RecordingGfxDevice::ChangeConstantBuffers(oldHandles, newHandles, count, flags);
    Rebind rebind{{}, {}, flags};
    for (int i = 0; i < count; ++i)
    {
        rebind.from.push_back(uint64_t(reinterpret_cast<uintptr_t>(oldHandles[i].object)));
        rebind.to.push_back(uint64_t(reinterpret_cast<uintptr_t>(newHandles[i].object)));
    }
    rebinds.push_back(rebind);
}

void BatchTestDevice::UpdateConstantBuffersScratch(JobFence& fence, void** data, const ConstantBufferHandle* handles, const int* sizes, int count)
{
    SyncFence(fence);
    if (count > 0 && data[0] != nullptr)
        uploads.emplace_back(static_cast<uint8_t*>(data[0]), static_cast<uint8_t*>(data[0]) + sizes[0]);
    RecordingGfxDevice::UpdateConstantBuffersScratch(fence, data, handles, sizes, count);
}

void BatchTestDevice::DrawBuffersWithOffsets(const ScratchChunk* vertices, int vertexStride, const ScratchChunk* indices, int indexStride, int geometryFence,
                                             const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration)
{
    RecordingGfxDevice::DrawBuffersWithOffsets(vertices, vertexStride, indices, indexStride, geometryFence, ranges, rangeCount, declaration);
    // The chunks as this thread has them: slices of its scratch buffers.
    const ScratchChunk v = ResolveScratchChunk(*vertices);
    const ScratchChunk i = ResolveScratchChunk(*indices);
    batchVertexOffsets.push_back(v.offsetWord);
    const uint8_t* vertexBytes = v.buffer->data + v.offsetWord;
    batchVertices.assign(vertexBytes, vertexBytes + size_t(ranges[0].vertexCount) * size_t(vertexStride));
    batchIndices.resize(ranges[0].indexCount);
    std::memcpy(batchIndices.data(), i.buffer->data + i.offsetWord, batchIndices.size() * 2);
}

void BatchTestDevice::IssuePluginCustomTextureUpdate(GfxTextureUpdateCallback callback, GfxTextureUpdateParams* params)
{
    TextureUpdate update{callback, {}};
    // The first layout is 40 bytes long, the second 48.
    std::memcpy(update.params, params, reinterpret_cast<const uint8_t*>(params)[0] == 1 ? 40 : sizeof(update.params));
    textureUpdates.push_back(update);
}
