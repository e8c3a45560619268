#include "engine/physics3d/CollisionMeshData.h"

#include "engine/core/logging/LogAssert.h"
#include "engine/player/services/PlayerUtilities.h"
#include "engine/physics3d/RenderQueries.h"

std::string CollisionMeshContext(const std::string& componentPath, const char* meshName)
{
    const std::string assetPath = "Mesh asset path \"\"";
    const std::string name = std::string("Mesh name \"") + (meshName != nullptr ? meshName : "") + "\"";
    return (componentPath.empty() ? std::string() : componentPath + ", ") + assetPath + " " + name;
}

bool ExtractCollisionMeshData(const Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint32_t>& indices, dynamic_array<int32_t>& remap,
                              bool skipWeld, const std::string& componentPath)
{
    const PhysicsRenderQueries& render = GetPhysicsRenderQueries();
    if (render.meshVertexCount == nullptr || render.meshVertexCount(mesh) == 0)
        return false;
    // A mesh uploaded without keeping its vertices has nothing left to read.
    if (!render.meshHasVertexData(mesh))
    {
        const std::string message = "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible. " +
                                    CollisionMeshContext(componentPath, render.meshName(mesh));
        ErrorStringObject(message.c_str(), render.meshInstanceID(mesh));
        return false;
    }
    vertices.resize_uninitialized(render.meshVertexCount(mesh));
    render.copyMeshPositions(mesh, vertices.data());
    render.appendMeshFaceTriangles(mesh, indices);
    if (!skipWeld)
        WeldVertices(vertices, indices, remap);
    return true;
}
