// The stand-in's triangle-mesh cooking, in a format of its own: a tag, a version, the counts, the
// points, the triangles and the remap table. Reading checks every count against the bytes that
// arrive, every index against the points and every remap entry against the triangles.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>
#include "platform/linux/physx/PhysXStandIn.h"

namespace physx
{
namespace
{
constexpr PxU32 kCookedMeshTag = 0x4853454D; // "MESH"
constexpr PxU32 kCookedConvexTag = 0x4D585643; // "CVXM"
constexpr PxU32 kCookedMeshVersion = 1;
// Reads grow as the bytes arrive, so a count in the header never allocates on its own.
constexpr PxU32 kReadChunk = 4096;

class CookingImpl final : public PxCooking
{
public:
    explicit CookingImpl(const PxCookingParams& p) : params(p) {}
    void release() override { delete this; }
    void setParams(const PxCookingParams& p) override { params = p; }
    const PxCookingParams& getParams() const override { return params; }
    bool cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const override;
    bool cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream, PxConvexMeshCookingResult::Enum* result) const override;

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

struct HullFace
{
    PxU32 v[3];
    PxVec3 normal;
    float offset; // normal . x = offset on the plane
};

HullFace MakeFace(const std::vector<PxVec3>& points, PxU32 a, PxU32 b, PxU32 c)
{
    HullFace face{{a, b, c}, (points[b] - points[a]).cross(points[c] - points[a]).getNormalized(), 0};
    face.offset = face.normal.dot(points[a]);
    return face;
}

// Incremental hull: a starting tetrahedron, then each point outside replaces the faces it sees
// with a fan from their horizon. False when no four points span a volume.
bool BuildHull(const std::vector<PxVec3>& points, float epsilon, std::vector<HullFace>& faces)
{
    PxU32 i0 = 0, i1 = 0, i2 = 0, i3 = 0;
    float best = 0;
    for (PxU32 i = 1; i < points.size(); ++i)
        if (float d = (points[i] - points[i0]).magnitudeSquared(); d > best)
            best = d, i1 = i;
    if (best <= epsilon * epsilon)
        return false;
    best = 0;
    const PxVec3 line = (points[i1] - points[i0]).getNormalized();
    for (PxU32 i = 0; i < points.size(); ++i)
        if (float d = (points[i] - points[i0]).cross(line).magnitudeSquared(); d > best)
            best = d, i2 = i;
    if (best <= epsilon * epsilon)
        return false;
    best = 0;
    const HullFace base = MakeFace(points, i0, i1, i2);
    for (PxU32 i = 0; i < points.size(); ++i)
        if (float d = std::fabs(base.normal.dot(points[i]) - base.offset); d > best)
            best = d, i3 = i;
    if (best <= epsilon)
        return false;
    if (base.normal.dot(points[i3]) - base.offset > 0)
        std::swap(i1, i2);
    faces = {MakeFace(points, i0, i1, i2), MakeFace(points, i0, i3, i1), MakeFace(points, i1, i3, i2), MakeFace(points, i2, i3, i0)};
    for (PxU32 p = 0; p < points.size(); ++p)
    {
        std::vector<bool> visible(faces.size());
        bool any = false;
        for (size_t f = 0; f < faces.size(); ++f)
            any |= visible[f] = faces[f].normal.dot(points[p]) - faces[f].offset > epsilon;
        if (!any)
            continue;
        // Directed edges of the visible faces whose reverse is not also visible form the horizon.
        std::map<std::pair<PxU32, PxU32>, int> edges;
        for (size_t f = 0; f < faces.size(); ++f)
            if (visible[f])
                for (int e = 0; e < 3; ++e)
                    ++edges[{faces[f].v[e], faces[f].v[(e + 1) % 3]}];
        std::vector<HullFace> kept;
        for (size_t f = 0; f < faces.size(); ++f)
            if (!visible[f])
                kept.push_back(faces[f]);
        for (const auto& [edge, count] : edges)
            if (edges.find({edge.second, edge.first}) == edges.end())
                kept.push_back(MakeFace(points, edge.first, edge.second, p));
        faces.swap(kept);
    }
    return true;
}

// Coplanar neighbours make one polygon: count the distinct planes.
size_t CountPolygons(const std::vector<HullFace>& faces, float epsilon)
{
    std::vector<const HullFace*> planes;
    for (const HullFace& face : faces)
    {
        bool known = false;
        for (const HullFace* plane : planes)
            known |= plane->normal.dot(face.normal) > 1.0f - 1e-4f && std::fabs(plane->offset - face.offset) <= epsilon;
        if (!known)
            planes.push_back(&face);
    }
    return planes.size();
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

bool CookingImpl::cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream, PxConvexMeshCookingResult::Enum* result) const
{
    auto answer = [&](PxConvexMeshCookingResult::Enum code) {
        if (result != nullptr)
            *result = code;
        return code == PxConvexMeshCookingResult::eSUCCESS;
    };
    if (desc.points.data == nullptr || desc.points.count < 4)
        return answer(PxConvexMeshCookingResult::eZERO_AREA_TEST_FAILED);
    std::vector<PxVec3> points(desc.points.count);
    PxVec3 low(1e30f, 1e30f, 1e30f), high(-1e30f, -1e30f, -1e30f);
    for (PxU32 i = 0; i < desc.points.count; ++i)
    {
        std::memcpy(&points[i], Element(desc.points, i, 12), 12);
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z))
            return answer(PxConvexMeshCookingResult::eFAILURE);
        for (int axis = 0; axis < 3; ++axis)
            low[axis] = std::min(low[axis], points[i][axis]), high[axis] = std::max(high[axis], points[i][axis]);
    }
    const float epsilon = std::max(1e-6f, (high - low).magnitude() * 1e-5f);
    std::vector<HullFace> faces;
    if (!BuildHull(points, epsilon, faces))
        return answer(PxConvexMeshCookingResult::eZERO_AREA_TEST_FAILED);
    if (CountPolygons(faces, epsilon) > 256)
        return answer(PxConvexMeshCookingResult::ePOLYGONS_LIMIT_REACHED);
    // Only the hull's own vertices are kept, renumbered in first use order.
    std::map<PxU32, PxU32> renumber;
    std::vector<PxU32> indices;
    for (const HullFace& face : faces)
        for (PxU32 v : face.v)
            indices.push_back(renumber.emplace(v, static_cast<PxU32>(renumber.size())).first->second);
    if (renumber.size() > desc.vertexLimit)
        return answer(PxConvexMeshCookingResult::ePOLYGONS_LIMIT_REACHED);
    std::vector<PxVec3> hull(renumber.size());
    for (const auto& [source, target] : renumber)
        hull[target] = points[source];
    WriteWord(stream, kCookedConvexTag);
    WriteWord(stream, kCookedMeshVersion);
    WriteWord(stream, static_cast<PxU32>(hull.size()));
    WriteWord(stream, static_cast<PxU32>(faces.size()));
    stream.write(hull.data(), static_cast<PxU32>(hull.size() * sizeof(PxVec3)));
    stream.write(indices.data(), static_cast<PxU32>(indices.size() * sizeof(PxU32)));
    return answer(PxConvexMeshCookingResult::eSUCCESS);
}

