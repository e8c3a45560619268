// Precomputed GI records: staged per scene load on the loading thread, committed by the main
// thread into maps keyed by system or probe-set identifier, removed when no scene needs them.
// Staging and committing take the mutex; lookups and removals touch only the committed maps.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/containers/HashMap.h"
#include "engine/core/threads/Mutex.h"
#include "engine/render/gi/Hash128Set.h"
#include "engine/render/gi/RadiosityData.h"

class GIDataRegistry
{
public:
    GIDataRegistry() = default;
    // Frees the containers, not the records: the owner removes or prunes every entry first.
    ~GIDataRegistry();
    GIDataRegistry(const GIDataRegistry&) = delete;
    GIDataRegistry& operator=(const GIDataRegistry&) = delete;

    void StageSystem(int32_t loadID, const RadiosityData& record);
    void StageProbeSet(int32_t loadID, const ProbeSetRecord& record);
    // Moves what the load staged into the committed maps; an identifier already committed
    // keeps its record and the staged copy is released.
    void CommitStaged(int32_t loadID);

    RadiosityData* FindSystem(const Hash128& identifier);
    ProbeSetRecord* FindProbeSet(const Hash128& identifier);
    void RemoveSystem(const Hash128& identifier);
    void RemoveProbeSet(const Hash128& identifier);
    // Remove every committed entry not in the set; return how many went.
    size_t RetainSystems(const Hash128Set& keep);
    size_t RetainProbeSets(const Hash128Set& keep);
    // Remove every committed entry for which `stillKnown` answers false.
    void PruneSystems(const std::function<bool(const Hash128&)>& stillKnown);
    void PruneProbeSets(const std::function<bool(const Hash128&)>& stillKnown);
    // Returns once no staging is under way.
    void WaitIdle();

    const Hash128Set& CommittedSystemIdentifiers() const { return m_SystemIdentifiers; }
    const Hash128Set& CommittedProbeSetIdentifiers() const { return m_ProbeSetIdentifiers; }

private:
    Mutex m_Mutex;
    core::hash_map<int32_t, dynamic_array<RadiosityData>*> m_StagedSystems;
    core::hash_map<int32_t, dynamic_array<ProbeSetRecord>*> m_StagedProbeSets;
    Hash128Set m_SystemIdentifiers;
    std::map<Hash128, RadiosityData> m_Systems;
    Hash128Set m_ProbeSetIdentifiers;
    std::map<Hash128, ProbeSetRecord> m_ProbeSets;
};
