// The Mesh's stored form, version 9, and the checks that keep corrupt stored data from reaching
// the setters, the upload and the renderers.
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/render/mesh/CompressedMesh.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
constexpr uint32_t kMeshFieldMetaFlags = 1;
// The JSON back end's option: meshes then travel uncompressed.
constexpr uint32_t kTransferJsonSerialization = 0x4000;

// Why stored geometry cannot be used; empty when it can.
core::string FindCorruption(const SharedMeshGeometry& shared, const BlendShapeData& shapes)
{
    const VertexData& vertices = shared.m_VertexData;
    const uint32_t vertexCount = vertices.GetVertexCount();
    if (shared.m_IndexFormat != kMeshIndexFormat16 && shared.m_IndexFormat != kMeshIndexFormat32)
        return FormatString("unknown index format %d", shared.m_IndexFormat);
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = vertices.GetChannel(c);
        if (info.IsValid() && (info.format >= kVertexFormatCount || info.GetComponents() > 4 || info.stream >= kMaxVertexStreams))
            return FormatString("channel %d has format %d and dimension %u", c, info.format, info.GetComponents());
    }
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = vertices.GetStream(s);
        if (stream.channelMask != 0 && uint64_t(stream.offset) + uint64_t(stream.stride) * vertexCount > vertices.GetDataSize())
            return FormatString("vertex stream %d lies past the vertex data", s);
    }
    const uint64_t indexBytes = shared.m_IndexBuffer.size();
    const uint32_t elementSize = shared.GetIndexElementSize();
    for (size_t i = 0; i < shared.m_SubMeshes.size(); ++i)
    {
        const SubMesh& sub = shared.m_SubMeshes[i];
        const uint64_t end = uint64_t(sub.firstByte) + uint64_t(sub.indexCount) * elementSize;
        if (sub.indexCount != 0 && end > indexBytes)
            return FormatString("sub-mesh %d lies past the index buffer", int(i));
        for (uint64_t b = sub.firstByte; sub.indexCount != 0 && b < end; b += elementSize)
        {
            if (uint64_t(shared.GetIndexAt(uint32_t(b))) + sub.baseVertex >= vertexCount)
                return FormatString("sub-mesh %d references vertex %llu of %u", int(i),
                                    (unsigned long long)(uint64_t(shared.GetIndexAt(uint32_t(b))) + sub.baseVertex), vertexCount);
        }
    }
    for (const BlendShapeVertex& v : shapes.vertices)
        if (v.index >= vertexCount)
            return FormatString("a blend-shape vertex references vertex %u of %u", v.index, vertexCount);
    for (const MeshBlendShape& frame : shapes.shapes)
        if (uint64_t(frame.firstVertex) + frame.vertexCount > shapes.vertices.size())
            return core::string("a blend-shape frame lies past the blend-shape vertices");
    for (const MeshBlendShapeChannel& channel : shapes.channels)
        if (channel.frameIndex < 0 || channel.frameCount < 0 || uint64_t(channel.frameIndex) + uint64_t(channel.frameCount) > shapes.shapes.size())
            return core::string("a blend-shape channel lies past the blend-shape frames");
    return core::string();
}
} // namespace

template<class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(9);
    UnshareMeshData();
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else
    {
        SharedMeshGeometry& shared = *m_SharedData;
        TransferArrayElementByElement(transfer, shared.m_SubMeshes, "m_SubMeshes", 48, kMeshFieldMetaFlags);
        transfer.Transfer(m_Shapes, "m_Shapes", kMeshFieldMetaFlags);
        TransferArray(transfer, shared.m_BindPoses, "m_BindPose", 64, kMeshFieldMetaFlags);
        TransferArray(transfer, m_BoneNameHashes, "m_BoneNameHashes", 4, kMeshFieldMetaFlags);
        transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kMeshFieldMetaFlags);
        transfer.Transfer(m_MeshCompression, "m_MeshCompression", kMeshFieldMetaFlags);
        transfer.Transfer(m_IsReadable, "m_IsReadable", kMeshFieldMetaFlags);
        transfer.Transfer(m_KeepVertices, "m_KeepVertices", kMeshFieldMetaFlags);
        transfer.Transfer(m_KeepIndices, "m_KeepIndices", kMeshFieldMetaFlags | kMetaAlign);

        // Meshes are written in the uncompressed form; a compressed one read back has no decoder yet.
        const bool compressedStored = m_MeshCompression != 0 && (transfer.GetFlags() & kTransferJsonSerialization) == 0;
        transfer.Transfer(shared.m_IndexFormat, "m_IndexFormat", kMeshFieldMetaFlags);
        TransferArray(transfer, shared.m_IndexBuffer, "m_IndexBuffer", 1, kMeshFieldMetaFlags);
        transfer.Transfer(shared.m_VertexData, "m_VertexData", kMeshFieldMetaFlags | kMetaAlign);
        CompressedMesh compressed;
        transfer.Transfer(compressed, "m_CompressedMesh", kMeshFieldMetaFlags);

        transfer.Transfer(m_LocalAABB, "m_LocalAABB", kMeshFieldMetaFlags);
        transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kMeshFieldMetaFlags);
        // Baked collision bytes are handed to the 3D physics module, which this build lacks; they are
        // always written empty.
        dynamic_array<uint8_t> baked(kMemTempAlloc);
        TransferArray(transfer, baked, "m_BakedConvexCollisionMesh", 1, kMeshFieldMetaFlags);
        baked.clear();
        TransferArray(transfer, baked, "m_BakedTriangleCollisionMesh", 1, kMeshFieldMetaFlags);
        transfer.Transfer(m_MeshMetrics[0], "m_MeshMetrics[0]");
        transfer.Transfer(m_MeshMetrics[1], "m_MeshMetrics[1]", kMetaAlign);
        transfer.Transfer(m_StreamData, "m_StreamData");

        if constexpr (TransferFunction::kIsReading)
        {
            ClearSkinCaches();
            m_StateBits |= kVerticesChanged | kIndicesChanged;
            if (compressedStored && compressed.HasGeometry() && shared.m_VertexData.GetVertexCount() == 0)
                ErrorStringObject(FormatString("Mesh '%s': compressed mesh data cannot be read; the mesh is loaded empty.", GetName()).c_str(),
                                  GetInstanceID());
            ValidateLoadedData();
        }
    }
}

bool Mesh::ValidateLoadedData()
{
    const core::string problem = FindCorruption(*m_SharedData, m_Shapes);
    if (problem.empty())
        return true;
    ErrorStringObject(FormatString("Mesh '%s': the stored mesh data is corrupt (%s); the mesh is loaded empty.", GetName(), problem.c_str()).c_str(),
                      GetInstanceID());
    m_Shapes.Clear();
    m_SharedData->m_IndexFormat = kMeshIndexFormat16;
    m_SharedData->m_BindPoses.clear();
    Clear(false);
    m_LocalAABB = AABB();
    return false;
}

REDER_IMPLEMENT_TRANSFER(Mesh)
