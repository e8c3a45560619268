// The Mesh's stored form, version 9, and the checks that keep corrupt stored data from reaching
// the setters, the upload and the renderers.
#include <algorithm>
#include <cstring>
#include <type_traits>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/Vector2.h"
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
    for (int c = 0; c < kMeshChannelCount; ++c)
    {
        const ChannelInfo& info = vertices.GetChannel(c);
        if (info.IsValid() && (info.format >= kVertexFmtCount || info.GetComponents() > 4 || info.stream >= kMaxVertexStreams))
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

namespace
{
// The four-bone skin record as versions up to 8 stored it.
struct StoredBoneWeights4
{
    BoneWeights4 value{};

    static const char* GetTypeString() { return "BoneWeights4"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.weight[0], "weight[0]");
        transfer.Transfer(value.weight[1], "weight[1]");
        transfer.Transfer(value.weight[2], "weight[2]");
        transfer.Transfer(value.weight[3], "weight[3]");
        transfer.Transfer(value.boneIndex[0], "boneIndex[0]");
        transfer.Transfer(value.boneIndex[1], "boneIndex[1]");
        transfer.Transfer(value.boneIndex[2], "boneIndex[2]");
        transfer.Transfer(value.boneIndex[3], "boneIndex[3]");
    }
};

// A four-byte colour of the old vertex arrays.
struct StoredColor32
{
    uint32_t rgba = 0;

    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rgba, "rgba");
    }
};

// Versions up to 5 kept each channel in an array of its own.
struct OldVertexArrays
{
    dynamic_array<Vector3f> vertices = dynamic_array<Vector3f>(kMemTempAlloc);
    dynamic_array<Vector2f> uv = dynamic_array<Vector2f>(kMemTempAlloc);
    dynamic_array<Vector2f> uv1 = dynamic_array<Vector2f>(kMemTempAlloc);
    dynamic_array<Vector4f> tangents = dynamic_array<Vector4f>(kMemTempAlloc);
    dynamic_array<Vector3f> normals = dynamic_array<Vector3f>(kMemTempAlloc);
    dynamic_array<StoredColor32> colors = dynamic_array<StoredColor32>(kMemTempAlloc);

    void Read(TypeTreeReadTransfer& transfer)
    {
        TransferArray(transfer, vertices, "m_Vertices", 12);
        TransferArray(transfer, uv, "m_UV", 8);
        TransferArray(transfer, uv1, "m_UV1", 8);
        TransferArray(transfer, tangents, "m_Tangents", 16);
        TransferArray(transfer, normals, "m_Normals", 12);
        TransferArray(transfer, colors, "m_Colors", 4);
    }
};

template<class T, class Source>
void CopyIntoChannel(const Mesh& mesh, int channel, uint8_t format, uint32_t dimension, const dynamic_array<Source>& values)
{
    StrideIterator<T> it = mesh.ChannelBegin<T>(channel, format, dimension);
    if (it.IsEmpty())
        return;
    const size_t count = std::min<size_t>(values.size(), mesh.GetVertexCount());
    for (size_t i = 0; i < count; ++i)
        std::memcpy(&it[i], &values[i], sizeof(T));
}

// True when the stored tree has the field (type-tree reads only know; others always have it).
template<class TransferFunction, class T>
bool TransferIfPresent(TransferFunction& transfer, T& value, const char* name, uint32_t metaFlags)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        StoredValueConverter converter = nullptr;
        const StoredFieldMatch match = transfer.BeginTransfer(name, T::GetTypeString(), &converter, false);
        if (match == kStoredFieldAbsent)
            return false;
        if (match == kStoredFieldConvert)
        {
            const bool converted = converter != nullptr && converter(&value, transfer);
            transfer.EndTransfer();
            return converted;
        }
        value.Transfer(transfer);
        transfer.EndTransfer();
        return true;
    }
    else
    {
        transfer.Transfer(value, name, metaFlags);
        return true;
    }
}
} // namespace

void Mesh::ConvertOldVertexArrays(const void* stored)
{
    const OldVertexArrays& arrays = *static_cast<const OldVertexArrays*>(stored);
    const uint32_t count = uint32_t(arrays.vertices.size());
    uint32_t mask = 0;
    if (count > 0)
        mask |= 1u << kMeshChannelPosition;
    if (!arrays.normals.empty())
        mask |= 1u << kMeshChannelNormal;
    if (!arrays.tangents.empty())
        mask |= 1u << kMeshChannelTangent;
    if (!arrays.colors.empty())
        mask |= 1u << kMeshChannelColor;
    if (!arrays.uv.empty())
        mask |= 1u << kMeshChannelUV0;
    if (!arrays.uv1.empty())
        mask |= 1u << kMeshChannelUV1;
    if (GetVertexCount() != count || GetChannelMask() != mask)
        SetVertexCountAndChannels(count, mask, 0, kDefaultVertexChannelFormats, GetStreamOrder(mask));
    CopyIntoChannel<Vector3f>(*this, kMeshChannelPosition, kVertexFmtFloat32, 3, arrays.vertices);
    CopyIntoChannel<Vector2f>(*this, kMeshChannelUV0, kVertexFmtFloat32, 2, arrays.uv);
    CopyIntoChannel<Vector2f>(*this, kMeshChannelUV1, kVertexFmtFloat32, 2, arrays.uv1);
    CopyIntoChannel<Vector4f>(*this, kMeshChannelTangent, kVertexFmtFloat32, 4, arrays.tangents);
    CopyIntoChannel<Vector3f>(*this, kMeshChannelNormal, kVertexFmtFloat32, 3, arrays.normals);
    CopyIntoChannel<uint32_t>(*this, kMeshChannelColor, kVertexFmtColor8, 4, arrays.colors);
}

