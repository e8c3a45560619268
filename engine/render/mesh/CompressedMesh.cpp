#include "engine/render/mesh/CompressedMesh.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/math/UNorm.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshVertexFormat.h"

const MeshCompressionBits kMeshCompressionBits[4] = {
    {-1, -1, -1, -1},
    {20, 10, 16, 8},
    {16, 8, 10, 6},
    {10, 6, 8, 4},
};

namespace
{
constexpr int kUVChannelCount = 8;
constexpr uint32_t kSkinWeightTotal = 31;
// Counts beyond these come from a corrupt record: a bit size of 0 stores no bytes, so the data
// length alone cannot bound them.
constexpr uint32_t kMaxVertices = 1u << 24;
constexpr uint32_t kMaxIndices = 1u << 27;

bool UVChannelPresent(uint32_t uvInfo, int k)
{
    return ((uvInfo >> (4 * k)) & 4u) != 0;
}

uint32_t UVChannelDimension(uint32_t uvInfo, int k)
{
    return ((uvInfo >> (4 * k)) & 3u) + 1;
}

// Walks the stored weights into records: each vertex's weights end when they reach 31, or after
// three with a fourth implied. False when the walk passes vertexCount records or the bone list.
bool WalkSkinWeights(const uint32_t* weights, size_t weightCount, const uint32_t* bones, size_t boneCount, uint32_t vertexCount,
                     BoneWeights4* out)
{
    uint32_t vertex = 0;
    uint32_t slot = 0;
    uint32_t total = 0;
    size_t bone = 0;
    for (size_t i = 0; i < weightCount; ++i)
    {
        if (vertex >= vertexCount || bone >= boneCount)
            return false;
        const uint32_t w = weights[i];
        if (out != nullptr)
        {
            out[vertex].weight[slot] = float(w) / float(kSkinWeightTotal);
            out[vertex].boneIndex[slot] = int32_t(bones[bone]);
        }
        ++bone;
        total += std::min(w, kSkinWeightTotal);
        ++slot;
        if (total >= kSkinWeightTotal)
        {
            for (; out != nullptr && slot < 4; ++slot)
            {
                out[vertex].weight[slot] = 0.0f;
                out[vertex].boneIndex[slot] = 0;
            }
        }
        else if (slot == 3)
        {
            if (bone >= boneCount)
                return false;
            if (out != nullptr)
            {
                out[vertex].weight[3] = float(kSkinWeightTotal - total) / float(kSkinWeightTotal);
                out[vertex].boneIndex[3] = int32_t(bones[bone]);
            }
            ++bone;
        }
        else
            continue;
        ++vertex;
        slot = 0;
        total = 0;
    }
    return true;
}

// Unpacks a sign list; an empty vector gives all zeros.
// A unit vector from its stored x and y and the sign of its z; x and y past the unit circle are
// brought back onto it with z 0.
void ExpandUnitVector(float x, float y, bool positiveZ, float* out)
{
    const float zz = 1.0f - x * x - y * y;
    float z = 0.0f;
    if (zz >= 0.0f)
        z = std::sqrt(zz);
    else
    {
        const float length = std::sqrt(x * x + y * y);
        x /= length;
        y /= length;
    }
    out[0] = x;
    out[1] = y;
    out[2] = positiveZ ? z : -z;
}

dynamic_array<uint32_t> UnpackAll(const PackedBitVectorInt& vector)
{
    dynamic_array<uint32_t> items(kMemTempAlloc);
    items.resize_initialized(vector.m_NumItems, 0);
    vector.UnpackInts(items.data(), items.size());
    return items;
}

float* ChannelFloats(Mesh& mesh, ShaderChannel channel, uint32_t& stride)
{
    return reinterpret_cast<float*>(mesh.GetSharedMeshData().m_VertexData.GetChannelData(channel, 0, stride));
}
} // namespace

