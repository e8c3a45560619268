// The stand-in's triangle-mesh cooking, in a format of its own: a tag, a version, the counts, the
// points, the triangles and the remap table. Reading checks every count against the bytes that
// arrive, every index against the points and every remap entry against the triangles.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "platform/linux/physx/PhysXStandIn.h"

namespace physx
{
namespace
{
constexpr PxU32 kCookedMeshTag = 0x4853454D; // "MESH"
constexpr PxU32 kCookedMeshVersion = 1;
// Reads grow as the bytes arrive, so a count in the header never allocates on its own.
constexpr PxU32 kReadChunk = 4096;

class TriangleMeshImpl final : public PxTriangleMesh
{
public:
    void release() override { delete this; }
    PxU32 getNbVertices() const override { return static_cast<PxU32>(vertices.size()); }
    const PxVec3* getVertices() const override { return vertices.data(); }
    PxU32 getNbTriangles() const override { return static_cast<PxU32>(indices.size() / 3); }
    const void* getTriangles() const override { return indices.data(); }
    const PxU32* getTrianglesRemap() const override { return remap.data(); }

    std::vector<PxVec3> vertices;
    std::vector<PxU32> indices;
    std::vector<PxU32> remap;
};

class CookingImpl final : public PxCooking
{
public:
    explicit CookingImpl(const PxCookingParams& p) : params(p) {}
    void release() override { delete this; }
    void setParams(const PxCookingParams& p) override { params = p; }
    const PxCookingParams& getParams() const override { return params; }
    bool cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const override;

    PxCookingParams params;
};

const unsigned char* Element(const PxBoundedData& data, PxU32 index, PxU32 naturalStride)
{
    const PxU32 stride = data.stride != 0 ? data.stride : naturalStride;
    return static_cast<const unsigned char*>(data.data) + static_cast<size_t>(index) * stride;
}

void WriteWord(PxOutputStream& stream, PxU32 word) { stream.write(&word, sizeof(word)); }

bool CookingImpl::cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const
{
    if (desc.points.count == 0 || desc.triangles.count == 0 || desc.points.data == nullptr || desc.triangles.data == nullptr)
        return false;
    std::vector<PxU32> indices(static_cast<size_t>(desc.triangles.count) * 3);
    for (PxU32 t = 0; t < desc.triangles.count; ++t)
    {
        std::memcpy(&indices[t * 3], Element(desc.triangles, t, 12), 12);
        for (int corner = 0; corner < 3; ++corner)
            if (indices[t * 3 + corner] >= desc.points.count)
                return false;
        if (desc.flags & PxMeshFlag::eFLIPNORMALS)
            std::swap(indices[t * 3 + 1], indices[t * 3 + 2]);
    }
    WriteWord(stream, kCookedMeshTag);
    WriteWord(stream, kCookedMeshVersion);
    WriteWord(stream, desc.points.count);
    WriteWord(stream, desc.triangles.count);
    for (PxU32 v = 0; v < desc.points.count; ++v)
        stream.write(Element(desc.points, v, 12), 12);
    stream.write(indices.data(), static_cast<PxU32>(indices.size() * sizeof(PxU32)));
    // The stand-in keeps every triangle in its place.
    for (PxU32 t = 0; t < desc.triangles.count; ++t)
        WriteWord(stream, t);
    return true;
}

template <class T>
bool ReadArray(PxInputStream& stream, std::vector<T>& out, size_t count)
{
    out.clear();
    while (out.size() < count)
    {
        const size_t take = std::min<size_t>(count - out.size(), kReadChunk);
        const size_t at = out.size();
        out.resize(at + take);
        const PxU32 bytes = static_cast<PxU32>(take * sizeof(T));
        if (stream.read(out.data() + at, bytes) != bytes)
            return false;
    }
    return true;
}
} // namespace

PxTriangleMesh* standin::ReadCookedTriangleMesh(PxInputStream& stream)
{
    PxU32 header[4] = {};
    if (stream.read(header, sizeof(header)) != sizeof(header) || header[0] != kCookedMeshTag || header[1] != kCookedMeshVersion)
        return nullptr;
    const PxU32 vertexCount = header[2], triangleCount = header[3];
    if (vertexCount == 0 || triangleCount == 0 || triangleCount > 0xFFFFFFFFu / 3)
        return nullptr;
    auto* mesh = new TriangleMeshImpl();
    bool valid = ReadArray(stream, mesh->vertices, vertexCount) && ReadArray(stream, mesh->indices, static_cast<size_t>(triangleCount) * 3) &&
                 ReadArray(stream, mesh->remap, triangleCount);
    for (size_t i = 0; valid && i < mesh->vertices.size(); ++i)
        valid = std::isfinite(mesh->vertices[i].x) && std::isfinite(mesh->vertices[i].y) && std::isfinite(mesh->vertices[i].z);
    for (size_t i = 0; valid && i < mesh->indices.size(); ++i)
        valid = mesh->indices[i] < vertexCount;
    for (size_t i = 0; valid && i < mesh->remap.size(); ++i)
        valid = mesh->remap[i] < triangleCount;
    if (valid)
        return mesh;
    delete mesh;
    return nullptr;
}

PxCooking* PxCreateCooking(PxU32, PxFoundation&, const PxCookingParams& params)
{
    return new CookingImpl(params);
}
} // namespace physx
