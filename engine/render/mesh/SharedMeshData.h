// The geometry a mesh shares with the readers that took a reference on it (render nodes, jobs, the
// render thread): vertex data, index bytes, sub-meshes, bind poses and the skin weights derived
// from the vertices. The device's SharedMeshData base carries the atomic count, so a threaded
// device can drop the last reference after the render thread has read the bytes.
#pragma once
#include <cstdint>
#include <type_traits>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/kernels/BoneWeights.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/gfx/SharedGfxData.h"
#include "engine/render/mesh/VertexData.h"

enum MeshIndexFormat : int32_t
{
    kMeshIndexFormat16 = 0,
    kMeshIndexFormat32 = 1,
};

// One index range of the mesh's index buffer.
struct SubMesh
{
    uint32_t triangleListFirstByte = 0;   // triangle-list copy of a strip or quads, set at upload
    uint32_t triangleListIndexCount = 0;
    AABB localAABB{};
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int32_t topology = 0;                 // GfxPrimitiveType: 0 triangles, 1 strip, 2 quads, others lines or points
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;

    static const char* GetTypeString() { return "SubMesh"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class SharedMeshGeometry : public SharedMeshData
{
public:
    explicit SharedMeshGeometry(MemLabelId label = kMemVertexData);
    // The deep copy a mesh makes before it changes geometry that readers still hold.
    SharedMeshGeometry(MemLabelId label, const SharedMeshGeometry& source);

    VertexData& GetVertexData() { return m_VertexData; }
    const VertexData& GetVertexData() const { return m_VertexData; }
    uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }

    bool HasBoneIndices() const { return m_VertexData.HasChannel(kMeshChannelBoneIndices); }
    // BoneWeights4, BoneWeights2 or int32 per vertex for 4, 2 or 1 bones; null otherwise, without bone
    // indices or without a data block.
    const void* GetSkinWeights(int bonesPerVertex);
    // Empties the one- and two-bone caches (and the converted four-bone copy).
    void ClearSkinCache();

    uint32_t GetIndexElementSize() const { return m_IndexFormat == kMeshIndexFormat32 ? 4u : 2u; }
    uint32_t GetIndexCount() const { return uint32_t(m_IndexBuffer.size() / GetIndexElementSize()); }
    // Index i of the buffer as stored (widened).
    uint32_t GetIndexAt(uint32_t byteOffset) const;

    VertexData m_VertexData;
    dynamic_array<uint8_t> m_IndexBuffer = dynamic_array<uint8_t>(kMemVertexData);
    dynamic_array<SubMesh> m_SubMeshes = dynamic_array<SubMesh>(kMemVertexData);
    dynamic_array<Matrix4x4f> m_BindPoses = dynamic_array<Matrix4x4f>(kMemVertexData);
    int32_t m_IndexFormat = kMeshIndexFormat16;

private:
    const BoneWeights4* GetFourBoneWeights();

    dynamic_array<int32_t> m_SkinWeights1 = dynamic_array<int32_t>(kMemVertexData);
    dynamic_array<BoneWeights2> m_SkinWeights2 = dynamic_array<BoneWeights2>(kMemVertexData);
    dynamic_array<BoneWeights4> m_SkinWeights4 = dynamic_array<BoneWeights4>(kMemVertexData);
};

template<class TransferFunction>
void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    transfer.Transfer(topology, "topology");
    transfer.Transfer(baseVertex, "baseVertex");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Version-1 sub-meshes marked strips with a flag instead of a topology.
        if (transfer.StoredVersionEquals(1))
        {
            uint32_t isTriStrip = 0;
            transfer.Transfer(isTriStrip, "isTriStrip");
            topology = isTriStrip != 0 ? 1 : 0;
        }
    }
}
