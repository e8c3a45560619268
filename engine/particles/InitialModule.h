// The particle module for initial values of new particles. Only its place in the module set, its constructed members and
// its stored enabled flag exist so far; its settings and kernels are added here later.
#pragma once
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/MinMaxCurve.h"

class InitialModule : public ParticleSystemModule
{
public:
    explicit InitialModule(MemLabelId label) : startLifetime(label), startSpeed(label), gravityModifier(label)
    {
        Reset();
    }

    void Reset() override { enabled = true; }

    static const char* GetTypeString() { return "InitialModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxCurve gravityModifier;
};
