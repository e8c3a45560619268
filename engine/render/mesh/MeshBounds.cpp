// A mesh's local box, its sub-mesh boxes, recalculated normals and the per-bone boxes skinned
// renderers bound a mesh with without skinning it.
#include <cmath>
#include <limits>
#include "engine/core/logging/LogAssert.h"
#include "engine/render/mesh/Mesh.h"

namespace
{
constexpr float kBoundsInfinity = std::numeric_limits<float>::infinity();

// A NaN component sticks, so that a broken vertex shows in the box (the upload refuses such boxes).
void Extend(Vector3f& min, Vector3f& max, const Vector3f& p)
{
    for (int k = 0; k < 3; ++k)
    {
        if (p[k] < min[k] || std::isnan(p[k]))
            min[k] = p[k];
        if (p[k] > max[k] || std::isnan(p[k]))
            max[k] = p[k];
    }
}

AABB BoxFromMinMax(const Vector3f& min, const Vector3f& max)
{
    return AABB((min + max) * 0.5f, (max - min) * 0.5f);
}

Vector3f TransformPoint(const Matrix4x4f& m, const Vector3f& p)
{
    return Vector3f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3),
                    m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3),
                    m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3));
}
} // namespace

void Mesh::ExtendBoundsByPositions(Vector3f& min, Vector3f& max) const
{
    StrideIterator<Vector3f> positions = ChannelBegin<Vector3f>(kMeshChannelPosition, kVertexFmtFloat32, 3);
    if (positions.IsEmpty())
        return;
    const uint32_t count = GetVertexCount();
    for (uint32_t v = 0; v < count; ++v)
        Extend(min, max, positions[v]);
    for (const BlendShapeVertex& shape : m_Shapes.vertices)
        if (shape.index < count)
            Extend(min, max, positions[shape.index] + shape.vertex);
}

void Mesh::RecalculateBounds()
{
    UnshareMeshData();
    Vector3f min(kBoundsInfinity, kBoundsInfinity, kBoundsInfinity), max(-kBoundsInfinity, -kBoundsInfinity, -kBoundsInfinity);
    if (GetVertexCount() != 0)
    {
        ExtendBoundsByPositions(min, max);
        // Positions in another format (or misaligned) contribute nothing: the zero box, not +/-infinity.
        m_LocalAABB = min.x > max.x ? AABB() : BoxFromMinMax(min, max);
    }
    else
        m_LocalAABB = AABB();
    for (int s = 0; s < GetSubMeshCount(); ++s)
        RecalculateSubMeshBounds(s);
}

void Mesh::RecalculateSubMeshBounds(int subMesh)
{
    SubMesh& sub = m_SharedData->m_SubMeshes[size_t(subMesh)];
    const uint32_t size = m_SharedData->GetIndexElementSize();
    StrideIterator<Vector3f> positions = ChannelBegin<Vector3f>(kMeshChannelPosition, kVertexFmtFloat32, 3);
    if (sub.indexCount == 0 || positions.IsEmpty() || uint64_t(sub.firstByte) + uint64_t(sub.indexCount) * size > m_SharedData->m_IndexBuffer.size())
    {
        sub.localAABB = AABB();
        return;
    }
    Vector3f min(kBoundsInfinity, kBoundsInfinity, kBoundsInfinity), max(-kBoundsInfinity, -kBoundsInfinity, -kBoundsInfinity);
    const uint64_t vertexCount = GetVertexCount();
    for (uint32_t i = 0; i < sub.indexCount; ++i)
    {
        const uint64_t v = uint64_t(m_SharedData->GetIndexAt(sub.firstByte + i * size)) + sub.baseVertex;
        if (v < vertexCount)
            Extend(min, max, positions[size_t(v)]);
    }
    sub.localAABB = min.x <= max.x ? BoxFromMinMax(min, max) : AABB();
}

void Mesh::RecalculateBoundsAndNotify()
{
    RecalculateBounds();
    NotifyBoundsChanged();
}

void Mesh::RecalculateSubMeshBoundsAndNotify(int subMesh)
{
    UnshareMeshData();
    RecalculateSubMeshBounds(subMesh);
    NotifyBoundsChanged();
}

