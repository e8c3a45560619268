#include "engine/render/skinning/MeshSkinning.h"
#include <cmath>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/math/AABB.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshBlendShape.h"
#include "engine/render/mesh/SharedMeshData.h"
#include "engine/render/skinning/BlendShapes.h"
#include "engine/render/skinning/SkinDeformInfo.h"
#include "engine/render/skinning/SkinningDispatch.h"

int CountActiveBlendShapes(const float* weights, size_t weightCount, const BlendShapeData* shapes)
{
    if (shapes == nullptr || shapes->channels.empty() || weightCount == 0)
        return 0;
    const size_t n = weightCount < shapes->channels.size() ? weightCount : shapes->channels.size();
    if (HasNegativeFrameWeight(*shapes))
        return int(n);
    for (size_t i = n; i > 0; --i)
        if (std::fabs(weights[i - 1]) > kActiveBlendShapeWeight)
            return int(i);
    return 0;
}

int BonesPerVertexFor(int quality, int qualityLevelBlendWeights, int blendIndicesDimension)
{
    const int wanted = quality == 0 ? qualityLevelBlendWeights : quality;
    return wanted < blendIndicesDimension ? wanted : blendIndicesDimension;
}

float GetBlendShapeWeightAt(const dynamic_array<float>& weights, int index, int channelCount)
{
    const int stored = int(weights.size()) < channelCount ? int(weights.size()) : channelCount;
    return index >= 0 && index < stored ? weights[size_t(index)] : 0.0f;
}

bool SetBlendShapeWeightAt(dynamic_array<float>& weights, int index, float value, int channelCount, InstanceID reportTo)
{
    if (index < 0 || index >= channelCount)
    {
        core::string message = FormatString("Array index (%d) is out of bounds (size=%d)", index, channelCount);
        ErrorStringObject(message.c_str(), reportTo);
        return false;
    }
    if (weights.size() < size_t(channelCount))
        weights.resize_initialized(size_t(channelCount), 0.0f);
    weights[size_t(index)] = value;
    return true;
}

bool CanUseGPUSkinning(int activeBlendShapes, int32_t gpuSkinningCaps, bool meshSkinnable)
{
    if (activeBlendShapes > 0)
        return (gpuSkinningCaps & kGPUSkinningBlendShapes) != 0;
    return meshSkinnable;
}

SkinDeformInfo* PrepareMeshSkinInfo(const MeshSkinInputs& inputs)
{
    SharedMeshGeometry* shared = inputs.shared;
    if (shared == nullptr || shared->m_SubMeshes.empty() || shared->m_VertexData.GetData() == nullptr)
        return nullptr;
    const int bones = int(shared->m_BindPoses.size());
    if (bones > 0 && !inputs.boneIndicesFit)
    {
        ErrorStringObject("Bone weights do not match bones.", inputs.reportTo);
        return nullptr;
    }
    const VertexData& vertices = shared->m_VertexData;
    const bool skinned = bones > 0 && shared->HasBoneIndices();
    const int blend = inputs.blendShapes != nullptr ? inputs.activeBlendShapes : 0;
    SkinDeformInfo* info = SkinDeformInfo::Create(skinned ? bones : 0, blend);
    info->vertexCount = int32_t(vertices.GetVertexCount());

    if (skinned)
    {
        info->bonesPerVertex = inputs.bonesPerVertex;
        info->influences = shared->GetSkinWeights(inputs.bonesPerVertex);
        if ((inputs.skinMatrices == nullptr && !inputs.matricesFilledLater) || info->influences == nullptr)
        {
            SkinDeformInfo::Release(info);
            return nullptr;
        }
        if (inputs.skinMatrices != nullptr)
            std::memcpy(static_cast<void*>(info->matrices), inputs.skinMatrices, sizeof(Matrix4x4f) * size_t(bones));
    }
    if (blend > 0)
    {
        std::memcpy(info->blendShapeWeights, inputs.blendShapeWeights, sizeof(float) * size_t(blend));
        info->blendShapes = inputs.blendShapes;
        info->blendWeightMin = inputs.blendWeightMin;
        info->blendWeightMax = inputs.blendWeightMax;
    }
    const StreamInfo& stream = vertices.GetStream(0);
    info->source = vertices.GetData() + stream.offset;
    info->vertexStride = int32_t(stream.stride);
    info->skinNormals = vertices.HasChannel(kMeshChannelNormal) ? 1 : 0;
    info->skinTangents = vertices.HasChannel(kMeshChannelTangent) ? 1 : 0;
    return info;
}

bool ComputeSkinnedBounds(const MinMaxBox* boneBoxes, size_t boxCount, const Matrix4x4f* boneMatrices, size_t matrixCount, AABB& out)
{
    if (boxCount < matrixCount)
        return false;
    bool any = false;
    Vector3f low, high;
    for (size_t i = 0; i < matrixCount; ++i)
    {
        const MinMaxBox& box = boneBoxes[i];
        if (!std::isfinite(box.min.x) || !std::isfinite(box.max.x))
            continue;
        const Matrix4x4f& m = boneMatrices[i];
        const Vector3f centre = m.MultiplyPoint3((box.min + box.max) * 0.5f);
        const Vector3f extent = (box.max - box.min) * 0.5f;
        Vector3f carried;
        for (int r = 0; r < 3; ++r)
            carried[r] = std::fabs(m.Get(r, 0)) * extent.x + std::fabs(m.Get(r, 1)) * extent.y + std::fabs(m.Get(r, 2)) * extent.z;
        const Vector3f boxLow = centre - carried, boxHigh = centre + carried;
        for (int a = 0; a < 3; ++a)
        {
            low[a] = any && low[a] < boxLow[a] ? low[a] : boxLow[a];
            high[a] = any && high[a] > boxHigh[a] ? high[a] : boxHigh[a];
        }
        any = true;
    }
    if (!any)
        return false;
    out.SetCenterAndExtent((low + high) * 0.5f, (high - low) * 0.5f);
    return true;
}
