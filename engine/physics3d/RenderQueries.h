// What 3D physics reads of meshes and renderers: both belong to the render module, which sits
// above physics and fills these at start-up. While they are empty no mesh has collision geometry
// and no object has renderer bounds.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector3.h"
#include "engine/objects/InstanceIDTable.h"

class GameObject;
class Mesh;

struct PhysicsRenderQueries
{
    const char* (*meshName)(const Mesh& mesh) = nullptr;
    InstanceID (*meshInstanceID)(const Mesh& mesh) = nullptr;
    uint32_t (*meshVertexCount)(const Mesh& mesh) = nullptr;
    // False when the mesh was uploaded without keeping its vertices on the CPU.
    bool (*meshHasVertexData)(const Mesh& mesh) = nullptr;
    // meshVertexCount positions.
    void (*copyMeshPositions)(const Mesh& mesh, Vector3f* out) = nullptr;
    // The triangles of every sub-mesh with faces, base vertices applied.
    void (*appendMeshFaceTriangles)(const Mesh& mesh, dynamic_array<uint32_t>& indices) = nullptr;
    // The local bounds of the GameObject's renderer; false when it has none.
    bool (*rendererLocalBounds)(GameObject& gameObject, AABB& bounds) = nullptr;
    // Whether the GameObject's renderer draws through a static batch.
    bool (*rendererIsStaticBatched)(GameObject& gameObject) = nullptr;
};

PhysicsRenderQueries& GetPhysicsRenderQueries();
