// Counts that native code holds on assets, so that the unused-asset collection keeps them: the
// process-wide AssetReferenceStorage (instance ID -> count) and AssetReference, one holder of one
// count.
#pragma once
#include <cstdint>
#include "engine/core/containers/HashMap.h"

class AssetReferenceStorage
{
public:
    // Joins the unused-asset collection's roots (collectUnusedAssetRoots) until destroyed.
    AssetReferenceStorage();
    ~AssetReferenceStorage();
    AssetReferenceStorage(const AssetReferenceStorage&) = delete;
    AssetReferenceStorage& operator=(const AssetReferenceStorage&) = delete;

    // The ID enters with 0 when absent, then gains 1.
    void AddReference(int32_t instanceID);
    // Loses 1; at 0 the ID leaves the map.
    void RemoveReference(int32_t instanceID);
    // 0 for an ID the map does not hold.
    int32_t GetCount(int32_t instanceID) const;
    // Every held ID, whatever its count: the roots the unused-asset collection must keep.
    template<class Function>
    void ForEachReferencedInstanceID(Function function) const
    {
        for (const auto& entry : m_Counts)
            function(entry.first);
    }

private:
    core::hash_map<int32_t, int32_t> m_Counts;
};

// Created on first use, freed at run-time clean-up.
AssetReferenceStorage& GetAssetReferenceStorage();

class AssetReference
{
public:
    AssetReference() : m_InstanceID(0) {}
    explicit AssetReference(int32_t instanceID);
    AssetReference(const AssetReference& other) : AssetReference(other.m_InstanceID) {}
    AssetReference& operator=(const AssetReference& other);
    ~AssetReference();

    // Forgets the ID without giving its count back (an empty holder's initialisation).
    void Clear() { m_InstanceID = 0; }
    int32_t GetInstanceID() const { return m_InstanceID; }

private:
    int32_t m_InstanceID;
};
