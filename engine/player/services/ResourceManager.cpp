#include "engine/player/services/ResourceManager.h"
#include <algorithm>
#include <cstring>
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
// The stored size of a reference: file ID and path ID.
constexpr size_t kStoredReferenceSize = 12;

// One container entry as a stored "pair".
struct StoredContainerEntry
{
    core::string& key;
    PPtr<Object>& value;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferString(transfer, key, "first");
        transfer.Transfer(value, "second");
    }
};

template<class TransferFunction>
void TransferContainer(TransferFunction& transfer, ResourceManager::Container& container)
{
    int32_t count = int32_t(container.size());
    if (!transfer.BeginArray("m_Container", "map", count))
        return;
    if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        core::string key;
        PPtr<Object> value;
        StoredContainerEntry entry{key, value};
        transfer.Transfer(entry, "data");
    }
    else if constexpr (TransferFunction::kIsReading)
    {
        container.clear();
        if (IsStoredCountPlausible(transfer, count, sizeof(int32_t) + kStoredReferenceSize, "m_Container"))
            for (int32_t i = 0; i < count; ++i)
            {
                core::string key;
                PPtr<Object> value;
                StoredContainerEntry entry{key, value};
                transfer.Transfer(entry, "data");
                container.emplace(std::move(key), value);
            }
    }
    else
    {
        for (auto& pair : container)
        {
            core::string key = pair.first;
            StoredContainerEntry entry{key, pair.second};
            transfer.Transfer(entry, "data");
        }
    }
    transfer.EndArray();
}

bool IsScriptClass(InstanceID id, const TypeRecord* scriptType)
{
    if (scriptType == nullptr)
        return false;
    const TypeRecord* type = nullptr;
    if (IsRegisteredInstanceID(id))
        type = ResolveInstanceID(id)->GetType();
    else if (PersistentManager* manager = GetPersistentManager())
        type = manager->GetStoredClassOfInstanceID(id);
    return type != nullptr && type->IsDerivedFrom(scriptType);
}
} // namespace

template<class TransferFunction>
void ResourceManager_Dependency::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Object, "m_Object");
    TransferArray(transfer, m_Dependencies, "m_Dependencies", kStoredReferenceSize);
}

bool ResourcePathLess::operator()(const core::string& a, const core::string& b) const
{
    size_t common = std::min(a.size(), b.size());
    int order = common != 0 ? std::memcmp(a.data(), b.data(), common) : 0;
    return order != 0 ? order < 0 : a.size() < b.size();
}

ResourceManager::ResourceManager(MemLabelId label) : GlobalGameManager(label), m_DependentAssets(label)
{
    SetGameManagerByIndex(kManagerResourceManager, this);
}

template<class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    TransferContainer(transfer, m_Container);
    TransferArray(transfer, m_DependentAssets, "m_DependentAssets", kStoredReferenceSize + sizeof(int32_t));
    if constexpr (TransferFunction::kIsReading)
        SortDependentAssets();
}

ResourceManager::Range ResourceManager::GetPathRange(const core::string& path) const
{
    core::string key = path;
    char* bytes = key.MutableData();
    for (size_t i = 0; i < key.size(); ++i)
        if (bytes[i] >= 'A' && bytes[i] <= 'Z')
            bytes[i] = char(bytes[i] - 'A' + 'a');
    return m_Container.equal_range(key);
}

void ResourceManager::AddDependencies(PPtr<Object> object, const dynamic_array<PPtr<Object>>& dependencies)
{
    ResourceManager_Dependency entry;
    entry.m_Object = object;
    entry.m_Dependencies = dependencies;
    m_DependentAssets.push_back(entry);
    SortDependentAssets();
}

void ResourceManager::SortDependentAssets()
{
    std::sort(m_DependentAssets.begin(), m_DependentAssets.end(), [](const ResourceManager_Dependency& a, const ResourceManager_Dependency& b) {
        return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
    });
}

void ResourceManager::PreloadDependencies(InstanceID id)
{
    dynamic_array<InstanceID> visited(kMemTempAlloc);
    VisitDependencies(id, true, visited);
    visited.clear();
    VisitDependencies(id, false, visited);
}

void ResourceManager::VisitDependencies(InstanceID id, bool scriptsOnly, dynamic_array<InstanceID>& visited)
{
    if (std::find(visited.begin(), visited.end(), id) != visited.end())
        return;
    auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), id,
                                  [](const ResourceManager_Dependency& entry, InstanceID key) { return entry.m_Object.GetInstanceID() < key; });
    if (found == m_DependentAssets.end() || found->m_Object.GetInstanceID() != id)
        return;
    visited.push_back(id);
    const TypeRecord* scriptType = FindTypeByName("MonoScript");
    for (const PPtr<Object>& dependency : found->m_Dependencies)
    {
        InstanceID dependencyID = dependency.GetInstanceID();
        if (!scriptsOnly || IsScriptClass(dependencyID, scriptType))
            ResolveInstanceID(dependencyID);
        VisitDependencies(dependencyID, scriptsOnly, visited);
    }
}

ResourceManager* GetResourceManager()
{
    return static_cast<ResourceManager*>(FindGameManagerByIndex(kManagerResourceManager));
}

REDER_IMPLEMENT_CLASS(ResourceManager, "ResourceManager", "", 147, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(ResourceManager)
