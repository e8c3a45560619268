#include "engine/player/services/AssetReference.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/player/scenes/UnusedAssetCollection.h"

namespace
{
RuntimeStatic<AssetReferenceStorage> s_Storage(kMemResource, "Managers", "AssetReferenceStorage");

// Whatever its count, every held ID is a root of the unused-asset collection.
void MarkReferencedAssets(void* userData, GenericSlowGarbageCollector& collector)
{
    static_cast<AssetReferenceStorage*>(userData)->ForEachReferencedInstanceID([&](int32_t id) { collector.MarkInstanceIDAsRoot(id); });
}
} // namespace

AssetReferenceStorage::AssetReferenceStorage() : m_Counts(kMemResource)
{
    GetGlobalCallbacks().collectUnusedAssetRoots.RegisterCallback(&MarkReferencedAssets, this);
}

AssetReferenceStorage::~AssetReferenceStorage()
{
    GetGlobalCallbacks().collectUnusedAssetRoots.UnregisterCallback(&MarkReferencedAssets, this);
}

void AssetReferenceStorage::AddReference(int32_t instanceID)
{
    m_Counts[instanceID] += 1;
}

void AssetReferenceStorage::RemoveReference(int32_t instanceID)
{
    auto found = m_Counts.find(instanceID);
    if (found == m_Counts.end())
        return;
    if (--found->second <= 0)
        m_Counts.erase(found);
}

int32_t AssetReferenceStorage::GetCount(int32_t instanceID) const
{
    auto found = m_Counts.find(instanceID);
    return found != m_Counts.end() ? found->second : 0;
}

AssetReferenceStorage& GetAssetReferenceStorage()
{
    return *s_Storage.GetOrCreate();
}

AssetReference::AssetReference(int32_t instanceID) : m_InstanceID(instanceID)
{
    if (m_InstanceID != 0)
        GetAssetReferenceStorage().AddReference(m_InstanceID);
}

AssetReference& AssetReference::operator=(const AssetReference& other)
{
    if (other.m_InstanceID == m_InstanceID)
        return *this;
    if (m_InstanceID != 0)
        GetAssetReferenceStorage().RemoveReference(m_InstanceID);
    m_InstanceID = other.m_InstanceID;
    if (m_InstanceID != 0)
        GetAssetReferenceStorage().AddReference(m_InstanceID);
    return *this;
}

AssetReference::~AssetReference()
{
    if (m_InstanceID != 0)
        GetAssetReferenceStorage().RemoveReference(m_InstanceID);
}
