#include "engine/render/mesh/Mesh.h"
#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/Component.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/ObjectBytes.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(Mesh, "Mesh", "", 43, kTypeConcrete, Mesh::InitializeClass, nullptr, nullptr)

MessageId kOnMeshFilterChanged("OnMeshFilterChanged", 0);

namespace
{
const char* const kChannelNames[kMeshChannelCount] = {"vertices", "normals", "tangents", "colors", "uv", "uv2", "uv3",
                                                        "uv4", "uv5", "uv6", "uv7", "uv8", "blend weights", "blend indices"};
} // namespace

const char* GetMeshChannelName(int channel)
{
    return channel >= 0 && channel < kMeshChannelCount ? kChannelNames[channel] : "";
}

namespace
{
struct MeshIDGenerator : VersionedIndexAllocator
{
    MeshIDGenerator() { Init(kMemGeometry); }
    ~MeshIDGenerator() { Destroy(); }
};
RuntimeStatic<MeshIDGenerator> s_MeshIDGenerator(kMemGeometry, "Rendering", "MeshIDGenerator");
} // namespace

VersionedIndexAllocator& GetMeshIDGenerator()
{
    return *s_MeshIDGenerator.GetOrCreate();
}

// The mesh's own label, as the memory manager serves it: the mesh's records live under it.
static MemLabelId SharedMeshDataLabel(MemLabelId label)
{
    return GetMemoryManager().RemapLabel(label);
}

Mesh::Mesh(MemLabelId label)
    : NamedObject(label)
{
    const MemLabelId records = SharedMeshDataLabel(label);
    m_SharedData = REDER_NEW(SharedMeshGeometry, records)(records);
    m_SharedData->m_SubMeshes.push_back(SubMesh());
    m_GPUData = REDER_NEW(MeshGPUData, records)(records);
}

Mesh::~Mesh()
{
    m_CollisionMeshes.Cleanup();
    // Objects destroyed without the clean-up step (never registered) still drop their records.
    SharedGfxData::Release(m_SharedData);
    MeshGPUData::Release(m_GPUData);
}

void Mesh::CleanupBeforeDestroy()
{
    // A pending upload lands first, so its buffers go with the mesh's.
    if (GetGfxDevice() != nullptr)
        CompleteAsyncUpload();
    NotifyObjectUsers(kOnDidModifyMeshDelete);
    m_ObjectUsers.clear();
    dynamic_array<AssetUser*> assetUsers(m_AssetUsers);
    m_AssetUsers.clear();
    for (AssetUser* user : assetUsers)
        user->OnAssetDeleted();
    m_CollisionMeshes.Cleanup();
    if (m_GPUData != nullptr && GetGfxDevice() != nullptr)
    {
        UnshareGPUData();
        m_GPUData->ReleaseBuffers();
    }
    DeleteSkinBuffers();
    m_StateBits |= kVerticesChanged | kIndicesChanged;
    SharedGfxData::Release(m_SharedData);
    m_SharedData = nullptr;
    MeshGPUData::Release(m_GPUData);
    m_GPUData = nullptr;
    // After the run-time clean-up walk the generator and its IDs are gone.
    if (m_MeshID != 0 && s_MeshIDGenerator.Get() != nullptr)
        s_MeshIDGenerator->Free(m_MeshID);
    m_MeshID = 0;
    Super::CleanupBeforeDestroy();
}

void Mesh::ResetToDefaults()
{
    Super::ResetToDefaults();
    Clear(false);
    m_IsReadable = true;
    m_KeepVertices = false;
    m_KeepIndices = false;
    m_MeshCompression = 0;
    m_MeshUsageFlags = 0;
    m_MeshMetrics[0] = m_MeshMetrics[1] = 1.0f;
}