bool CompressedMesh::IsValid() const
{
    const PackedBitVectorFloat* floats[] = {&m_Vertices, &m_UV, &m_Normals, &m_Tangents, &m_FloatColors};
    const PackedBitVectorInt* ints[] = {&m_NormalSigns, &m_TangentSigns, &m_Weights, &m_BoneIndices, &m_Triangles};
    for (const PackedBitVectorFloat* vector : floats)
        if (!vector->IsConsistent())
            return false;
    for (const PackedBitVectorInt* vector : ints)
        if (!vector->IsConsistent())
            return false;

    const uint32_t n = m_Vertices.m_NumItems;
    if (n % 3 != 0 || n / 3 > kMaxVertices || m_Triangles.m_NumItems > kMaxIndices)
        return false;
    const uint64_t v = n / 3;
    if (m_Normals.m_NumItems != 0 && (m_Normals.m_NumItems != 2 * v || m_NormalSigns.m_NumItems != v))
        return false;
    if (m_Tangents.m_NumItems != 0 && (m_Tangents.m_NumItems != 2 * v || m_TangentSigns.m_NumItems != 2 * v))
        return false;
    if (m_FloatColors.m_NumItems != 0 && m_FloatColors.m_NumItems != 4 * v)
        return false;

    uint64_t uvItems = 0;
    for (int k = 0; k < kUVChannelCount; ++k)
        if (UVChannelPresent(m_UVInfo, k))
            uvItems += UVChannelDimension(m_UVInfo, k) * v;
    if (m_UVInfo == 0 && m_UV.m_NumItems != 0)
        uvItems = 2 * v;
    if (m_UV.m_NumItems < uvItems)
        return false;

    if (m_Weights.m_NumItems == 0)
        return true;
    // At most three stored weights and four bones a vertex.
    if (m_Weights.m_NumItems > 3 * v || m_BoneIndices.m_NumItems > 4 * v)
        return false;
    const dynamic_array<uint32_t> weights = UnpackAll(m_Weights);
    const dynamic_array<uint32_t> bones = UnpackAll(m_BoneIndices);
    return WalkSkinWeights(weights.data(), weights.size(), bones.data(), bones.size(), uint32_t(v), nullptr);
}

bool CompressedMesh::FitsSubMeshes(const SharedMeshGeometry& shared) const
{
    const uint32_t elementSize = shared.GetIndexElementSize();
    uint64_t used = 0;
    for (const SubMesh& subMesh : shared.m_SubMeshes)
        used = std::max<uint64_t>(used, subMesh.firstByte / elementSize + uint64_t(subMesh.indexCount));
    return m_Triangles.m_NumItems <= used;
}