void Mesh::RecalculateNormals()
{
    UnshareMeshData();
    const uint32_t count = GetVertexCount();
    if (count != 0)
    {
        AddChannels((1u << kMeshChannelPosition) | (1u << kMeshChannelNormal));
        dynamic_array<uint32_t> triangles(kMemTempAlloc);
        GetTriangles(-1, true, triangles);
        StrideIterator<Vector3f> positions = ChannelBegin<Vector3f>(kMeshChannelPosition, kVertexFmtFloat32, 3);
        StrideIterator<Vector3f> normals = ChannelBegin<Vector3f>(kMeshChannelNormal, kVertexFmtFloat32, 3);
        if (!positions.IsEmpty() && !normals.IsEmpty())
        {
            for (uint32_t v = 0; v < count; ++v)
                normals[v] = Vector3f(0.0f, 0.0f, 0.0f);
            for (size_t t = 0; t + 2 < triangles.size(); t += 3)
            {
                const uint32_t i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
                if (i0 >= count || i1 >= count || i2 >= count)
                    continue;
                // Unnormalised: larger triangles weigh more.
                const Vector3f face = Cross(positions[i1] - positions[i0], positions[i2] - positions[i0]);
                normals[i0] += face;
                normals[i1] += face;
                normals[i2] += face;
            }
            for (uint32_t v = 0; v < count; ++v)
            {
                const float length = Magnitude(normals[v]);
                if (length > 0.0f)
                    normals[v] /= length;
            }
        }
    }
    m_StateBits |= kVerticesChanged;
    NotifyObjectUsers(kOnDidModifyMesh);
}

bool Mesh::BoneIndicesFitBoneCount(int boneCount)
{
    if (m_MaxBoneIndex == -2)
        return false;
    if (m_MaxBoneIndex == -1)
    {
        m_MaxBoneIndex = -2;
        size_t count = 0;
        const BoneWeights4* weights = GetBoneWeights(count);
        int32_t highest = 0;
        for (size_t v = 0; v < count; ++v)
            for (int k = 0; k < 4; ++k)
            {
                if (weights[v].boneIndex[k] < 0)
                    return false;
                highest = std::max(highest, weights[v].boneIndex[k]);
            }
        m_MaxBoneIndex = highest;
    }
    return m_MaxBoneIndex < boneCount;
}

const dynamic_array<MinMaxBox>& Mesh::GetCachedBoneBounds()
{
    const size_t boneCount = m_SharedData->m_BindPoses.size();
    if (m_CachedBoneBounds.size() == boneCount)
        return m_CachedBoneBounds;
    if (!BoneIndicesFitBoneCount(int(boneCount)))
    {
        ErrorStringObject("Bone index is not within the number of bones.", GetInstanceID());
        m_CachedBoneBounds.clear_and_free();
        return m_CachedBoneBounds;
    }
    const MinMaxBox empty{Vector3f(kBoundsInfinity, kBoundsInfinity, kBoundsInfinity), Vector3f(-kBoundsInfinity, -kBoundsInfinity, -kBoundsInfinity)};
    m_CachedBoneBounds.resize_initialized(boneCount, empty);
    size_t count = 0;
    const BoneWeights4* weights = GetBoneWeights(count);
    StrideIterator<Vector3f> positions = ChannelBegin<Vector3f>(kMeshChannelPosition, kVertexFmtFloat32, 3);
    if (weights == nullptr || positions.IsEmpty())
        return m_CachedBoneBounds;

    // Each vertex's reach over every blend shape at full weight.
    dynamic_array<Vector3f> lows(kMemTempAlloc), highs(kMemTempAlloc);
    const bool shaped = !m_Shapes.vertices.empty();
    if (shaped)
    {
        lows.resize_uninitialized(count);
        for (size_t v = 0; v < count; ++v)
            lows[v] = positions[v];
        highs.assign(lows.begin(), lows.end());
        for (const BlendShapeVertex& shape : m_Shapes.vertices)
            if (shape.index < count)
                Extend(lows[shape.index], highs[shape.index], positions[shape.index] + shape.vertex);
    }
    const dynamic_array<Matrix4x4f>& poses = m_SharedData->m_BindPoses;
    for (size_t v = 0; v < count; ++v)
    {
        const Vector3f& low = shaped ? lows[v] : positions[v];
        const Vector3f& high = shaped ? highs[v] : positions[v];
        for (int k = 0; k < 4; ++k)
        {
            if (!(weights[v].weight[k] > 0.0f))
                continue;
            const size_t bone = size_t(weights[v].boneIndex[k]);
            MinMaxBox& box = m_CachedBoneBounds[bone];
            Extend(box.min, box.max, TransformPoint(poses[bone], low));
            Extend(box.min, box.max, TransformPoint(poses[bone], high));
        }
    }
    return m_CachedBoneBounds;
}
