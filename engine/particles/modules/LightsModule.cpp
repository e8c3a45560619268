#include "engine/particles/modules/LightsModule.h"

#include <algorithm>
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/modules/ParticleModuleTransfers.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
ParticleLightInstancesFactory g_LightInstancesFactory = nullptr;
}

void SetParticleLightInstancesFactory(ParticleLightInstancesFactory factory)
{
    g_LightInstancesFactory = factory;
}

LightsModule::LightsModule(MemLabelId label) : rangeCurve(label), intensityCurve(label)
{
    SeedParticleRandom(selectionRandom, 0);
    ResetToDefaults();
}

void LightsModule::ResetToDefaults()
{
    enabled = false;
    ratio = 0.0f;
    randomDistribution = useParticleColor = sizeAffectsRange = alphaAffectsIntensity = true;
    rangeCurve.Reset(kMinMaxCurveScalar, 1.0f);
    intensityCurve.Reset(kMinMaxCurveScalar, 1.0f);
    maxLights = 20;
    ratioAccumulator = 0.0f;
    ReleaseAll();
}

void LightsModule::RefreshTemplate(const ParticleSystem& system)
{
    if (m_Instances == nullptr && g_LightInstancesFactory != nullptr)
        m_Instances.reset(g_LightInstancesFactory());
    if (m_Instances != nullptr)
        m_Instances->RefreshTemplate(*this, system);
}

void LightsModule::Update(const ParticleLightBuildInput& input)
{
    if (m_Instances != nullptr)
        m_Instances->Build(*this, input);
}

void LightsModule::RecycleLights()
{
    if (m_Instances != nullptr)
        m_Instances->Recycle();
}

template<class TransferFunction>
void LightsModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    TransferFloat01(ratio, transfer, "ratio");
    transfer.Transfer(light, "light");
    transfer.Transfer(randomDistribution, "randomDistribution");
    transfer.Transfer(useParticleColor, "color");
    transfer.Transfer(sizeAffectsRange, "range");
    transfer.Transfer(alphaAffectsIntensity, "intensity");
    TransferMinMaxCurveNonNegative(rangeCurve, transfer, "rangeCurve");
    TransferMinMaxCurveNonNegative(intensityCurve, transfer, "intensityCurve");
    transfer.Transfer(maxLights, "maxLights");
    maxLights = std::max(maxLights, 0);
}

void LightsModule::Seed(uint32_t systemSeed)
{
    selectionRandom.x = systemSeed;
    selectionRandom.y = 1812433253u * systemSeed + 1u;
    selectionRandom.z = 88293849u * systemSeed + 1812433254u;
    selectionRandom.w = 1812433253u * selectionRandom.z + 1u;
    ratioAccumulator = 0.0f;
}

void LightsModule::SelectParticles(ParticleSystemParticles& particles, size_t first, size_t count)
{
    if (!particles.usesLightBits)
        particles.AddLightBits();
    const size_t end = particles.GetParticleCount();
    for (size_t i = first; i < end; ++i)
    {
        bool lit = false;
        if (randomDistribution)
            lit = ratio != 0.0f && RandomFloat01(selectionRandom) <= ratio;
        else if (i - first < count)
        {
            ratioAccumulator += ratio;
            lit = ratioAccumulator >= 1.0f;
            if (lit)
                ratioAccumulator -= 1.0f;
        }
        particles.SetLightBit(i, lit);
    }
}

template void LightsModule::Transfer(BinaryWriteTransfer&);
template void LightsModule::Transfer(BinaryReadTransfer&);
template void LightsModule::Transfer(PPtrRemapTransfer&);
template void LightsModule::Transfer(TypeTreeBuildTransfer&);
template void LightsModule::Transfer(TypeTreeReadTransfer&);
