#include "engine/render/gi/GIDataRegistry.h"
#include <new>
#include "engine/core/memory/Memory.h"

namespace
{
template<class Record>
void Stage(core::hash_map<int32_t, dynamic_array<Record>*>& staged, int32_t loadID, const Record& record)
{
    auto it = staged.find(loadID);
    if (it == staged.end())
        it = staged.insert(loadID, new (REDER_MALLOC(kMemGI, sizeof(dynamic_array<Record>))) dynamic_array<Record>(kMemGI)).first;
    it->second->push_back(record);
}

template<class Record>
void Commit(core::hash_map<int32_t, dynamic_array<Record>*>& staged, int32_t loadID, std::map<Hash128, Record>& committed, Hash128Set& identifiers)
{
    const auto it = staged.find(loadID);
    if (it == staged.end())
        return;
    dynamic_array<Record>* records = it->second;
    for (Record& record : *records)
    {
        if (committed.emplace(record.identifier, record).second)
            identifiers.Add(record.identifier);
        else
            record.Release();
    }
    records->~dynamic_array<Record>();
    REDER_FREE(kMemGI, records);
    staged.erase(loadID);
}

template<class Record>
void Remove(std::map<Hash128, Record>& committed, Hash128Set& identifiers, const Hash128& identifier)
{
    const auto it = committed.find(identifier);
    if (it != committed.end())
    {
        it->second.Release();
        committed.erase(it);
    }
    identifiers.Remove(identifier);
}

template<class Record>
size_t Retain(std::map<Hash128, Record>& committed, Hash128Set& identifiers, const Hash128Set& keep)
{
    const Hash128SetDifference difference = SetDifference(identifiers, keep);
    for (const Hash128& identifier : difference.removed)
        Remove(committed, identifiers, identifier);
    return difference.removed.size();
}

template<class Record>
void Prune(std::map<Hash128, Record>& committed, Hash128Set& identifiers, const std::function<bool(const Hash128&)>& stillKnown)
{
    dynamic_array<Hash128> unknown(kMemGI);
    for (const auto& entry : committed)
        if (!stillKnown(entry.first))
            unknown.push_back(entry.first);
    for (const Hash128& identifier : unknown)
        Remove(committed, identifiers, identifier);
}

template<class Record>
void FreeStaged(core::hash_map<int32_t, dynamic_array<Record>*>& staged)
{
    for (auto& entry : staged)
    {
        entry.second->~dynamic_array<Record>();
        REDER_FREE(kMemGI, entry.second);
    }
}
} // namespace

GIDataRegistry::~GIDataRegistry()
{
    WaitIdle();
    FreeStaged(m_StagedSystems);
    FreeStaged(m_StagedProbeSets);
}

void GIDataRegistry::StageSystem(int32_t loadID, const RadiosityData& record)
{
    Mutex::AutoLock lock(m_Mutex);
    Stage(m_StagedSystems, loadID, record);
}

void GIDataRegistry::StageProbeSet(int32_t loadID, const ProbeSetRecord& record)
{
    Mutex::AutoLock lock(m_Mutex);
    Stage(m_StagedProbeSets, loadID, record);
}

void GIDataRegistry::CommitStaged(int32_t loadID)
{
    Mutex::AutoLock lock(m_Mutex);
    Commit(m_StagedSystems, loadID, m_Systems, m_SystemIdentifiers);
    Commit(m_StagedProbeSets, loadID, m_ProbeSets, m_ProbeSetIdentifiers);
}

RadiosityData* GIDataRegistry::FindSystem(const Hash128& identifier)
{
    const auto it = m_Systems.find(identifier);
    return it != m_Systems.end() ? &it->second : nullptr;
}

ProbeSetRecord* GIDataRegistry::FindProbeSet(const Hash128& identifier)
{
    const auto it = m_ProbeSets.find(identifier);
    return it != m_ProbeSets.end() ? &it->second : nullptr;
}

void GIDataRegistry::RemoveSystem(const Hash128& identifier)
{
    Remove(m_Systems, m_SystemIdentifiers, identifier);
}

void GIDataRegistry::RemoveProbeSet(const Hash128& identifier)
{
    Remove(m_ProbeSets, m_ProbeSetIdentifiers, identifier);
}

size_t GIDataRegistry::RetainSystems(const Hash128Set& keep)
{
    return Retain(m_Systems, m_SystemIdentifiers, keep);
}

size_t GIDataRegistry::RetainProbeSets(const Hash128Set& keep)
{
    return Retain(m_ProbeSets, m_ProbeSetIdentifiers, keep);
}

void GIDataRegistry::PruneSystems(const std::function<bool(const Hash128&)>& stillKnown)
{
    Prune(m_Systems, m_SystemIdentifiers, stillKnown);
}

void GIDataRegistry::PruneProbeSets(const std::function<bool(const Hash128&)>& stillKnown)
{
    Prune(m_ProbeSets, m_ProbeSetIdentifiers, stillKnown);
}

void GIDataRegistry::WaitIdle()
{
    Mutex::AutoLock lock(m_Mutex);
}
