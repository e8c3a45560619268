// The particle module for velocity over lifetime. Only its place in the module set, its constructed
// members and its stored enabled flag exist so far; its settings and kernels are added here later.
#pragma once
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/MinMaxCurve.h"

class VelocityModule : public ParticleSystemModule
{
public:
    explicit VelocityModule(MemLabelId label)
        : x(label), y(label), z(label), orbitalX(label), orbitalY(label), orbitalZ(label), orbitalOffsetX(label), orbitalOffsetY(label),
          orbitalOffsetZ(label), radial(label), speedModifier(label)
    {
        Reset();
    }

    void Reset() override { enabled = false; }

    static const char* GetTypeString() { return "VelocityModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve orbitalX;
    MinMaxCurve orbitalY;
    MinMaxCurve orbitalZ;
    MinMaxCurve orbitalOffsetX;
    MinMaxCurve orbitalOffsetY;
    MinMaxCurve orbitalOffsetZ;
    MinMaxCurve radial;
    MinMaxCurve speedModifier;
};
