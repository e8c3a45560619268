#include "engine/render/mesh/PhysicsRenderQueriesFill.h"
#include "engine/objects/GameObject.h"
#include "engine/physics3d/RenderQueries.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/renderer/Renderer.h"

namespace
{
void AppendMeshFaceTriangles(const Mesh& mesh, dynamic_array<uint32_t>& indices)
{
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
}
} // namespace

void FillPhysicsRenderQueries()
{
    PhysicsRenderQueries& queries = GetPhysicsRenderQueries();
    queries.meshName = [](const Mesh& mesh) { return mesh.GetName(); };
    queries.meshInstanceID = [](const Mesh& mesh) { return mesh.GetInstanceID(); };
    queries.meshVertexCount = [](const Mesh& mesh) { return mesh.GetVertexCount(); };
    queries.meshHasVertexData = [](const Mesh& mesh) { return mesh.HasVertexData(); };
    queries.copyMeshPositions = [](const Mesh& mesh, Vector3f* out) { mesh.CopyPositionsTo(out); };
    queries.appendMeshFaceTriangles = &AppendMeshFaceTriangles;
    queries.rendererLocalBounds = &GetLocalRendererBounds;
    queries.rendererIsStaticBatched = [](GameObject& gameObject) {
        const Renderer* renderer = gameObject.QueryComponent<Renderer>();
        return renderer != nullptr && renderer->IsStaticBatched();
    };
}
