#include "engine/particles/modules/SubModule.h"
#include <algorithm>
#include "engine/core/memory/TempAllocScope.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/PPtr.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/modules/ParticleModuleTransfers.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
// The least stored bytes of one entry: a reference (4 + 8), type, properties, probability.
constexpr size_t kStoredEntryBytes = 24;

// The six fixed references of version-1 data, two per event.
struct OldSubEmitterFields
{
    const char* first;
    const char* second;
    int32_t type;
};
constexpr OldSubEmitterFields kOldFields[] = {
    {"subEmitterBirth", "subEmitterBirth1", kSubEmitterBirth},
    {"subEmitterCollision", "subEmitterCollision1", kSubEmitterCollision},
    {"subEmitterDeath", "subEmitterDeath1", kSubEmitterDeath},
};

template<class TransferFunction>
void ReadOldSubEmitters(TransferFunction& transfer, dynamic_array<SubEmitterData>& list)
{
    list.clear();
    for (const OldSubEmitterFields& fields : kOldFields)
    {
        // Fresh scratch references for every pair: an absent field adds nothing, where a kept
        // scratch would file the previous event's emitter under this one.
        for (const char* name : {fields.first, fields.second})
        {
            PPtr<ParticleSystem> reference;
            transfer.Transfer(reference, name);
            if (!reference.IsNull())
                list.push_back(SubEmitterData{reference.GetInstanceID(), fields.type, 0, 1.0f});
        }
    }
    if (list.empty())
        list.push_back(SubEmitterData());
}

// One kept entry while GetSubEmitters sorts them.
struct UsableSubEmitter
{
    const SubEmitterData* entry;
    ParticleSystem* system;
};
} // namespace

template<class TransferFunction>
void SubEmitterData::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    PPtr<ParticleSystem> reference = PPtr<ParticleSystem>::FromInstanceID(emitter);
    transfer.Transfer(reference, "emitter");
    emitter = reference.GetInstanceID();
    transfer.Transfer(type, "type");
    type = std::clamp(type, int32_t(kSubEmitterBirth), int32_t(kSubEmitterReserved));
    transfer.Transfer(properties, "properties");
    TransferFloat01(emitProbability, transfer, "emitProbability");
    if constexpr (TransferFunction::kIsReading)
    {
        // Older entries knew no lifetime (0x08) or age-fraction (0x10) inheritance.
        if (transfer.IsVersionSmallerOrEqual(1))
            properties &= ~0x08;
        if (transfer.IsVersionSmallerOrEqual(2))
            properties &= ~0x10;
    }
}

template<class TransferFunction>
void SubModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kVersion);
    ParticleSystemModule::Transfer(transfer);
    TransferArrayElementByElement(transfer, subEmitters, "subEmitters", kStoredEntryBytes);
    if constexpr (TransferFunction::kIsReading)
    {
        if (transfer.IsVersionSmallerOrEqual(1))
            ReadOldSubEmitters(transfer, subEmitters);
    }
}

int SubModule::GetSubEmitters(const ParticleSystem* owner, ParticleSystem** systems, int32_t* properties, float* probabilities,
                              int32_t (&counts)[kSubEmitterTypeCount]) const
{
    std::fill(std::begin(counts), std::end(counts), 0);
    if (!enabled || subEmitters.empty())
        return 0;
    TempAllocScope scratch(subEmitters.size() * sizeof(UsableSubEmitter), alignof(UsableSubEmitter));
    UsableSubEmitter* kept = scratch.Get<UsableSubEmitter>();
    size_t keptCount = 0;
    for (const SubEmitterData& entry : subEmitters)
    {
        ParticleSystem* system = ObjectCast<ParticleSystem>(ResolveInstanceID(entry.emitter));
        const GameObject* gameObject = system != nullptr ? system->GetGameObjectPtr() : nullptr;
        // A system never spawns into itself.
        if (gameObject == nullptr || !gameObject->IsSelfActive() || system == owner)
            continue;
        kept[keptCount++] = UsableSubEmitter{&entry, system};
    }
    // List order breaks ties, so the first of equal entries is the one kept.
    std::sort(kept, kept + keptCount, [](const UsableSubEmitter& a, const UsableSubEmitter& b) {
        if (a.entry->type != b.entry->type)
            return a.entry->type < b.entry->type;
        if (a.entry->emitter != b.entry->emitter)
            return a.entry->emitter < b.entry->emitter;
        return a.entry < b.entry;
    });
    int written = 0;
    for (size_t i = 0; i < keptCount; ++i)
    {
        const SubEmitterData& entry = *kept[i].entry;
        if (i > 0 && kept[i - 1].entry->type == entry.type && kept[i - 1].system == kept[i].system)
            continue;
        systems[written] = kept[i].system;
        if (properties != nullptr)
            properties[written] = entry.properties;
        if (probabilities != nullptr)
            probabilities[written] = entry.emitProbability;
        ++counts[entry.type];
        ++written;
    }
    return written;
}

size_t SubModule::GetSubEmittersCount() const
{
    if (subEmitters.size() == 1 && ResolveInstanceID(subEmitters[0].emitter) == nullptr)
        return 0;
    return subEmitters.size();
}

template void SubModule::Transfer(BinaryWriteTransfer&);
template void SubModule::Transfer(BinaryReadTransfer&);
template void SubModule::Transfer(PPtrRemapTransfer&);
template void SubModule::Transfer(TypeTreeBuildTransfer&);
template void SubModule::Transfer(TypeTreeReadTransfer&);