// The kit keeps no baked bytes to write back, so they are written empty.
template<class TransferFunction>
void Mesh::TransferCollisionMeshes(TransferFunction& transfer)
{
    dynamic_array<uint8_t> baked(kMemTempAlloc);
    TransferArray(transfer, baked, "m_BakedConvexCollisionMesh", 1, kMeshFieldMetaFlags);
    if constexpr (TransferFunction::kIsReading)
        m_CollisionMeshes.LoadBaked(true, baked);
    baked.clear();
    TransferArray(transfer, baked, "m_BakedTriangleCollisionMesh", 1, kMeshFieldMetaFlags);
    if constexpr (TransferFunction::kIsReading)
        m_CollisionMeshes.LoadBaked(false, baked);
}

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
        constexpr bool kTypeTreeRead = std::is_same_v<TransferFunction, TypeTreeReadTransfer>;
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

        // Compressed meshes travel as their CompressedMesh, except through JSON.
        const bool compressedForm = m_MeshCompression != 0 && (transfer.GetFlags() & kTransferJsonSerialization) == 0;
        bool oldSkinVersion = false;
        bool oldVertexVersion = false;
        if constexpr (kTypeTreeRead)
        {
            oldSkinVersion = transfer.IsVersionSmallerOrEqual(8);
            oldVertexVersion = transfer.IsVersionSmallerOrEqual(5);
        }
        dynamic_array<StoredBoneWeights4> storedSkin(kMemTempAlloc);
        CompressedMesh compressed;
        transfer.Transfer(shared.m_IndexFormat, "m_IndexFormat", kMeshFieldMetaFlags);
        if (compressedForm)
        {
            if constexpr (TransferFunction::kIsWriting)
                compressed.Compress(*this, m_MeshCompression);
            // The stream's index and vertex data are empty; whatever a reader finds there is dropped.
            dynamic_array<uint8_t> indices(kMemTempAlloc);
            TransferArray(transfer, indices, "m_IndexBuffer", 1, kMeshFieldMetaFlags);
            if (oldSkinVersion)
                TransferArray(transfer, storedSkin, "m_Skin", 32);
            VertexData vertices;
            transfer.Transfer(vertices, "m_VertexData", kMeshFieldMetaFlags | kMetaAlign);
            storedSkin.clear();
        }
        else
        {
            TransferArray(transfer, shared.m_IndexBuffer, "m_IndexBuffer", 1, kMeshFieldMetaFlags);
            if constexpr (kTypeTreeRead)
            {
                if ((transfer.GetFlags() & kTransferSwapEndian) != 0)
                    SwapIndexByteOrder();
                if (oldSkinVersion)
                    TransferArray(transfer, storedSkin, "m_Skin", 32);
                if (oldVertexVersion)
                {
                    OldVertexArrays arrays;
                    arrays.Read(transfer);
                    ConvertOldVertexArrays(&arrays);
                }
            }
            if (!oldVertexVersion)
                transfer.Transfer(shared.m_VertexData, "m_VertexData", kMeshFieldMetaFlags | kMetaAlign);
            if (storedSkin.size() == GetVertexCount() && !storedSkin.empty())
            {
                dynamic_array<BoneWeights4> skin(kMemTempAlloc);
                for (const StoredBoneWeights4& record : storedSkin)
                    skin.push_back(record.value);
                AssignBoneWeights(skin.data(), skin.size());
            }
            else if (!storedSkin.empty())
                ErrorStringObject("Serialized bone weights have unexpected size", GetInstanceID());
        }
        const bool compressedPresent = TransferIfPresent(transfer, compressed, "m_CompressedMesh", kMeshFieldMetaFlags);

        if constexpr (TransferFunction::kIsReading)
        {
            if (compressedForm && compressedPresent)
            {
                // Before version 11 of the compressed layout only 16-bit indices were compressed.
                if (kTypeTreeRead && shared.m_IndexFormat >= 2)
                    shared.m_IndexFormat = kMeshIndexFormat16;
                if (compressed.FitsSubMeshes(shared))
                    compressed.Decompress(*this);
                else
                    ErrorStringObject("Corrupt compressed mesh", GetInstanceID());
            }
        }

        transfer.Transfer(m_LocalAABB, "m_LocalAABB", kMeshFieldMetaFlags);
        transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kMeshFieldMetaFlags);
        TransferCollisionMeshes(transfer);
        transfer.Transfer(m_MeshMetrics[0], "m_MeshMetrics[0]");
        transfer.Transfer(m_MeshMetrics[1], "m_MeshMetrics[1]", kMetaAlign);
        transfer.TransferStreamingInfo(m_StreamData, "m_StreamData");

        if constexpr (TransferFunction::kIsReading)
        {
            ClearSkinCaches();
            m_StateBits |= kVerticesChanged | kIndicesChanged;
            ValidateLoadedData(transfer.GetReader().HasFailed());
        }
    }
}

bool Mesh::ValidateLoadedData(bool readFailed)
{
    const core::string problem = readFailed ? core::string("the stream ends early or holds a bad value") : FindCorruption(*m_SharedData, m_Shapes);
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