void Mesh::UnshareMeshData()
{
    if (m_SharedData->GetRefCount() == 1)
        return;
    const MemLabelId records = SharedMeshDataLabel(GetMemoryLabel());
    SharedMeshGeometry* copy = REDER_NEW(SharedMeshGeometry, records)(records, *m_SharedData);
    SharedGfxData::Release(m_SharedData);
    m_SharedData = copy;
}

void Mesh::UnshareGPUData()
{
    if (m_GPUData->GetRefCount() == 1)
        return;
    MeshGPUData* copy = m_GPUData->Unshare();
    MeshGPUData::Release(m_GPUData);
    m_GPUData = copy;
}

SharedMeshGeometry* Mesh::AcquireSharedMeshData()
{
    m_SharedData->AddRef();
    return m_SharedData;
}

void Mesh::SetIndexFormat(int32_t format)
{
    UnshareMeshData();
    m_SharedData->m_IndexFormat = format;
}

bool Mesh::HasChannel(int channel) const
{
    return channel >= 0 && channel < kMeshChannelCount && m_SharedData->m_VertexData.HasChannel(channel);
}

void Mesh::AddObjectUser(Reder::Component* user)
{
    if (std::find(m_ObjectUsers.begin(), m_ObjectUsers.end(), user) == m_ObjectUsers.end())
        m_ObjectUsers.push_back(user);
}

void Mesh::RemoveObjectUser(Reder::Component* user)
{
    auto it = std::find(m_ObjectUsers.begin(), m_ObjectUsers.end(), user);
    if (it != m_ObjectUsers.end())
        m_ObjectUsers.erase(it);
}

void Mesh::AddAssetUser(AssetUser* user)
{
    if (std::find(m_AssetUsers.begin(), m_AssetUsers.end(), user) == m_AssetUsers.end())
        m_AssetUsers.push_back(user);
}

void Mesh::RemoveAssetUser(AssetUser* user)
{
    auto it = std::find(m_AssetUsers.begin(), m_AssetUsers.end(), user);
    if (it != m_AssetUsers.end())
        m_AssetUsers.erase(it);
}

void Mesh::NotifyObjectUsers(const MessageId& message)
{
    // A receiver may unregister itself while it handles the message.
    dynamic_array<Reder::Component*> users(m_ObjectUsers);
    const MessageData data = message.GetParameterType() != nullptr ? MessageData{message.GetParameterType(), this} : MessageData();
    for (Reder::Component* user : users)
        SendMessageToComponent(*user, message, data);
}

void Mesh::NotifyBoundsChanged()
{
    NotifyObjectUsers(kOnDidModifyMeshBounds);
    dynamic_array<AssetUser*> users(m_AssetUsers);
    for (AssetUser* user : users)
        user->OnAssetBoundsChanged();
}

Mesh* Mesh::GetInstantiatedMesh(Mesh* mesh, Object& owner)
{
    if (mesh != nullptr && mesh->m_Owner == owner.GetInstanceID())
        return mesh;
    if (mesh != nullptr && mesh->HasVertexData())
    {
        Mesh* copy = NewObject<Mesh>(kMemGeometry);
        CopyObjectData(*mesh, *copy);
        copy->SetName(FormatString("%s Instance", mesh->GetName()).c_str());
        copy->m_Owner = owner.GetInstanceID();
        return copy;
    }
    // A shared mesh without vertex bytes stays as it is for its other users: the owner gets a new
    // empty mesh of its own.
    Mesh* created = NewObject<Mesh>(kMemGeometry);
    created->ResetToDefaults();
    created->SetName(owner.GetName());
    created->m_Owner = owner.GetInstanceID();
    created->AwakeAfterLoad(kAwakeAfterCreation);
    return created;
}

float Mesh::GetMeshMetric(int uvSetIndex) const
{
    if (uvSetIndex == 0 || uvSetIndex == 1)
        return m_MeshMetrics[uvSetIndex];
    ErrorString(FormatString("Invalid uvSetIndex %d for GetMeshMetric on %s", uvSetIndex, GetName()).c_str());
    return 1.0f;
}