void CompressedMesh::Compress(const Mesh& mesh, int compression)
{
    *this = CompressedMesh();
    const MeshCompressionBits bits = kMeshCompressionBits[std::clamp(compression, 1, 3)];
    const SharedMeshGeometry& shared = mesh.GetSharedMeshData();
    const VertexData& vertexData = shared.m_VertexData;
    const uint32_t v = mesh.GetVertexCount();

    dynamic_array<float> floats(kMemTempAlloc);
    floats.resize_initialized(size_t(v) * 4, 0.0f);
    mesh.CopyChannelToFloats(kMeshChannelPosition, floats.data(), 3);
    m_Vertices.PackFloats(floats.data(), 3, 3 * sizeof(float), v, bits.positions, false);

    const size_t indexCount = shared.GetIndexCount();
    if (shared.m_IndexFormat == kMeshIndexFormat16)
        m_Triangles.PackInts(reinterpret_cast<const uint16_t*>(shared.m_IndexBuffer.data()), indexCount);
    else if (shared.m_IndexFormat == kMeshIndexFormat32)
        m_Triangles.PackInts(reinterpret_cast<const uint32_t*>(shared.m_IndexBuffer.data()), indexCount);
    else
        ErrorString(FormatString("Unknown mesh index format %i\n", shared.m_IndexFormat).c_str());

    dynamic_array<float> uvs(kMemTempAlloc);
    for (int k = 0; k < kUVChannelCount; ++k)
    {
        const int channel = kMeshChannelUV0 + k;
        if (!vertexData.HasChannel(channel))
            continue;
        const uint32_t d = vertexData.GetChannel(channel).GetComponents();
        m_UVInfo |= ((d - 1) | 4u) << (4 * k);
        const size_t first = uvs.size();
        uvs.resize_initialized(first + size_t(v) * d, 0.0f);
        mesh.CopyChannelToFloats(channel, uvs.data() + first, int(d));
    }
    m_UV.PackFloats(uvs.data(), uint32_t(uvs.size()), 0, 1, bits.uvs, true);

    dynamic_array<uint32_t> signs(kMemTempAlloc);
    dynamic_array<float> xy(kMemTempAlloc);
    if (vertexData.HasChannel(kMeshChannelNormal))
    {
        mesh.CopyChannelToFloats(kMeshChannelNormal, floats.data(), 3);
        for (uint32_t i = 0; i < v; ++i)
        {
            xy.push_back(floats[3 * i]);
            xy.push_back(floats[3 * i + 1]);
            signs.push_back(floats[3 * i + 2] > 0.0f ? 1u : 0u);
        }
        m_Normals.PackFloats(xy.data(), 2, 2 * sizeof(float), v, bits.normals, false);
        m_NormalSigns.PackInts(signs.data(), signs.size());
    }
    if (vertexData.HasChannel(kMeshChannelTangent))
    {
        xy.clear();
        signs.clear();
        mesh.CopyChannelToFloats(kMeshChannelTangent, floats.data(), 4);
        for (uint32_t i = 0; i < v; ++i)
        {
            xy.push_back(floats[4 * i]);
            xy.push_back(floats[4 * i + 1]);
            signs.push_back(floats[4 * i + 2] > 0.0f ? 1u : 0u);
            signs.push_back(floats[4 * i + 3] > 0.0f ? 1u : 0u);
        }
        m_Tangents.PackFloats(xy.data(), 2, 2 * sizeof(float), v, bits.normals, false);
        m_TangentSigns.PackInts(signs.data(), signs.size());
    }
    if (vertexData.HasChannel(kMeshChannelColor))
    {
        mesh.CopyChannelToFloats(kMeshChannelColor, floats.data(), 4);
        m_FloatColors.PackFloats(floats.data(), 4, 4 * sizeof(float), v, bits.colors, false);
    }

    size_t skinCount = 0;
    const BoneWeights4* skin = mesh.GetBoneWeights(skinCount);
    if (skin == nullptr)
        return;
    dynamic_array<uint32_t> weights(kMemTempAlloc);
    dynamic_array<uint32_t> bones(kMemTempAlloc);
    for (size_t i = 0; i < skinCount; ++i)
    {
        const BoneWeights4& record = skin[i];
        int last = 3;
        while (last >= 0 && record.weight[last] == 0.0f)
            --last;
        if (last < 0)
        {
            // No weight at all has no form of its own: the whole weight goes to the first bone.
            weights.push_back(kSkinWeightTotal);
            bones.push_back(uint32_t(record.boneIndex[0]));
            continue;
        }
        uint32_t total = 0;
        for (int l = 0; l < 3 && l <= last && total < kSkinWeightTotal; ++l)
        {
            const uint32_t q = uint32_t(std::max(record.weight[l], 0.0f) * float(kSkinWeightTotal));
            weights.push_back(q);
            bones.push_back(uint32_t(record.boneIndex[l]));
            total += q;
        }
        if (total < kSkinWeightTotal && last == 3)
            bones.push_back(uint32_t(record.boneIndex[3]));
        else if (total < kSkinWeightTotal)
            weights.back() += kSkinWeightTotal - total;
    }
    m_Weights.PackInts(weights.data(), weights.size());
    m_BoneIndices.PackInts(bones.data(), bones.size());
}

