// The geometry record a mesh shares with its copies: its vertex data and the skin weights derived
// from it. Only what the renderers need of it lives here until meshes land.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/render/mesh/VertexData.h"

struct BoneWeights4
{
    float weight[4];
    int32_t boneIndex[4];
};

struct BoneWeights2
{
    float weight[2];
    int32_t boneIndex[2];
};

class SharedMeshData
{
public:
    SharedMeshData() = default;
    SharedMeshData(const SharedMeshData&) = delete;
    SharedMeshData& operator=(const SharedMeshData&) = delete;

    VertexData& GetVertexData() { return m_VertexData; }
    const VertexData& GetVertexData() const { return m_VertexData; }

    bool HasBoneIndices() const { return m_VertexData.HasChannel(kShaderChannelBlendIndices); }
    // BoneWeights4, BoneWeights2 or int32 per vertex for 4, 2 or 1 bones; null otherwise, without bone
    // indices or without a data block.
    const void* GetSkinWeights(int bonesPerVertex);
    void ClearSkinCache();

private:
    const BoneWeights4* GetFourBoneWeights();

    VertexData m_VertexData;
    dynamic_array<BoneWeights4> m_SkinWeights4 = dynamic_array<BoneWeights4>(kMemVertexData);
    dynamic_array<BoneWeights2> m_SkinWeights2 = dynamic_array<BoneWeights2>(kMemVertexData);
    dynamic_array<int32_t> m_SkinWeights1 = dynamic_array<int32_t>(kMemVertexData);
};
