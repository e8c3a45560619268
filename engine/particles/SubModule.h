// The particle module for sub-emitters: other particle systems that emit when this system's
// particles are born, collide, die or trigger. So far it holds its list in memory (the systems by
// instance ID) and its stored enabled flag; the stored list and the inherited properties are
// added here later.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/particles/ParticleSystemModule.h"

enum SubEmitterType : int32_t
{
    kSubEmitterBirth = 0,
    kSubEmitterCollision = 1,
    kSubEmitterDeath = 2,
    kSubEmitterTrigger = 3,
    kSubEmitterManual = 4,
};

struct SubEmitterEntry
{
    int32_t system = 0; // instance ID of the sub-emitter's ParticleSystem
    int32_t type = kSubEmitterBirth;
    int32_t properties = 0;
    float probability = 1.0f;
};

class SubModule : public ParticleSystemModule
{
public:
    explicit SubModule(MemLabelId label) : subEmitters(label) { Reset(); }

    void Reset() override
    {
        enabled = false;
        subEmitters.clear();
    }

    static const char* GetTypeString() { return "SubModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }

    dynamic_array<SubEmitterEntry> subEmitters;
};
