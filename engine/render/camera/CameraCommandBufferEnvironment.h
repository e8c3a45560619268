// What command buffers run by a camera event reach: the rendering camera's built-in render
// textures, the active render texture, and render nodes made in the camera's node queue for the
// buffers' renderers and meshes.
#pragma once
#include <optional>
#include "engine/core/memory/PageAllocator.h"
#include "engine/materials/GrabPasses.h"
#include "engine/render/batching/CommandBufferExecution.h"
#include "engine/render/loops/CameraStack.h"

class RenderTexture;

class CameraCommandBufferEnvironment final : public CommandBufferEnvironment
{
public:
    // A renderer entry gets its node from the renderer; a mesh entry gets a mesh node whose draw
    // data comes from the queue's pages.
    int32_t MakeRenderNode(const CommandBufferRendererEntry& entry, const CommandBufferMaterial* material, RenderNodeQueue& queue) override;
    // Null without a current camera or when the camera has no texture of that type.
    GrabRenderTexture* GetCameraTarget(int type) override;
    GrabRenderTexture* GetActiveRenderTexture() override;

private:
    static GrabRenderTexture* Handle(GrabRenderTexture& handle, RenderTexture* texture);

    GrabRenderTexture m_Targets[kBuiltinTextureTypeCount];
    GrabRenderTexture m_Active;
    std::optional<PagedBuffer> m_NodeData;
};
