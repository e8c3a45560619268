// The index buffer per sub-mesh: getters and setters, the sub-mesh list, the conversion of strips
// and quads to triangle lists and what one draw of a sub-mesh reads.
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/render/mesh/Mesh.h"

namespace
{
// The sub-mesh's indices as stored, or null when its range does not lie inside the buffer.
bool ReadSubMeshIndices(const SharedMeshGeometry& shared, const SubMesh& sub, dynamic_array<uint32_t>& out)
{
    const uint32_t size = shared.GetIndexElementSize();
    if (uint64_t(sub.firstByte) + uint64_t(sub.indexCount) * size > shared.m_IndexBuffer.size())
        return false;
    out.resize_uninitialized(sub.indexCount);
    for (uint32_t i = 0; i < sub.indexCount; ++i)
        out[i] = shared.GetIndexAt(sub.firstByte + i * size);
    return true;
}

bool IsDegenerate(uint32_t a, uint32_t b, uint32_t c)
{
    return a == b || b == c || a == c;
}
} // namespace

size_t CountStripTriangles(const uint32_t* strip, size_t count)
{
    size_t triangles = 0;
    for (size_t j = 0; j + 2 < count; ++j)
        if (!IsDegenerate(strip[j], strip[j + 1], strip[j + 2]))
            ++triangles;
    return triangles;
}

void AppendStripAsTriangles(const uint32_t* strip, size_t count, dynamic_array<uint32_t>& out)
{
    out.reserve(out.size() + 3 * CountStripTriangles(strip, count));
    for (size_t j = 0; j + 2 < count; ++j)
    {
        const uint32_t a = strip[j], b = strip[j + 1], c = strip[j + 2];
        if (IsDegenerate(a, b, c))
            continue;
        if ((j & 1) == 0)
        {
            out.push_back(a);
            out.push_back(b);
        }
        else
        {
            out.push_back(b);
            out.push_back(a);
        }
        out.push_back(c);
    }
}

void AppendQuadsAsTriangles(const uint32_t* quads, size_t count, dynamic_array<uint32_t>& out)
{
    out.reserve(out.size() + (count / 4) * 6);
    for (size_t q = 0; q + 3 < count; q += 4)
    {
        const uint32_t a = quads[q], b = quads[q + 1], c = quads[q + 2], d = quads[q + 3];
        const uint32_t six[6] = {a, b, c, a, c, d};
        for (uint32_t v : six)
            out.push_back(v);
    }
}

