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
    // One pointer per entry: 249 of them stay on the stack.
    TempAllocScope scratch(subEmitters.size() * sizeof(const SubEmitterData*), alignof(const SubEmitterData*));
    const SubEmitterData** kept = scratch.Get<const SubEmitterData*>();
    size_t keptCount = 0;
    for (const SubEmitterData& entry : subEmitters)
    {
        ParticleSystem* system = ObjectCast<ParticleSystem>(ResolveInstanceID(entry.emitter));
        const GameObject* gameObject = system != nullptr ? system->GetGameObjectPtr() : nullptr;
        // A system never spawns into itself.
        if (gameObject == nullptr || !gameObject->IsSelfActive() || system == owner)
            continue;
        kept[keptCount++] = &entry;
    }
    // List order breaks ties, so the first of equal entries is the one kept.
    std::sort(kept, kept + keptCount, [](const SubEmitterData* a, const SubEmitterData* b) {
        if (a->type != b->type)
            return a->type < b->type;
        if (a->emitter != b->emitter)
            return a->emitter < b->emitter;
        return a < b;
    });
    int written = 0;
    for (size_t i = 0; i < keptCount; ++i)
    {
        const SubEmitterData& entry = *kept[i];
        if (i > 0 && kept[i - 1]->type == entry.type && kept[i - 1]->emitter == entry.emitter)
            continue;
        // Resolved above, so loaded now.
        systems[written] = static_cast<ParticleSystem*>(FindRegisteredObject(entry.emitter));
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
