// The particle module for size over lifetime. Only its place in the module set, its constructed
// members and its stored enabled flag exist so far; its settings and kernels are added here later.
#pragma once
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/MinMaxCurve.h"

class SizeModule : public ParticleSystemModule
{
public:
    explicit SizeModule(MemLabelId label) : curve(label), y(label), z(label)
    {
        Reset();
    }

    void Reset() override { enabled = false; }

    static const char* GetTypeString() { return "SizeModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }

    MinMaxCurve curve;
    MinMaxCurve y;
    MinMaxCurve z;
};
