// The particle module for the initial values of new particles. So far it holds the start values
// the simulation step reads (lifetime, speed, size, the particle limit) and its stored enabled
// flag; its full settings, their transfer and its kernels are added here later.
#pragma once
#include <algorithm>
#include <utility>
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

    // The largest start lifetime the curve can give.
    float GetLargestStartLifetime() const
    {
        float largest = std::max(startLifetime.GetScalar(), startLifetime.GetMinScalar());
        if (startLifetime.IsConstantMode())
            return largest;
        std::pair<float, float> range(0.0f, 0.0f);
        for (const AnimationCurve* curve : {startLifetime.GetMaxCurve(), startLifetime.GetMinCurve()})
            if (curve != nullptr)
                range = CurveValueRange(*curve, range);
        return std::max(range.first * startLifetime.GetScalar(), range.second * startLifetime.GetScalar());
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
