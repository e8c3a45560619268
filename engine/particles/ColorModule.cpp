#include "engine/particles/ColorModule.h"
#include "engine/particles/ParticleGradientKernels.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemParticles.h"

void ColorModule::Apply(const ParticleSystemParticles& particles, ColorRGBA32* colors) const
{
    MinMaxMergedGradients merged;
    gradient.BuildMergedGradients(merged);
    MultiplyColorsByGradient(particles, colors, particles.GetParticleCount(), gradient, merged);
}

void ColorModule::EvaluateParticleColor(const ManagedParticleRecord& particle, ColorRGBA32& color) const
{
    const float t = particle.startLifetime != 0.0f ? (particle.startLifetime - particle.remainingLifetime) / particle.startLifetime : 0.0f;
    const ColorRGBA32 g = gradient.Evaluate(t, ParticleRandom01(particle.randomSeed, kColorRandomOffset));
    auto scale = [](uint32_t c, uint32_t factor) { return uint8_t((c * (factor + 1u)) >> 8); };
    color = ColorRGBA32(scale(color.r, g.r), scale(color.g, g.g), scale(color.b, g.b), scale(color.a, g.a));
}