void Mesh::GetTriangles(int subMesh, bool applyBaseVertex, dynamic_array<uint32_t>& out) const
{
    out.clear();
    const SharedMeshGeometry& shared = *m_SharedData;
    if (subMesh < -1 || subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting triangles. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    const int first = subMesh < 0 ? 0 : subMesh;
    const int last = subMesh < 0 ? GetSubMeshCount() : subMesh + 1;
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    for (int s = first; s < last; ++s)
    {
        const SubMesh& sub = shared.m_SubMeshes[size_t(s)];
        if (sub.topology != kPrimitiveTriangles && sub.topology != kPrimitiveTriangleStrip && sub.topology != kPrimitiveQuads)
        {
            ErrorStringObject("Failed getting triangles. Submesh topology is lines or points.", GetInstanceID());
            continue;
        }
        if (!ReadSubMeshIndices(shared, sub, indices))
            continue;
        const size_t start = out.size();
        if (sub.topology == kPrimitiveTriangles)
            out.insert(out.end(), indices.begin(), indices.end());
        else if (sub.topology == kPrimitiveQuads)
            AppendQuadsAsTriangles(indices.data(), indices.size(), out);
        else
            AppendStripAsTriangles(indices.data(), indices.size(), out);
        if (subMesh < 0 || applyBaseVertex)
            for (size_t i = start; i < out.size(); ++i)
                out[i] += sub.baseVertex;
    }
}

void Mesh::GetIndices(int subMesh, bool applyBaseVertex, dynamic_array<uint32_t>& out) const
{
    out.clear();
    if (subMesh < 0 || subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting indices. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    const SubMesh& sub = m_SharedData->m_SubMeshes[size_t(subMesh)];
    if (!ReadSubMeshIndices(*m_SharedData, sub, out))
        out.clear();
    if (applyBaseVertex)
        for (uint32_t& index : out)
            index += sub.baseVertex;
}

bool Mesh::SetIndices(int subMesh, int topology, const uint32_t* indices, size_t count, bool calculateBounds, uint32_t baseVertex)
{
    if (subMesh == -1)
    {
        SetSubMeshCount(1, true);
        subMesh = 0;
    }
    return SetSubMeshIndices(indices, count, subMesh, topology, calculateBounds, baseVertex);
}

bool Mesh::SetSubMeshIndices(const uint32_t* indices, size_t count, int subMesh, int topology, bool calculateBounds, uint32_t baseVertex)
{
    UnshareMeshData();
    SharedMeshGeometry& shared = *m_SharedData;
    if (indices == nullptr && count > 0)
    {
        ErrorStringObject("failed setting triangles. triangles is NULL", GetInstanceID());
        return false;
    }
    if (subMesh < 0 || subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed setting triangles. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ErrorStringObject("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.", GetInstanceID());
        return false;
    }
    // In 64 bits: a 32-bit sum of a large index and base vertex would wrap below the vertex count.
    const uint64_t vertexCount = GetVertexCount();
    for (size_t i = 0; i < count; ++i)
    {
        if (uint64_t(indices[i]) + baseVertex >= vertexCount)
        {
            ErrorStringObject(FormatString("Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: %d, VertexCount: %d",
                                           int(count), int(vertexCount))
                                  .c_str(),
                              GetInstanceID());
            return false;
        }
    }
    const uint32_t size = shared.GetIndexElementSize();
    if (uint64_t(count) * size > 0xFFFFFFFFull)
    {
        ErrorStringObject("Failed setting triangles. Too many indices.", GetInstanceID());
        return false;
    }

    SubMesh& sub = shared.m_SubMeshes[size_t(subMesh)];
    dynamic_array<uint8_t>& buffer = shared.m_IndexBuffer;
    // A range outside the buffer (corrupt or never filled) is taken as starting at the buffer's end.
    const size_t begin = std::min<size_t>(sub.firstByte, buffer.size());
    const size_t oldEnd = std::min<size_t>(begin + size_t(sub.indexCount) * size, buffer.size());
    const size_t newBytes = count * size;
    dynamic_array<uint8_t> rebuilt(buffer.get_memory_label());
    rebuilt.reserve(buffer.size() - (oldEnd - begin) + newBytes);
    rebuilt.insert(rebuilt.end(), buffer.begin(), buffer.begin() + begin);
    rebuilt.resize_initialized(begin + newBytes, 0);
    for (size_t i = 0; i < count; ++i)
    {
        if (size == 4)
            std::memcpy(rebuilt.data() + begin + i * 4, &indices[i], 4);
        else
        {
            const uint16_t low = uint16_t(indices[i]);
            std::memcpy(rebuilt.data() + begin + i * 2, &low, 2);
        }
    }
    rebuilt.insert(rebuilt.end(), buffer.begin() + oldEnd, buffer.end());
    buffer.swap(rebuilt);

    sub.firstByte = uint32_t(begin);
    sub.indexCount = uint32_t(count);
    sub.topology = topology;
    for (size_t s = size_t(subMesh) + 1; s < shared.m_SubMeshes.size(); ++s)
    {
        const SubMesh& previous = shared.m_SubMeshes[s - 1];
        shared.m_SubMeshes[s].firstByte = previous.firstByte + size * previous.indexCount;
    }
    sub.baseVertex = baseVertex;
    UpdateSubMeshVertexRange(subMesh);
    if (calculateBounds)
        RecalculateSubMeshBoundsAndNotify(subMesh);
    m_CollisionMeshes.MarkDirty();
    m_StateBits |= kIndicesChanged;
    m_CachedBoneBounds.clear();
    NotifyObjectUsers(kOnDidModifyMesh);
    return true;
}

void Mesh::UpdateSubMeshVertexRange(int subMesh)
{
    UnshareMeshData();
    SubMesh& sub = m_SharedData->m_SubMeshes[size_t(subMesh)];
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    if (sub.indexCount == 0 || !ReadSubMeshIndices(*m_SharedData, sub, indices) || indices.empty())
    {
        sub.baseVertex = 0;
        sub.firstVertex = 0;
        sub.vertexCount = 0;
        return;
    }
    uint32_t lowest = indices[0], highest = indices[0];
    for (uint32_t index : indices)
    {
        lowest = std::min(lowest, index);
        highest = std::max(highest, index);
    }
    sub.firstVertex = lowest;
    sub.vertexCount = highest - lowest + 1;
}

void Mesh::SetSubMeshCount(size_t count, bool recalculateBounds)
{
    UnshareMeshData();
    SharedMeshGeometry& shared = *m_SharedData;
    const size_t current = shared.m_SubMeshes.size();
    if (count == 0)
    {
        shared.m_IndexBuffer.clear_and_free();
        shared.m_SubMeshes.clear_and_free();
    }
    else if (count < current)
    {
        shared.m_IndexBuffer.resize_initialized(std::min<size_t>(shared.m_SubMeshes[count].firstByte, shared.m_IndexBuffer.size()));
        shared.m_SubMeshes.resize_initialized(count);
    }
    else if (count > current)
    {
        SubMesh added;
        added.firstByte = uint32_t(shared.m_IndexBuffer.size());
        shared.m_SubMeshes.resize_initialized(count, added);
        if (recalculateBounds)
            RecalculateBoundsAndNotify();
    }
}

bool Mesh::SetSubMeshCountChecked(int count)
{
    if (count < 0)
    {
        ErrorString("subMeshCount can't be set to negative value");
        return false;
    }
    SetSubMeshCount(size_t(count), true);
    return true;
}

void Mesh::ResizeIndexBuffer(size_t indexCount)
{
    const size_t bytes = indexCount * m_SharedData->GetIndexElementSize();
    if (bytes == m_SharedData->m_IndexBuffer.size())
        return;
    UnshareMeshData();
    m_SharedData->m_IndexBuffer.resize_initialized(bytes, 0);
}

const uint8_t* Mesh::GetSubMeshIndexData(int subMesh) const
{
    const SubMesh& sub = m_SharedData->m_SubMeshes[size_t(subMesh)];
    return sub.firstByte < m_SharedData->m_IndexBuffer.size() ? m_SharedData->m_IndexBuffer.data() + sub.firstByte : nullptr;
}

bool Mesh::IndicesFitVertexCount(uint32_t vertexCount) const
{
    const SharedMeshGeometry& shared = *m_SharedData;
    if (shared.m_IndexBuffer.empty())
        return true;
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    for (const SubMesh& sub : shared.m_SubMeshes)
    {
        if (!ReadSubMeshIndices(shared, sub, indices))
            continue;
        for (uint32_t index : indices)
            if (uint64_t(index) + sub.baseVertex >= vertexCount)
                return false;
    }
    return true;
}

void Mesh::SwapIndexByteOrder()
{
    UnshareMeshData();
    dynamic_array<uint8_t>& buffer = m_SharedData->m_IndexBuffer;
    const size_t size = m_SharedData->GetIndexElementSize();
    for (size_t i = 0; i + size <= buffer.size(); i += size)
        std::reverse(buffer.begin() + i, buffer.begin() + i + size);
}

void Mesh::BuildTriangleListCopies(dynamic_array<uint8_t>& buffer)
{
    SharedMeshGeometry& shared = *m_SharedData;
    const uint32_t size = shared.GetIndexElementSize();
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    for (SubMesh& sub : shared.m_SubMeshes)
    {
        sub.triangleListFirstByte = 0;
        sub.triangleListIndexCount = 0;
        const bool quads = sub.topology == kPrimitiveQuads && sub.indexCount >= 4;
        const bool strip = sub.topology == kPrimitiveTriangleStrip && sub.indexCount >= 3;
        if ((!quads && !strip) || !ReadSubMeshIndices(shared, sub, indices))
            continue;
        triangles.clear();
        if (quads)
            AppendQuadsAsTriangles(indices.data(), indices.size(), triangles);
        else
            AppendStripAsTriangles(indices.data(), indices.size(), triangles);
        sub.triangleListFirstByte = uint32_t(buffer.size());
        sub.triangleListIndexCount = uint32_t(triangles.size());
        buffer.resize_initialized(buffer.size() + triangles.size() * size, 0);
        uint8_t* out = buffer.data() + sub.triangleListFirstByte;
        for (size_t i = 0; i < triangles.size(); ++i)
        {
            if (size == 4)
                std::memcpy(out + i * 4, &triangles[i], 4);
            else
            {
                const uint16_t low = uint16_t(triangles[i]);
                std::memcpy(out + i * 2, &low, 2);
            }
        }
    }
}

MeshDrawRange Mesh::GetSubMeshDrawRange(int subMesh, bool stripsAsTriangles) const
{
    return ::GetSubMeshDrawRange(*m_SharedData, subMesh, stripsAsTriangles);
}

MeshDrawRange GetSubMeshDrawRange(const SharedMeshGeometry& shared, int subMesh, bool stripsAsTriangles)
{
    const SubMesh& sub = shared.m_SubMeshes[size_t(subMesh)];
    MeshDrawRange range{sub.topology, sub.firstByte, sub.indexCount, sub.baseVertex, sub.firstVertex, sub.vertexCount};
    const bool useCopy = stripsAsTriangles ? sub.topology == kPrimitiveTriangleStrip : sub.topology == kPrimitiveQuads;
    if (useCopy)
    {
        range.topology = kPrimitiveTriangles;
        range.firstByte = sub.triangleListFirstByte;
        range.indexCount = sub.triangleListIndexCount;
    }
    return range;
}
