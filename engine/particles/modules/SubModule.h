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
    // Raised by no event; a script's manual trigger.
    kSubEmitterManual = 4,
    kSubEmitterTypeCount = 5,
};

struct SubEmitterEntry
{
    int32_t system = 0; // instance ID of the sub-emitter's ParticleSystem
    int32_t type = kSubEmitterBirth;
    int32_t properties = 0;
    float probability = 1.0f;

    static const char* GetTypeString() { return "SubEmitterData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One usable sub-emitter as GetSubEmitters hands it out.
struct SubEmitterOutput
{
    ParticleSystem* system;
    int32_t type;
    int32_t properties;
    float probability;
};

class SubModule : public ParticleSystemModule
{
public:
    static constexpr int32_t kVersion = 2;

    explicit SubModule(MemLabelId label) : subEmitters(label) { Reset(); }

    void Reset() override
    {
        enabled = false;
        subEmitters.clear();
    }

    static const char* GetTypeString() { return "SubModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The usable sub-emitters (resolved, own GameObject active, not owner itself) sorted by type
    // and instance ID, each (type, system) once; counts per type. Nothing while disabled.
    void GetSubEmitters(const ParticleSystem* owner, dynamic_array<SubEmitterOutput>& out, int32_t (&counts)[kSubEmitterTypeCount]) const;
    // An upper bound of GetSubEmitters' output: the list's size, except 0 for a single entry
    // that names nothing.
    size_t GetSubEmittersCount() const;

    dynamic_array<SubEmitterEntry> subEmitters;
};