bool CompressedMesh::Decompress(Mesh& mesh) const
{
    if (!IsValid())
    {
        ErrorStringObject("Corrupt compressed mesh", mesh.GetInstanceID());
        return false;
    }
    const uint32_t v = m_Vertices.m_NumItems / 3;
    mesh.UnshareMeshData();
    SharedMeshGeometry& shared = mesh.GetSharedMeshData();

    if (shared.m_IndexFormat == kMeshIndexFormat16 || shared.m_IndexFormat == kMeshIndexFormat32)
    {
        shared.m_IndexBuffer.resize_initialized(size_t(m_Triangles.m_NumItems) * shared.GetIndexElementSize(), 0);
        if (shared.m_IndexFormat == kMeshIndexFormat16)
            m_Triangles.UnpackInts(reinterpret_cast<uint16_t*>(shared.m_IndexBuffer.data()), m_Triangles.m_NumItems);
        else
            m_Triangles.UnpackInts(reinterpret_cast<uint32_t*>(shared.m_IndexBuffer.data()), m_Triangles.m_NumItems);
    }
    else
        ErrorString(FormatString("Unknown mesh index format %i\n", shared.m_IndexFormat).c_str());

    VertexChannelFormats formats = kDefaultVertexChannelFormats;
    uint32_t mask = 0;
    if (m_Vertices.m_NumItems != 0)
        mask |= 1u << kMeshChannelPosition;
    if (m_Normals.m_NumItems != 0)
        mask |= 1u << kMeshChannelNormal;
    uint32_t uvInfo = m_UVInfo;
    if (uvInfo == 0 && m_UV.m_NumItems != 0)
        uvInfo = m_UV.m_NumItems == 4 * v ? 0x55u : 0x5u;
    for (int k = 0; k < kUVChannelCount; ++k)
    {
        if (!UVChannelPresent(uvInfo, k))
            continue;
        mask |= 1u << (kMeshChannelUV0 + k);
        formats[kMeshChannelUV0 + k] = {kVertexFmtFloat32, uint8_t(UVChannelDimension(uvInfo, k))};
    }
    if (m_Tangents.m_NumItems != 0)
        mask |= 1u << kMeshChannelTangent;
    const bool floatColors = m_FloatColors.m_Start < 0.0f || m_FloatColors.m_Start + m_FloatColors.m_Range > 1.0f;
    if (m_FloatColors.m_NumItems != 0)
    {
        mask |= 1u << kMeshChannelColor;
        formats[kMeshChannelColor] = floatColors ? VertexChannelFormat{kVertexFmtFloat32, 4} : VertexChannelFormat{kVertexFmtColor8, 4};
    }
    mesh.ResizeVerticesWithFormats(v, mask, mask, formats);

    uint32_t stride = 0;
    if (float* positions = ChannelFloats(mesh, kMeshChannelPosition, stride))
        m_Vertices.UnpackFloats(positions, 3, stride, 0, v);

    uint32_t uvStart = 0;
    for (int k = 0; k < kUVChannelCount; ++k)
    {
        if (!UVChannelPresent(uvInfo, k))
            continue;
        const uint32_t d = UVChannelDimension(uvInfo, k);
        if (float* uv = ChannelFloats(mesh, ShaderChannel(kMeshChannelUV0 + k), stride))
            m_UV.UnpackFloats(uv, d, stride, uvStart, v);
        uvStart += v * d;
    }

    dynamic_array<float> xy(kMemTempAlloc);
    float* normals = ChannelFloats(mesh, kMeshChannelNormal, stride);
    if (normals != nullptr && v >= 1)
    {
        const uint32_t normalStride = stride;
        xy.resize_uninitialized(size_t(v) * 2);
        m_Normals.UnpackFloats(xy.data(), 2, 2 * sizeof(float), 0, v);
        const dynamic_array<uint32_t> signs = UnpackAll(m_NormalSigns);
        for (uint32_t i = 0; i < v; ++i)
        {
            float* n = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(normals) + size_t(i) * normalStride);
            ExpandUnitVector(xy[2 * i], xy[2 * i + 1], signs[i] != 0, n);
        }
    }

    float* tangents = ChannelFloats(mesh, kMeshChannelTangent, stride);
    if (tangents != nullptr && v >= 1)
    {
        const uint32_t tangentStride = stride;
        xy.resize_uninitialized(size_t(v) * 2);
        m_Tangents.UnpackFloats(xy.data(), 2, 2 * sizeof(float), 0, v);
        const dynamic_array<uint32_t> signs = UnpackAll(m_TangentSigns);
        for (uint32_t i = 0; i < v; ++i)
        {
            float* t = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(tangents) + size_t(i) * tangentStride);
            ExpandUnitVector(xy[2 * i], xy[2 * i + 1], signs[2 * i] != 0, t);
            t[3] = signs[2 * i + 1] != 0 ? 1.0f : -1.0f;
        }
    }

    uint8_t* colors = shared.m_VertexData.GetChannelData(kMeshChannelColor, 0, stride);
    if (colors != nullptr)
    {
        dynamic_array<float> rgba(kMemTempAlloc);
        rgba.resize_uninitialized(size_t(v) * 4);
        m_FloatColors.UnpackFloats(rgba.data(), 4, 4 * sizeof(float), 0, v);
        for (uint32_t i = 0; i < v; ++i, colors += stride)
        {
            if (floatColors)
            {
                std::memcpy(colors, &rgba[4 * i], 4 * sizeof(float));
                continue;
            }
            for (int c = 0; c < 4; ++c)
                colors[c] = FloatToUNorm8(rgba[4 * i + c]);
        }
    }

    if (m_Weights.m_NumItems != 0)
    {
        const dynamic_array<uint32_t> weights = UnpackAll(m_Weights);
        const dynamic_array<uint32_t> bones = UnpackAll(m_BoneIndices);
        dynamic_array<BoneWeights4> skin(kMemTempAlloc);
        skin.resize_initialized(v, BoneWeights4{});
        WalkSkinWeights(weights.data(), weights.size(), bones.data(), bones.size(), v, skin.data());
        mesh.AssignBoneWeights(skin.data(), skin.size());
    }
    mesh.MarkChannelsChanged(mask, true);
    return true;
}
