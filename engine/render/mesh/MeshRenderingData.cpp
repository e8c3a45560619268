#include "engine/render/mesh/MeshRenderingData.h"
#include <algorithm>
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/render/mesh/Mesh.h"

namespace
{
// Shader stages of tessellation: with either bound, strips draw from their triangle-list copy.
constexpr int kShaderStageHull = 4;
constexpr int kShaderStageDomain = 5;
} // namespace

MeshRenderingData::MeshRenderingData(Mesh& mesh, Mesh* additionalStreamsMesh, GfxBuffer* replacementBuffer, GfxBuffer* extraBuffer)
    : m_SharedData(mesh.AcquireSharedMeshData()),
      m_AdditionalSharedData(additionalStreamsMesh != nullptr ? additionalStreamsMesh->AcquireSharedMeshData() : nullptr),
      m_GPUData(mesh.GetGPUData()), m_AdditionalGPUData(additionalStreamsMesh != nullptr ? additionalStreamsMesh->GetGPUData() : nullptr),
      m_ReplacementBuffer(replacementBuffer), m_ExtraBuffer(extraBuffer)
{
    m_GPUData->AddRef();
    if (m_AdditionalGPUData != nullptr)
        m_AdditionalGPUData->AddRef();
}

MeshRenderingData::~MeshRenderingData()
{
    SharedGfxData::Release(m_SharedData);
    SharedGfxData::Release(m_AdditionalSharedData);
    MeshGPUData::Release(m_GPUData);
    MeshGPUData::Release(m_AdditionalGPUData);
}

bool MeshRenderingData::GetBuffers(MeshBuffers& buffers, uint32_t requestedChannels, bool appendMode, bool withExtraBuffer) const
{
    if (!Mesh::FillMeshBuffers(buffers, m_SharedData, m_AdditionalSharedData, m_GPUData, m_AdditionalGPUData, requestedChannels,
                               withExtraBuffer ? m_ExtraBuffer : nullptr, appendMode))
        return false;
    if (m_ReplacementBuffer != nullptr)
    {
        buffers.streams[0].buffer = m_ReplacementBuffer;
        buffers.streamCount = std::max(buffers.streamCount, 1u);
    }
    return true;
}

bool MeshRenderingData::GetDrawBuffers(MeshBuffers& buffers, uint32_t requestedChannels, int subMesh, MeshDrawRange& range) const
{
    const int subMeshCount = int(m_SharedData->m_SubMeshes.size());
    if (!GetBuffers(buffers, requestedChannels, false, true) || subMeshCount == 0)
        return false;
    GfxDevice& device = *GetGfxDevice();
    const bool tessellating = device.IsShaderActive(kShaderStageHull) || device.IsShaderActive(kShaderStageDomain);
    range = GetSubMeshDrawRange(*m_SharedData, std::clamp(subMesh, 0, subMeshCount - 1), tessellating);
    return true;
}

void DrawMeshBuffers(GfxDevice& device, const MeshBuffers& buffers, const MeshDrawRange& range, uint32_t instanceCount, uint32_t firstInstance)
{
    GfxBuffer* streams[kMaxVertexStreams] = {};
    int strides[kMaxVertexStreams] = {};
    for (uint32_t s = 0; s < buffers.streamCount; ++s)
    {
        streams[s] = buffers.streams[s].buffer;
        strides[s] = int(buffers.streams[s].stride);
    }
    DrawBuffersRange draw;
    draw.topology = range.topology;
    draw.firstIndexByte = range.firstByte;
    draw.indexCount = range.indexCount;
    draw.baseVertex = int32_t(range.baseVertex);
    draw.firstVertex = range.firstVertex;
    draw.vertexCount = range.vertexCount;
    draw.reserved0 = instanceCount;
    draw.reserved1 = firstInstance;
    device.DrawBuffers(buffers.indexBuffer, streams, strides, int(buffers.streamCount), &draw, 1, buffers.declaration);
}
