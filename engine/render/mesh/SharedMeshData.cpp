#include "engine/render/mesh/SharedMeshData.h"
#include <cstring>

SharedMeshGeometry::SharedMeshGeometry(MemLabelId label)
    : SharedMeshData(label)
{
}

// Every array of the copy keeps the source array's memory label; members built before a failing
// copy are destroyed by the language.
SharedMeshGeometry::SharedMeshGeometry(MemLabelId label, const SharedMeshGeometry& source)
    : SharedMeshData(label), m_VertexData(source.m_VertexData.GetOwnerLabel(), source.m_VertexData, source.m_VertexData.GetChannelMask()),
      m_IndexBuffer(source.m_IndexBuffer), m_SubMeshes(source.m_SubMeshes), m_BindPoses(source.m_BindPoses), m_IndexFormat(source.m_IndexFormat),
      m_SkinWeights1(source.m_SkinWeights1), m_SkinWeights2(source.m_SkinWeights2), m_SkinWeights4(source.m_SkinWeights4)
{
}

uint32_t SharedMeshGeometry::GetIndexAt(uint32_t byteOffset) const
{
    if (m_IndexFormat == kMeshIndexFormat32)
    {
        uint32_t value;
        std::memcpy(&value, m_IndexBuffer.data() + byteOffset, 4);
        return value;
    }
    uint16_t value;
    std::memcpy(&value, m_IndexBuffer.data() + byteOffset, 2);
    return value;
}

const BoneWeights4* SharedMeshGeometry::GetFourBoneWeights()
{
    const VertexData& data = m_VertexData;
    const ChannelInfo& weights = data.GetChannel(kMeshChannelBoneWeights);
    const ChannelInfo& indices = data.GetChannel(kMeshChannelBoneIndices);
    const uint32_t skinMask = (1u << kMeshChannelBoneWeights) | (1u << kMeshChannelBoneIndices);
    // Weights and indices already stored as BoneWeights4 in a stream of their own are used in place.
    if (data.GetData() != nullptr && weights.format == kVertexFmtFloat32 && weights.GetComponents() == 4 && indices.format == kVertexFmtUInt32 &&
        indices.GetComponents() == 4 && weights.stream == indices.stream && data.GetStream(weights.stream).channelMask == skinMask &&
        weights.offset == 0 && indices.offset == 16)
        return reinterpret_cast<const BoneWeights4*>(data.GetData() + data.GetStream(weights.stream).offset);

    if (m_SkinWeights4.empty())
    {
        const uint32_t mask = data.GetChannelMask() & skinMask;
        VertexData skin;
        skin.SetLayout(data.GetVertexCount(), skinMask, 0, skin.GetChannelOrder(), kDefaultVertexChannelFormats);
        skin.AllocateData();
        VertexData::CopyChannels(data.GetVertexCount(), mask, data, skin);
        m_SkinWeights4.resize_initialized(data.GetVertexCount());
        if (skin.GetData() != nullptr)
            std::memcpy(m_SkinWeights4.data(), skin.GetData(), size_t(data.GetVertexCount()) * sizeof(BoneWeights4));
        if (!data.HasChannel(kMeshChannelBoneWeights))
            for (BoneWeights4& w : m_SkinWeights4)
                w.weight[0] = 1.0f;
    }
    return m_SkinWeights4.data();
}

const void* SharedMeshGeometry::GetSkinWeights(int bonesPerVertex)
{
    if (!HasBoneIndices() || m_VertexData.GetData() == nullptr)
        return nullptr;
    const uint32_t count = m_VertexData.GetVertexCount();
    if (bonesPerVertex == 2 && !m_SkinWeights2.empty())
        return m_SkinWeights2.data();
    if (bonesPerVertex == 1 && !m_SkinWeights1.empty())
        return m_SkinWeights1.data();
    if (bonesPerVertex != 1 && bonesPerVertex != 2 && bonesPerVertex != 4)
        return nullptr;
    const BoneWeights4* four = GetFourBoneWeights();
    if (bonesPerVertex == 4)
        return four;
    if (bonesPerVertex == 2)
    {
        m_SkinWeights2.resize_initialized(count);
        for (uint32_t v = 0; v < count; ++v)
        {
            const float sum = four[v].weight[0] + four[v].weight[1];
            BoneWeights2& out = m_SkinWeights2[v];
            // Two zero weights would divide to NaN; such a vertex follows its first bone.
            out.weight[0] = sum != 0.0f ? four[v].weight[0] / sum : 1.0f;
            out.weight[1] = sum != 0.0f ? four[v].weight[1] / sum : 0.0f;
            out.boneIndex[0] = four[v].boneIndex[0];
            out.boneIndex[1] = four[v].boneIndex[1];
        }
        return m_SkinWeights2.data();
    }
    m_SkinWeights1.resize_initialized(count);
    for (uint32_t v = 0; v < count; ++v)
        m_SkinWeights1[v] = four[v].boneIndex[0];
    return m_SkinWeights1.data();
}

void SharedMeshGeometry::ClearSkinCache()
{
    m_SkinWeights1.clear();
    m_SkinWeights2.clear();
    m_SkinWeights4.clear();
}
