#include "engine/render/mesh/MeshFilter.h"
#include "engine/objects/GameObject.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/serialize/FieldRenameRegistry.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(MeshFilter, "MeshFilter", "", 33, kTypeConcrete, MeshFilter::InitializeClass, nullptr, nullptr)
REDER_IMPLEMENT_TRANSFER(MeshFilter)

namespace
{
MeshRenderer* FindMeshRenderer(GameObject* gameObject)
{
    return gameObject != nullptr ? gameObject->QueryComponent<MeshRenderer>() : nullptr;
}
} // namespace

void MeshFilter::InitializeClass()
{
    RegisterFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
    RegisterMessageMethod<MeshFilter, &MeshFilter::OnDidAddComponent>(kOnDidAddComponent, TypeOf<Reder::Component>());
}

void MeshFilter::OnDidAddComponent(const MessageData&)
{
    AssignMeshToRenderer();
}

void MeshFilter::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::AssignMeshToRenderer()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    MeshRenderer* renderer = FindMeshRenderer(gameObject);
    if (renderer != nullptr && renderer->GetSharedMesh() != m_Mesh.GetInstanceID())
        renderer->SetSharedMesh(m_Mesh.GetInstanceID());
    gameObject->SendMessage(kOnMeshFilterChanged);
}

void MeshFilter::SetSharedMesh(Mesh* mesh)
{
    m_Mesh = PPtr<Mesh>(mesh);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    if (MeshRenderer* renderer = FindMeshRenderer(gameObject))
        renderer->SetSharedMesh(m_Mesh.GetInstanceID());
    gameObject->SendMessage(kOnMeshFilterChanged);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* shared = GetSharedMesh();
    Mesh* mesh = Mesh::GetInstantiatedMesh(shared, *this);
    if (mesh == shared)
        return mesh;
    MeshRenderer* renderer = FindMeshRenderer(GetGameObjectPtr());
    if (renderer != nullptr)
    {
        // Changing the mesh may reset the renderer's sub-mesh range; the instance keeps the old one.
        const StaticBatchInfo range = renderer->GetStaticBatchInfo();
        SetSharedMesh(mesh);
        renderer->SetStaticBatchInfo(range.firstSubMesh, range.subMeshCount);
    }
    else
        SetSharedMesh(mesh);
    return mesh;
}

void MeshFilter::WillDestroyComponent()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    MeshRenderer* renderer = FindMeshRenderer(gameObject);
    if (renderer != nullptr && renderer->GetSharedMesh() != 0)
        renderer->SetSharedMesh(InstanceID(0));
    gameObject->SendMessage(kOnMeshFilterChanged);
}
