// Sub-emitters: other particle systems that emit when this system's particles are born, collide,
// die or trigger, taking over what their properties say of the parent particle.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/particles/ParticleSystemModule.h"

class ParticleSystem;

enum SubEmitterType : int32_t
{
    kSubEmitterBirth = 0,
    kSubEmitterCollision = 1,
    kSubEmitterDeath = 2,
    kSubEmitterTrigger = 3,
    // Collected like the others, but no event emits from it.
    kSubEmitterReserved = 4,
    kSubEmitterTypeCount = 5,
};

struct SubEmitterData
{
    int32_t emitter = 0; // instance ID of the sub-emitter's ParticleSystem
    int32_t type = kSubEmitterBirth;
    int32_t properties = 0;
    float emitProbability = 1.0f;

    static const char* GetTypeString() { return "SubEmitterData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class SubModule : public ParticleSystemModule
{
public:
    static constexpr int32_t kVersion = 2;

    explicit SubModule(MemLabelId label) : subEmitters(label) { ResetToDefaults(); }

    void ResetToDefaults() override
    {
        enabled = false;
        subEmitters.clear();
    }

    static const char* GetTypeString() { return "SubModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Writes the usable sub-emitters (resolved, own GameObject active, not owner itself) sorted by
    // type and instance ID, each (type, system) once, and the size of each type's group; returns
    // how many were written. properties and probabilities may be null. The arrays hold
    // GetSubEmittersCount() entries. Nothing while disabled.
    int GetSubEmitters(const ParticleSystem* owner, ParticleSystem** systems, int32_t* properties, float* probabilities,
                       int32_t (&counts)[kSubEmitterTypeCount]) const;
    // An upper bound of GetSubEmitters' output: the list's size, except 0 for a single entry
    // that names nothing.
    size_t GetSubEmittersCount() const;

    dynamic_array<SubEmitterData> subEmitters;
};
