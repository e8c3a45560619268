#include "engine/render/camera/CameraCommandBufferEnvironment.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshIntermediateLink.h"
#include "engine/render/nodes/RenderNode.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/textures/RenderTexture.h"

int32_t CameraCommandBufferEnvironment::MakeRenderNode(const CommandBufferRendererEntry& entry, const CommandBufferMaterial*,
                                                       RenderNodeQueue& queue)
{
    Renderer* renderer = ObjectCast<Renderer>(ResolveInstanceID(entry.rendererInstanceID));
    Mesh* mesh = renderer == nullptr ? ObjectCast<Mesh>(ResolveInstanceID(entry.meshReference)) : nullptr;
    if (renderer == nullptr && mesh == nullptr)
        return -1;
    if (!m_NodeData)
        m_NodeData.emplace(queue.pages);
    const uint32_t index = uint32_t(queue.nodes.size());
    queue.nodes.resize_initialized(index + 1);
    if (renderer != nullptr)
    {
        RenderNodeFillContext fill;
        fill.nodeIndex = index;
        fill.allocator = &*m_NodeData;
        if (static_cast<BaseRenderer*>(renderer)->FillRenderNode(queue, fill) == ~0u)
        {
            queue.nodes.resize_uninitialized(index);
            return -1;
        }
        return int32_t(index);
    }
    mesh->CreateGPUBuffersIfDirty();
    RenderNode& node = queue.nodes[index];
    node.rendererData.m_RendererFlags = kRendererMesh;
    node.meshDataWord = mesh->GetMeshID();
    node.callbackKind[0] = 3;
    FillIntermediateMeshDrawData(*mesh, *m_NodeData, node);
    return int32_t(index);
}

GrabRenderTexture* CameraCommandBufferEnvironment::GetCameraTarget(int type)
{
    CameraStackRenderingState* stack = GetCurrentCameraStackState();
    if (GetRenderManager().GetCurrentCamera() == nullptr || stack == nullptr || type < 0 || type >= kBuiltinTextureTypeCount)
        return nullptr;
    return Handle(m_Targets[type], stack->GetBuiltinTexture(type));
}

GrabRenderTexture* CameraCommandBufferEnvironment::GetActiveRenderTexture()
{
    return Handle(m_Active, RenderTexture::GetActive());
}

GrabRenderTexture* CameraCommandBufferEnvironment::Handle(GrabRenderTexture& handle, RenderTexture* texture)
{
    if (texture == nullptr)
        return nullptr;
    handle = GrabRenderTexture{int32_t(texture->GetTextureID()), texture->GetWidth(), texture->GetHeight(), texture->IsMemoryless()};
    return &handle;
}
