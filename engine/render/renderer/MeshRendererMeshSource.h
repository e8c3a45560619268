// What a MeshRenderer needs of its mesh: bounds, sub-meshes, device buffers, the draw data of a
// node and the list of renderers to tell about changes. The mesh module implements it and installs
// the resolver from instance IDs; until then tests supply their own meshes.
#pragma once
#include <cstdint>
#include "engine/core/math/AABB.h"
#include "engine/objects/Object.h"
#include "engine/render/nodes/RenderNode.h"

class MeshRenderer;
class PagedBuffer;

class MeshRendererMeshSource
{
public:
    virtual ~MeshRendererMeshSource() = default;

    virtual InstanceID GetMeshInstanceID() const = 0;
    virtual AABB GetLocalBounds() const = 0;
    virtual int GetSubMeshCount() const = 0;
    virtual AABB GetSubMeshBounds(int index) const = 0;
    // Draws of statically batched nodes with equal identifiers can be merged.
    virtual uint64_t GetGeometryID() const = 0;
    // Changes not yet on the device (dirty bits 0-1).
    virtual bool HasPendingDeviceChanges() const = 0;
    virtual void CreateGPUBuffersIfDirty() = 0;
    // The node's mesh draw data from the allocator, with the additional streams' mesh or null.
    virtual void* FillRenderData(PagedBuffer& allocator, MeshRendererMeshSource* additionalStreams) = 0;
    // The mesh tells its users about modification and deletion.
    virtual void AddUser(MeshRenderer& renderer) = 0;
    virtual void RemoveUser(MeshRenderer& renderer) = 0;
};

typedef MeshRendererMeshSource* (*MeshRendererMeshResolver)(InstanceID mesh);
void SetMeshRendererMeshResolver(MeshRendererMeshResolver resolver);
MeshRendererMeshResolver GetMeshRendererMeshResolver();
MeshRendererMeshSource* ResolveMeshRendererMesh(InstanceID mesh);

// The node callbacks of mesh nodes (single draw, merged draw of batched nodes, release of the
// draw data); the mesh drawing code installs them.
struct MeshRendererNodeCallbacks
{
    RenderNodeDrawCallback draw = nullptr;
    RenderNodeDrawCallback drawBatch = nullptr;
    RenderNodeCleanupCallback cleanup = nullptr;
};
void SetMeshRendererNodeCallbacks(const MeshRendererNodeCallbacks& callbacks);
const MeshRendererNodeCallbacks& GetMeshRendererNodeCallbacks();
