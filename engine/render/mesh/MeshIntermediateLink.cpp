// How the renderers Graphics.DrawMesh queues follow their mesh: its deletion told to the renderer,
// and the same node draw data mesh renderers use.
#include "engine/render/mesh/MeshIntermediateLink.h"
#include "engine/core/containers/HashMap.h"
#include "engine/core/memory/Memory.h"
#include "engine/render/culling/IntermediateRenderer.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/renderer/MeshRendererMeshSource.h"

namespace
{
class IntermediateMeshUser;
core::hash_map<MeshIntermediateRenderer*, IntermediateMeshUser*>& Users()
{
    static core::hash_map<MeshIntermediateRenderer*, IntermediateMeshUser*> s_Users(kMemRenderer);
    return s_Users;
}

// The renderer's entry in its mesh's user list.
class IntermediateMeshUser : public AssetUser
{
public:
    explicit IntermediateMeshUser(MeshIntermediateRenderer& renderer) : m_Renderer(renderer) {}

    // The mesh has already dropped this user; the renderer will not ask to be removed.
    void OnAssetDeleted() override
    {
        m_Renderer.OnMeshDeleted();
        Users().erase(&m_Renderer);
        REDER_DELETE(this, kMemRenderer);
    }
    // The draw keeps the bounds it was queued with: it lives one frame.
    void OnAssetBoundsChanged() override {}

private:
    MeshIntermediateRenderer& m_Renderer;
};
} // namespace

void AddIntermediateMeshUser(Mesh& mesh, MeshIntermediateRenderer& renderer)
{
    IntermediateMeshUser*& user = Users()[&renderer];
    if (user == nullptr)
        user = REDER_NEW(IntermediateMeshUser, kMemRenderer)(renderer);
    mesh.AddAssetUser(user);
}

void RemoveIntermediateMeshUser(Mesh& mesh, MeshIntermediateRenderer& renderer)
{
    auto it = Users().find(&renderer);
    if (it == Users().end())
        return;
    IntermediateMeshUser* user = it->second;
    Users().erase(it);
    mesh.RemoveAssetUser(user);
    REDER_DELETE(user, kMemRenderer);
}

// The draw data hold every sub-mesh; the draw picks the renderer's by its first sub-mesh.
void FillIntermediateMeshDrawData(Mesh& mesh, PagedBuffer& allocator, RenderNode& node)
{
    const MeshRendererNodeCallbacks& callbacks = GetMeshRendererNodeCallbacks();
    node.drawData = mesh.FillRenderData(allocator, nullptr);
    node.drawCallback = callbacks.draw;
    node.drawBatchCallback = callbacks.drawBatch;
    node.cleanupCallback = callbacks.cleanup;
}
