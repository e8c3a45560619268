#include "engine/render/mesh/MeshFilter.h"
#include "engine/objects/GameObject.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/serialize/FieldRenameRegistry.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(MeshFilter, "MeshFilter", "", 33, kTypeConcrete, MeshFilter::InitializeClass, nullptr, nullptr)
REDER_IMPLEMENT_TRANSFER(MeshFilter)

namespace
{
MeshFilterRendererHooks s_RendererHooks;

Reder::Component* FindMeshRenderer(GameObject* gameObject)
{
    return gameObject != nullptr && s_RendererHooks.findRenderer != nullptr ? s_RendererHooks.findRenderer(*gameObject) : nullptr;
}
} // namespace

void SetMeshFilterRendererHooks(const MeshFilterRendererHooks& hooks)
{
    s_RendererHooks = hooks;
}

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
    Reder::Component* renderer = FindMeshRenderer(gameObject);
    if (renderer != nullptr && s_RendererHooks.getMesh(*renderer) != m_Mesh.GetInstanceID())
        s_RendererHooks.setMesh(*renderer, m_Mesh.GetInstanceID());
    gameObject->SendMessage(kOnMeshFilterChanged);
}

void MeshFilter::SetSharedMesh(Mesh* mesh)
{
    m_Mesh = PPtr<Mesh>(mesh);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    if (Reder::Component* renderer = FindMeshRenderer(gameObject))
        s_RendererHooks.setMesh(*renderer, m_Mesh.GetInstanceID());
    gameObject->SendMessage(kOnMeshFilterChanged);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* shared = GetSharedMesh();
    Mesh* mesh = Mesh::GetInstantiatedMesh(shared, *this);
    if (mesh == shared)
        return mesh;
    Reder::Component* renderer = FindMeshRenderer(GetGameObjectPtr());
    if (renderer != nullptr && s_RendererHooks.getSubsetRange != nullptr && s_RendererHooks.setSubsetRange != nullptr)
    {
        // Changing the mesh resets the renderer's sub-mesh range; the instance keeps the old one.
        uint16_t first = 0, count = 0;
        s_RendererHooks.getSubsetRange(*renderer, first, count);
        SetSharedMesh(mesh);
        s_RendererHooks.setSubsetRange(*renderer, first, count);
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
    Reder::Component* renderer = FindMeshRenderer(gameObject);
    if (renderer != nullptr && s_RendererHooks.getMesh(*renderer) != 0)
        s_RendererHooks.setMesh(*renderer, 0);
    gameObject->SendMessage(kOnMeshFilterChanged);
}
