#include "engine/render/skinning/CPUSkinning.h"
#include <cstring>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/kernels/SkinningKernels.h"
#include "engine/core/memory/Memory.h"
#include "engine/render/skinning/BlendShapes.h"
#include "engine/render/skinning/SkinDeformInfo.h"

namespace
{
// Sums weight × matrix over a vertex's influences (weights as stored, not renormalised).
struct BlendMatrix
{
    float m[16];

    void Set(const Matrix4x4f& bone)
    {
        std::memcpy(m, bone.m_Data, sizeof(m));
    }
    void Add(const Matrix4x4f& bone, float weight)
    {
        for (int i = 0; i < 16; ++i)
            m[i] += bone.m_Data[i] * weight;
    }
};

template<int Bones>
void InfluenceMatrix(const Matrix4x4f* bones, const void* influences, int vertex, BlendMatrix& out)
{
    if constexpr (Bones == 1)
        out.Set(bones[static_cast<const int32_t*>(influences)[vertex]]);
    else
    {
        const float* weights = reinterpret_cast<const float*>(static_cast<const uint8_t*>(influences) + size_t(vertex) * Bones * 8);
        const int32_t* indices = reinterpret_cast<const int32_t*>(weights + Bones);
        std::memset(out.m, 0, sizeof(out.m));
        for (int k = 0; k < Bones; ++k)
            out.Add(bones[indices[k]], weights[k]);
    }
}

// Components of the vertex layout: 3 (position), 6 (+ normal), 10 (+ tangent).
template<int Bones, int Floats>
void SkinOneVertex(const Matrix4x4f* bones, const void* influences, int vertex, const float* in, float* out)
{
    BlendMatrix b;
    InfluenceMatrix<Bones>(bones, influences, vertex, b);
    const float* m = b.m;
    for (int r = 0; r < 3; ++r)
        out[r] = m[12 + r] + m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2];
    if constexpr (Floats >= 6)
        for (int r = 0; r < 3; ++r)
            out[3 + r] = m[r] * in[3] + m[4 + r] * in[4] + m[8 + r] * in[5];
    if constexpr (Floats >= 10)
    {
        for (int r = 0; r < 3; ++r)
            out[6 + r] = m[r] * in[6] + m[4 + r] * in[7] + m[8 + r] * in[8];
        out[9] = in[9];
    }
}

template<int Bones, int Floats>
void SkinGeneric(const SkinDeformInfo& info, const void* source)
{
    const int count = info.vertexCount;
    if (count < 1)
        return;
    const size_t stride = size_t(info.vertexStride);
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint8_t* out = static_cast<uint8_t*>(info.destination);
    // Fields behind the skinned ones travel unchanged.
    if (stride > Floats * sizeof(float) && out != in)
        std::memcpy(out, in, size_t(count) * stride);
    for (int v = 0; v < count - 1; ++v)
        SkinOneVertex<Bones, Floats>(info.matrices, info.influences, v, reinterpret_cast<const float*>(in + v * stride),
                                     reinterpret_cast<float*>(out + v * stride));
    // The last vertex goes through a local copy so nothing lands past the end of the buffer.
    float local[16] = {};
    float result[16] = {};
    const size_t bytes = stride < sizeof(local) ? stride : sizeof(local);
    std::memcpy(local, in + size_t(count - 1) * stride, bytes);
    std::memcpy(result, local, bytes);
    SkinOneVertex<Bones, Floats>(info.matrices, info.influences, count - 1, local, result);
    std::memcpy(out + size_t(count - 1) * stride, result, bytes);
}

template<int Floats>
bool SkinGenericByBones(const SkinDeformInfo& info, const void* source)
{
    switch (info.bonesPerVertex)
    {
        case 1: SkinGeneric<1, Floats>(info, source); return true;
        case 2: SkinGeneric<2, Floats>(info, source); return true;
        case 4: SkinGeneric<4, Floats>(info, source); return true;
        default: return false;
    }
}

