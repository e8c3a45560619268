// The component that names the mesh a GameObject shows: it hands the mesh to the GameObject's
// MeshRenderer and tells the GameObject when it changes. Its instantiated mesh is a private copy a
// script may change without changing the asset.
#pragma once
#include <cstdint>
#include "engine/objects/Component.h"
#include "engine/objects/PPtr.h"

class Mesh;

// How a filter reaches its GameObject's MeshRenderer; set by the renderer module.
struct MeshFilterRendererHooks
{
    // The GameObject's MeshRenderer, or null.
    Reder::Component* (*findRenderer)(GameObject& gameObject) = nullptr;
    InstanceID (*getMesh)(Reder::Component& renderer) = nullptr;
    void (*setMesh)(Reder::Component& renderer, InstanceID mesh) = nullptr;
    // The renderer's two 16-bit sub-mesh range values.
    void (*getSubsetRange)(Reder::Component& renderer, uint16_t& first, uint16_t& count) = nullptr;
    void (*setSubsetRange)(Reder::Component& renderer, uint16_t first, uint16_t count) = nullptr;
};
void SetMeshFilterRendererHooks(const MeshFilterRendererHooks& hooks);

class MeshFilter : public Reder::Component
{
    REDER_DECLARE_CLASS(MeshFilter, Reder::Component)
    REDER_DECLARE_TRANSFER()
public:
    explicit MeshFilter(MemLabelId label) : Reder::Component(label) {}

    void AwakeAfterLoad(AwakeMode mode) override;
    // The GameObject goes away: its renderer drops the mesh first.
    void WillDestroyComponent() override;

    void SetSharedMesh(Mesh* mesh);
    Mesh* GetSharedMesh() const { return m_Mesh.Resolve(); }
    InstanceID GetSharedMeshID() const { return m_Mesh.GetInstanceID(); }
    Mesh* GetInstantiatedMesh();
    void AssignMeshToRenderer();

    static void InitializeClass();

private:
    void OnDidAddComponent(const MessageData& data);

    PPtr<Mesh> m_Mesh;
};

template<class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
}
