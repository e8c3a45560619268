// Two custom data streams per particle for shaders and scripts: each off, a vector of one to four
// components (a curve each over the particle's age) or a colour.
#pragma once
#include <algorithm>
#include <cstdio>
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/MinMaxGradient.h"
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/modules/ParticleModuleTransfers.h"

class ParticleSystemParticles;

enum CustomDataMode : int32_t
{
    kCustomDataOff = 0,
    kCustomDataVector = 1,
    kCustomDataColor = 2,
};

class CustomDataModule : public ParticleSystemModule
{
public:
    explicit CustomDataModule(MemLabelId label);
    void ResetToDefaults() override;
    // Every stored value is clamped as it is read: nothing is left to repair.
    void CheckConsistency() {}

    static const char* GetTypeString() { return "CustomDataModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        char name[32];
        for (int s = 0; s < 2; ++s)
        {
            std::snprintf(name, sizeof(name), "mode%d", s);
            transfer.Transfer(mode[s], name);
            mode[s] = std::clamp(mode[s], int32_t(kCustomDataOff), int32_t(kCustomDataColor));
            std::snprintf(name, sizeof(name), "vectorComponentCount%d", s);
            transfer.Transfer(vectorComponentCount[s], name);
            vectorComponentCount[s] = std::clamp(vectorComponentCount[s], 1, 4);
            std::snprintf(name, sizeof(name), "color%d", s);
            transfer.Transfer(color[s], name);
            for (int c = 0; c < 4; ++c)
            {
                std::snprintf(name, sizeof(name), "vector%d_%d", s, c);
                TransferMinMaxCurve(vector[s][c], transfer, name);
            }
        }
    }

    // Writes the managed components of both streams for [fromIndex, toIndex); others keep their values.
    void Update(ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex) const;

    int32_t mode[2];
    int32_t vectorComponentCount[2];
    MinMaxCurve vector[2][4];
    MinMaxGradient color[2];
};
