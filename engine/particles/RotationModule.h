// The particle module for angular velocity over lifetime. Only its place in the module set, its constructed
// members and its stored enabled flag exist so far; its settings and kernels are added here later.
#pragma once
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystemModule.h"

class RotationModule : public ParticleSystemModule
{
public:
    explicit RotationModule(MemLabelId label) : x(label), y(label), curve(label) { Reset(); }

    void Reset() override { enabled = false; }

    static const char* GetTypeString() { return "RotationModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }

    // Angular velocity about x, y and z; in memory only until the module's settings are stored.
    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;
};
