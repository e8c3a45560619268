#include "engine/particles/ShapeMeshElements.h"
#include <algorithm>
#include <cstring>
#include <vector>
#include "engine/core/math/Vector3.h"

namespace
{
constexpr size_t kMaxLookupEntries = 50;

// The index values of one sub-mesh; none when its range lies outside the index data.
struct SubMeshIndices
{
    const uint8_t* data = nullptr;
    uint32_t count = 0;
    bool wide = false;
    uint32_t operator[](uint32_t k) const
    {
        if (wide)
        {
            uint32_t value;
            std::memcpy(&value, data + size_t(k) * 4, 4);
            return value;
        }
        uint16_t value;
        std::memcpy(&value, data + size_t(k) * 2, 2);
        return value;
    }
};

SubMeshIndices IndicesOf(const ShapeMeshGeometry& g, const ShapeSubMesh& sub)
{
    SubMeshIndices indices;
    indices.wide = g.indices32;
    const uint64_t size = g.indices32 ? 4 : 2;
    if (g.indices == nullptr || sub.firstByte >= g.indexBytes || sub.firstByte + uint64_t(sub.indexCount) * size > g.indexBytes)
        return indices;
    indices.data = g.indices + sub.firstByte;
    indices.count = sub.indexCount;
    return indices;
}

Vector3f Position(const ShapeMeshGeometry& g, uint32_t vertex)
{
    Vector3f p;
    std::memcpy(&p, g.positions.data + size_t(vertex) * g.positions.stride, sizeof(p));
    return p;
}

// The elements of one sub-mesh as corner triples (segments as a, b, b); false for an unknown
// topology.
bool CollectCorners(const ShapeMeshGeometry& g, const ShapeSubMesh& sub, std::vector<uint32_t>& corners, int32_t& cornersPerElement)
{
    corners.clear();
    const SubMeshIndices i = IndicesOf(g, sub);
    const auto segment = [&](uint32_t a, uint32_t b) { corners.insert(corners.end(), {a, b, b}); };
    if (sub.indexCount == 0)
    {
        cornersPerElement = 2;
        for (uint32_t j = 0; j + 1 < g.vertexCount; ++j)
            segment(j, j + 1);
        return true;
    }
    switch (sub.topology)
    {
        case kShapeMeshTriangles:
            cornersPerElement = 3;
            for (uint32_t k = 0; k + 2 < i.count; k += 3)
                corners.insert(corners.end(), {i[k], i[k + 1], i[k + 2]});
            return true;
        case kShapeMeshTriangleStrip:
            cornersPerElement = 3;
            for (uint32_t j = 0; j + 2 < i.count; ++j)
            {
                const uint32_t a = i[j], b = i[j + 1], c = i[j + 2];
                if (a == b || b == c || a == c)
                    continue;
                // Odd positions turn the other way round.
                if (j % 2 == 0)
                    corners.insert(corners.end(), {a, b, c});
                else
                    corners.insert(corners.end(), {b, a, c});
            }
            return true;
        case kShapeMeshLines:
            cornersPerElement = 2;
            for (uint32_t k = 0; k + 1 < i.count; k += 2)
                segment(i[k], i[k + 1]);
            return true;
        case kShapeMeshLineStrip:
            cornersPerElement = 2;
            if (i.data == nullptr)
            {
                for (uint32_t j = 0; j + 1 < sub.indexCount; ++j)
                    segment(j, j + 1);
                return true;
            }
            for (uint32_t j = 0; j + 1 < i.count; ++j)
                if (i[j] != i[j + 1])
                    segment(i[j], i[j + 1]);
            return true;
        default: return false;
    }
}
} // namespace

bool BuildShapeMeshElements(const ShapeMeshGeometry& g, bool useMaterialIndex, int32_t materialIndex, bool buildLookup, ShapeMeshElements& out)
{
    out.Clear();
    if (g.positions.data == nullptr)
        return false;
    std::vector<uint32_t> corners;
    uint32_t ordinal = 0;
    for (size_t s = 0; s < g.subMeshCount; ++s)
    {
        if (useMaterialIndex && int32_t(s) != materialIndex)
            continue;
        if (!CollectCorners(g, g.subMeshes[s], corners, out.cornersPerElement))
        {
            out.Clear();
            return false;
        }
        const bool segments = out.cornersPerElement == 2;
        float sum = 0.0f;
        for (size_t k = 0; k < corners.size(); k += 3)
        {
            // Indices from the data are checked before any position is read.
            if (corners[k] >= g.vertexCount || corners[k + 1] >= g.vertexCount || corners[k + 2] >= g.vertexCount)
            {
                out.Clear();
                return false;
            }
            const Vector3f p0 = Position(g, corners[k]), p1 = Position(g, corners[k + 1]), p2 = Position(g, corners[k + 2]);
            const float size = segments ? Magnitude(p1 - p0) : 0.5f * Magnitude(Cross(p1 - p0, p2 - p0));
            out.elements.push_back(MeshElement{size, {corners[k], corners[k + 1], corners[k + 2]}, ordinal});
            sum += size;
        }
        out.totalSize += sum;
        ++ordinal;
    }
    out.selectedSubMeshes = ordinal;
    if (!buildLookup || out.elements.empty())
        return true;
    const size_t entries = std::min(out.elements.size(), kMaxLookupEntries);
    const float step = out.totalSize / float(entries);
    float c = 0.0f;
    size_t e = 0;
    for (size_t k = 0; k < entries; ++k)
    {
        const float point = step * float(k);
        while (e < out.elements.size() && c + out.elements[e].size <= point)
            c += out.elements[e++].size;
        out.elementLookup.push_back(MeshElementLookupEntry{c, uint32_t(e)});
    }
    return true;
}
