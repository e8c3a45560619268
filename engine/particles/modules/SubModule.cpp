#include "engine/particles/modules/SubModule.h"
#include <algorithm>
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
void ReadOldSubEmitters(TransferFunction& transfer, dynamic_array<SubEmitterEntry>& list)
{
    list.clear();
    for (const OldSubEmitterFields& fields : kOldFields)
    {
        // Fresh scratch references for every pair: an absent field adds nothing.
        for (const char* name : {fields.first, fields.second})
        {
            PPtr<ParticleSystem> reference;
            transfer.Transfer(reference, name);
            if (!reference.IsNull())
                list.push_back(SubEmitterEntry{reference.GetInstanceID(), fields.type, 0, 1.0f});
        }
    }
    if (list.empty())
        list.push_back(SubEmitterEntry());
}
} // namespace

template<class TransferFunction>
void SubEmitterEntry::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    PPtr<ParticleSystem> emitter = PPtr<ParticleSystem>::FromInstanceID(system);
    transfer.Transfer(emitter, "emitter");
    system = emitter.GetInstanceID();
    transfer.Transfer(type, "type");
    type = std::clamp(type, int32_t(kSubEmitterBirth), int32_t(kSubEmitterManual));
    transfer.Transfer(properties, "properties");
    TransferFloat01(probability, transfer, "emitProbability");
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

void SubModule::GetSubEmitters(const ParticleSystem* owner, dynamic_array<SubEmitterOutput>& out, int32_t (&counts)[kSubEmitterTypeCount]) const
{
    out.clear();
    std::fill(std::begin(counts), std::end(counts), 0);
    if (!enabled)
        return;
    for (const SubEmitterEntry& entry : subEmitters)
    {
        ParticleSystem* system = ObjectCast<ParticleSystem>(ResolveInstanceID(entry.system));
        const GameObject* gameObject = system != nullptr ? system->GetGameObjectPtr() : nullptr;
        // A system never spawns into itself.
        if (gameObject == nullptr || !gameObject->IsSelfActive() || system == owner)
            continue;
        out.push_back(SubEmitterOutput{system, entry.type, entry.properties, entry.probability});
    }
    std::stable_sort(out.begin(), out.end(), [](const SubEmitterOutput& a, const SubEmitterOutput& b) {
        if (a.type != b.type)
            return a.type < b.type;
        return a.system->GetInstanceID() < b.system->GetInstanceID();
    });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const SubEmitterOutput& a, const SubEmitterOutput& b) { return a.type == b.type && a.system == b.system; }),
              out.end());
    for (const SubEmitterOutput& output : out)
        ++counts[output.type];
}

size_t SubModule::GetSubEmittersCount() const
{
    if (subEmitters.size() == 1 && ResolveInstanceID(subEmitters[0].system) == nullptr)
        return 0;
    return subEmitters.size();
}

template void SubModule::Transfer(BinaryWriteTransfer&);
template void SubModule::Transfer(BinaryReadTransfer&);
template void SubModule::Transfer(PPtrRemapTransfer&);
template void SubModule::Transfer(TypeTreeBuildTransfer&);
template void SubModule::Transfer(TypeTreeReadTransfer&);
