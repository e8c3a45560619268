#include "engine/particles/modules/ColorBySpeedModule.h"

#include <algorithm>
#include <cmath>
#include "engine/particles/ParticleGradientKernels.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/serialize/TransferImplement.h"

ColorBySpeedModule::ColorBySpeedModule(MemLabelId label) : gradient(label)
{
    gradient.Reset(kMinMaxGradientColor);
    ResetToDefaults();
}

void ColorBySpeedModule::ResetToDefaults()
{
    enabled = false;
    range = Vector2f(0.0f, 1.0f);
    gradient.Reset(kMinMaxGradientGradient);
}

template<class TransferFunction>
void ColorBySpeedModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    transfer.Transfer(gradient, "gradient");
    transfer.Transfer(range, "range", 0x200000);
    range.x = range.x > 0.0f ? range.x : 0.0f;
    range.y = range.y > 0.0f ? range.y : 0.0f;
}

void ColorBySpeedModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* colors) const
{
    MinMaxMergedGradients merged;
    gradient.BuildMergedGradients(merged);
    MultiplyColorsBySpeed(particles, colors, particles.GetParticleCount(), gradient, merged, RangeToScaleOffset(range.x, range.y),
                          kColorBySpeedRandomOffset);
}

void ColorBySpeedModule::ApplyToParticle(const ManagedParticleRecord& particle, ColorRGBA32& color) const
{
    const ScaleOffset map = RangeToScaleOffset(range.x, range.y);
    const float speed = Magnitude(particle.velocity + particle.animatedVelocity);
    const float t = std::min(1.0f, std::max(0.0f, map.offset + speed * map.scale));
    const ColorRGBA32 g = gradient.Evaluate(t, ParticleRandom01(particle.randomSeed, kColorBySpeedRandomOffset));
    const auto scale = [](uint8_t c, uint8_t factor) { return uint8_t((uint32_t(c) * (uint32_t(factor) + 1u)) >> 8); };
    color = ColorRGBA32(scale(color.r, g.r), scale(color.g, g.g), scale(color.b, g.b), scale(color.a, g.a));
}

template void ColorBySpeedModule::Transfer(BinaryWriteTransfer&);
template void ColorBySpeedModule::Transfer(BinaryReadTransfer&);
template void ColorBySpeedModule::Transfer(PPtrRemapTransfer&);
template void ColorBySpeedModule::Transfer(TypeTreeBuildTransfer&);
template void ColorBySpeedModule::Transfer(TypeTreeReadTransfer&);
