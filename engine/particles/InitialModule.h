// The particle module for the initial values of new particles. So far it holds the start values
// the simulation step reads (lifetime, speed, size, the particle limit) and its stored enabled
// flag; its full settings, their transfer and its kernels are added here later.
#pragma once
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystemModule.h"

class InitialModule : public ParticleSystemModule
{
public:
    explicit InitialModule(MemLabelId label) : startLifetime(label), startSpeed(label), startSize(label), gravityModifier(label)
    {
        Reset();
    }

    void Reset() override
    {
        enabled = true;
        startLifetime.Reset(kMinMaxCurveScalar, 5.0f);
        startSpeed.Reset(kMinMaxCurveScalar, 5.0f);
        startSize.Reset(kMinMaxCurveScalar, 1.0f);
        gravityModifier.Reset(kMinMaxCurveScalar, 0.0f);
        maxNumParticles = 1000;
    }

    static const char* GetTypeString() { return "InitialModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxCurve startSize;
    MinMaxCurve gravityModifier;
    int32_t maxNumParticles = 1000;
};
