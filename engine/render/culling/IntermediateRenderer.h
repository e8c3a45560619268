// Frame-local renderers without a GameObject: Graphics.DrawMesh and canvas batches push one
// into the scene's intermediate list or a camera's, where it is culled and drawn like any other
// renderer until its list is cleared, which destroys it.
#pragma once
#include <cstdint>
#include "engine/core/math/Matrix4x4.h"
#include "engine/render/culling/IntermediateRendererLists.h"
#include "engine/render/nodes/BaseRenderer.h"

class Camera;
class Mesh;
class MeshIntermediateRenderer;
class ShaderPropertySheet;

class IntermediateRenderer : public BaseRenderer
{
public:
    IntermediateRenderer();

    // Made with new and destroyed with delete (by their list): a kind may keep its blocks in a
    // pool of its own; the rest come from the renderer label.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, InstanceID materialID, int layer, int castShadows, bool receiveShadows);

    uint32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context) override;
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    InstanceID GetMaterialID(int) const override { return m_Material; }

    // Takes a private copy of the block unless the renderer already holds the same contents.
    void SetPropertyBlock(ShaderPropertySheet& sheet);

protected:
    InstanceID m_Material = 0;
    int32_t m_Layer = 0;
};

class MeshIntermediateRenderer : public IntermediateRenderer
{
public:
    ~MeshIntermediateRenderer() override;
    // Blocks of the "MeshIntermediateRenderer" pool, made on first use and freed at shut-down.
    static void* operator new(size_t size);
    static void operator delete(void* block);
    // Renderers alive in the pool (tests read it).
    static size_t GetPooledCount();

    // The new renderer, already in the scene's list (cameraID 0) or the camera's; null when the
    // list refused it (culling had begun).
    static MeshIntermediateRenderer* Create(const Matrix4x4f& matrix, Mesh* mesh, InstanceID materialID, int layer, int castShadows,
                                            bool receiveShadows, int subMeshIndex, uint64_t sceneCullMask, InstanceID cameraID);

    // -1 once the mesh is gone. Main thread only: a stale mesh is rebuilt here.
    uint32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context) override;
    void SetProbes(uint32_t lightProbeUsage, InstanceID proxyVolumeID, bool hasProbeAnchor);
    void OnMeshDeleted() { m_Mesh = nullptr; }

    Mesh* GetMesh() const { return m_Mesh; }
    int GetSubMeshIndex() const { return m_Data.rendererData.staticBatchFirstSubMesh; }

private:
    MeshIntermediateRenderer() = default;
    // The drawn volume's place in the proxy-volume manager's list, 0xFFFF without one.
    uint16_t ProxyVolumeIndex() const;

    Mesh* m_Mesh = nullptr;
    InstanceID m_ProxyVolume = 0;
};

namespace IntermediateRenderers
{
// False, with the logged error, once culling of the list has begun. The list destroys the
// renderer when it is cleared.
bool Add(SceneNodeList& list, IntermediateRenderer& renderer, uint64_t sceneCullMask);
// Destroys the renderers from index from on and shrinks the list to from.
void Clear(SceneNodeList& list, size_t from);
} // namespace IntermediateRenderers

// The script call Graphics.DrawMesh: queues the mesh for the camera (all cameras when null).
void DrawMeshIntermediate(Mesh* mesh, int subMeshIndex, const Matrix4x4f& matrix, InstanceID materialID, int layer, Camera* camera,
                          ShaderPropertySheet* properties, int castShadows, bool receiveShadows, bool hasProbeAnchor,
                          uint32_t lightProbeUsage, InstanceID proxyVolumeID);

// 0 rigid, 1 uniform scale, 2 non-uniform scale, with 4 added for a mirroring matrix.
uint32_t ClassifyMatrixTransform(const Matrix4x4f& matrix, float tolerance);