// The core's vector kernels; false when they decline the layout.
bool SkinFast(const SkinDeformInfo& info, const void* source)
{
    const bool normals = info.skinNormals != 0, tangents = info.skinTangents != 0;
    if (tangents && !normals)
        return false;
    const size_t floats = tangents ? 10 : (normals ? 6 : 3);
    if (size_t(info.vertexStride) != floats * sizeof(float))
        return false;
    if (info.vertexCount < 1)
        return true;
    const uint8_t* begin = static_cast<const uint8_t*>(source);
    const uint8_t* end = begin + size_t(info.vertexCount) * size_t(info.vertexStride);
    const Matrix4x4f* bones = info.matrices;
    void* out = info.destination;
    switch (info.bonesPerVertex)
    {
        case 1:
        {
            const int32_t* indices = static_cast<const int32_t*>(info.influences);
            if (tangents) SkinVertices1BoneNormalsTangents(bones, begin, end, indices, out);
            else if (normals) SkinVertices1BoneNormals(bones, begin, end, indices, out);
            else SkinVertices1Bone(bones, begin, end, indices, out);
            return true;
        }
        case 2:
        {
            const BoneWeights2* weights = static_cast<const BoneWeights2*>(info.influences);
            if (tangents) SkinVertices2BonesNormalsTangents(bones, begin, end, weights, out);
            else if (normals) SkinVertices2BonesNormals(bones, begin, end, weights, out);
            else SkinVertices2Bones(bones, begin, end, weights, out);
            return true;
        }
        case 4:
        {
            const BoneWeights4* weights = static_cast<const BoneWeights4*>(info.influences);
            if (tangents) SkinVertices4BonesNormalsTangents(bones, begin, end, weights, out);
            else if (normals) SkinVertices4BonesNormals(bones, begin, end, weights, out);
            else SkinVertices4Bones(bones, begin, end, weights, out);
            return true;
        }
        default:
            return true; // nothing to skin with
    }
}
}

bool DeformSkinnedMeshGeneric(const SkinDeformInfo& info, const void* source)
{
    if (info.skinTangents)
        return SkinGenericByBones<10>(info, source);
    if (info.skinNormals)
        return SkinGenericByBones<6>(info, source);
    return SkinGenericByBones<3>(info, source);
}

void DeformSkinnedMesh(SkinDeformInfo& info)
{
    SyncFence(info.fence);
    if (info.destination == nullptr)
        return;
    const size_t bytes = size_t(info.vertexCount > 0 ? info.vertexCount : 0) * size_t(info.vertexStride);

    if (info.blendShapeCount == 0 && info.boneCount == 0)
    {
        std::memcpy(info.destination, info.source, bytes);
        if (info.matrices != nullptr)
        {
            // Rotation and scale of the first matrix only: no translation.
            const Matrix4x4f& m = info.matrices[0];
            for (int v = 0; v < info.vertexCount; ++v)
            {
                float position[3];
                std::memcpy(position, static_cast<const uint8_t*>(info.source) + size_t(v) * info.vertexStride, sizeof(position));
                const Vector3f moved = m.MultiplyVector3(Vector3f(position[0], position[1], position[2]));
                std::memcpy(static_cast<uint8_t*>(info.destination) + size_t(v) * info.vertexStride, &moved, sizeof(position));
            }
        }
        return;
    }

    const void* skinSource = info.source;
    void* blended = nullptr;
    if (info.blendShapeCount > 0 && info.blendShapes != nullptr)
    {
        blended = REDER_MALLOC(kMemTempJobAlloc, bytes > 0 ? bytes : 1);
        BlendShapes::AddFrameDeltasToVertexBuffer(info, blended);
        if (info.boneCount > 0)
            skinSource = blended;
        else
            std::memcpy(info.destination, blended, bytes);
    }
    else if (info.boneCount == 0)
        std::memcpy(info.destination, info.source, bytes);

    if (info.boneCount > 0 && !SkinFast(info, skinSource))
        DeformSkinnedMeshGeneric(info, skinSource);

    if (blended != nullptr)
        REDER_FREE(kMemTempJobAlloc, blended);
}

void SkinDeformJob(SkinDeformInfo* info)
{
    if (info->output.vertexWrite != nullptr)
        info->destination = info->output.vertexWrite;
    DeformSkinnedMesh(*info);
    if (info->owned)
        SkinDeformInfo::Release(info);
}
