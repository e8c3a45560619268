// What a render node keeps so that it can draw a mesh whatever the main thread does to it next: a
// reference on the mesh's geometry and device buffers (and on those of a second mesh that adds
// vertex streams), plus buffers a renderer substitutes or adds.
#pragma once
#include <cstdint>
#include "engine/render/mesh/MeshBuffers.h"

class Mesh;
class MeshGPUData;
class SharedMeshGeometry;
struct MeshDrawRange;

class MeshRenderingData
{
public:
    MeshRenderingData(Mesh& mesh, Mesh* additionalStreamsMesh, GfxBuffer* replacementBuffer, GfxBuffer* extraBuffer);
    ~MeshRenderingData();
    MeshRenderingData(const MeshRenderingData&) = delete;
    MeshRenderingData& operator=(const MeshRenderingData&) = delete;

    bool GetBuffers(MeshBuffers& buffers, uint32_t requestedChannels, bool appendMode, bool withExtraBuffer) const;
    // The buffers and the range of one sub-mesh (clamped into the sub-mesh list); false without either.
    bool GetDrawBuffers(MeshBuffers& buffers, uint32_t requestedChannels, int subMesh, MeshDrawRange& range) const;

    const SharedMeshGeometry* GetSharedData() const { return m_SharedData; }
    const MeshGPUData* GetGPUData() const { return m_GPUData; }

private:
    SharedMeshGeometry* m_SharedData;
    SharedMeshGeometry* m_AdditionalSharedData;
    MeshGPUData* m_GPUData;
    MeshGPUData* m_AdditionalGPUData;
    GfxBuffer* m_ReplacementBuffer;
    GfxBuffer* m_ExtraBuffer;
};

class GfxDevice;
// Draws one range of the buffers as they stand (streams in slot order).
// instanceCount 0 draws once without instancing; otherwise from instance firstInstance on.
void DrawMeshBuffers(GfxDevice& device, const MeshBuffers& buffers, const MeshDrawRange& range, uint32_t instanceCount = 0, uint32_t firstInstance = 0);
