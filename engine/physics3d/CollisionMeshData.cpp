#include "engine/physics3d/CollisionMeshData.h"

#include "engine/core/logging/LogAssert.h"
#include "engine/player/services/PlayerUtilities.h"
#include "engine/render/mesh/Mesh.h"

std::string CollisionMeshContext(const std::string& componentPath, const char* meshName)
{
    const std::string assetPath = "Mesh asset path \"\"";
    const std::string name = std::string("Mesh name \"") + (meshName != nullptr ? meshName : "") + "\"";
    return (componentPath.empty() ? std::string() : componentPath + ", ") + assetPath + " " + name;
}

bool ExtractCollisionMeshData(const Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint32_t>& indices, dynamic_array<int32_t>& remap,
                              bool skipWeld, const std::string& componentPath)
{
    if (mesh.GetVertexCount() == 0)
        return false;
    // A mesh uploaded without keeping its vertices has nothing left to read.
    if (!mesh.HasVertexData())
    {
        const std::string message = "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible. " +
                                    CollisionMeshContext(componentPath, mesh.GetName());
        ErrorStringObject(message.c_str(), mesh.GetInstanceID());
        return false;
    }
    vertices.resize_uninitialized(mesh.GetVertexCount());
    mesh.CopyPositionsTo(vertices.data());
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    for (int subMesh = 0; subMesh < mesh.GetSubMeshCount(); ++subMesh)
    {
        // Lines and points have no faces to collide with.
        const int32_t topology = mesh.GetSubMesh(subMesh).topology;
        if (topology != kPrimitiveTriangles && topology != kPrimitiveTriangleStrip && topology != kPrimitiveQuads)
            continue;
        mesh.GetTriangles(subMesh, true, triangles);
        indices.insert(indices.end(), triangles.begin(), triangles.end());
    }
    if (!skipWeld)
        WeldVertices(vertices, indices, remap);
    return true;
}