PxTriangleMesh* standin::ReadCookedTriangleMesh(PxInputStream& stream)
{
    PxU32 header[4] = {};
    if (stream.read(header, sizeof(header)) != sizeof(header) || header[0] != kCookedMeshTag || header[1] != kCookedMeshVersion)
        return nullptr;
    const PxU32 vertexCount = header[2], triangleCount = header[3];
    if (vertexCount == 0 || triangleCount == 0 || triangleCount > 0xFFFFFFFFu / 3)
        return nullptr;
    auto* mesh = new CookedTriangleMesh();
    bool valid = ReadArray(stream, mesh->vertices, vertexCount) && ReadArray(stream, mesh->indices, static_cast<size_t>(triangleCount) * 3) &&
                 ReadArray(stream, mesh->remap, triangleCount);
    for (size_t i = 0; valid && i < mesh->vertices.size(); ++i)
        valid = std::isfinite(mesh->vertices[i].x) && std::isfinite(mesh->vertices[i].y) && std::isfinite(mesh->vertices[i].z);
    for (size_t i = 0; valid && i < mesh->indices.size(); ++i)
        valid = mesh->indices[i] < vertexCount;
    for (size_t i = 0; valid && i < mesh->remap.size(); ++i)
        valid = mesh->remap[i] < triangleCount;
    if (valid)
    {
        BuildTriangleTree(*mesh);
        return mesh;
    }
    delete mesh;
    return nullptr;
}

PxConvexMesh* standin::ReadCookedConvexMesh(PxInputStream& stream)
{
    PxU32 header[4] = {};
    if (stream.read(header, sizeof(header)) != sizeof(header) || header[0] != kCookedConvexTag || header[1] != kCookedMeshVersion)
        return nullptr;
    const PxU32 vertexCount = header[2], faceCount = header[3];
    // A hull of v vertices has at most 2v - 4 triangles.
    if (vertexCount < 4 || vertexCount > 255 || faceCount < 4 || faceCount > 2 * vertexCount - 4)
        return nullptr;
    auto* mesh = new CookedConvexMesh();
    bool valid = ReadArray(stream, mesh->vertices, vertexCount) && ReadArray(stream, mesh->indices, static_cast<size_t>(faceCount) * 3);
    PxVec3 low(1e30f, 1e30f, 1e30f), high(-1e30f, -1e30f, -1e30f);
    for (size_t i = 0; valid && i < mesh->vertices.size(); ++i)
    {
        const PxVec3& p = mesh->vertices[i];
        valid = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        for (int axis = 0; axis < 3; ++axis)
            low[axis] = std::min(low[axis], p[axis]), high[axis] = std::max(high[axis], p[axis]);
    }
    for (size_t i = 0; valid && i < mesh->indices.size(); ++i)
        valid = mesh->indices[i] < vertexCount;
    // Every face is a real triangle with every vertex on its inner side: only then do the
    // queries' plane tests describe the hull.
    const float tolerance = std::max(1e-5f, (high - low).magnitude() * 1e-4f);
    for (PxU32 f = 0; valid && f < faceCount; ++f)
    {
        const PxVec3& a = mesh->vertices[mesh->indices[f * 3]];
        const PxVec3 normal = (mesh->vertices[mesh->indices[f * 3 + 1]] - a).cross(mesh->vertices[mesh->indices[f * 3 + 2]] - a);
        valid = normal.magnitude() > 0;
        if (!valid)
            break;
        const CookedConvexMesh::Plane plane{normal.getNormalized(), normal.getNormalized().dot(a)};
        for (const PxVec3& p : mesh->vertices)
            valid = valid && plane.normal.dot(p) - plane.offset <= tolerance;
        mesh->planes.push_back(plane);
    }
    if (valid)
    {
        mesh->bounds = {low, high};
        return mesh;
    }
    delete mesh;
    return nullptr;
}

PxCooking* PxCreateCooking(PxU32, PxFoundation&, const PxCookingParams& params)
{
    return new CookingImpl(params);
}
} // namespace physx
