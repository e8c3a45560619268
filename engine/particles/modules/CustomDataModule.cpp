#include "engine/particles/modules/CustomDataModule.h"
#include "engine/core/color/Gradient.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemParticles.h"

namespace
{
constexpr uint32_t kCustomDataRandomBase = 0x73A7F7BAu;

ColorRGBAf GradientAt(const Gradient* gradient, float t)
{
    return gradient != nullptr ? gradient->Evaluate(t) : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

// The colour of one particle at age t with its random number r.
ColorRGBAf EvaluateColor(const MinMaxGradient& gradient, float t, float r)
{
    switch (gradient.GetMode())
    {
        case kMinMaxGradientGradient: return GradientAt(gradient.GetMaxGradient(), t);
        case kMinMaxGradientTwoColors: return Lerp(gradient.GetMinColor(), gradient.GetMaxColor(), r);
        case kMinMaxGradientTwoGradients: return Lerp(GradientAt(gradient.GetMinGradient(), t), GradientAt(gradient.GetMaxGradient(), t), r);
        // A random colour: the gradient at the particle's own random time.
        case kMinMaxGradientRandomColor: return GradientAt(gradient.GetMaxGradient(), r);
        default: return gradient.GetMaxColor();
    }
}
} // namespace

CustomDataModule::CustomDataModule(MemLabelId label)
    : vector{{MinMaxCurve(label), MinMaxCurve(label), MinMaxCurve(label), MinMaxCurve(label)},
             {MinMaxCurve(label), MinMaxCurve(label), MinMaxCurve(label), MinMaxCurve(label)}},
      color{MinMaxGradient(label), MinMaxGradient(label)}
{
    Reset();
}

void CustomDataModule::Reset()
{
    enabled = false;
    for (int s = 0; s < 2; ++s)
    {
        mode[s] = kCustomDataOff;
        vectorComponentCount[s] = 4;
        color[s].Reset(kMinMaxGradientColor);
        for (MinMaxCurve& curve : vector[s])
            curve.Reset(kMinMaxCurveScalar, 0.0f);
    }
}

void CustomDataModule::Update(ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex) const
{
    toIndex = std::min(toIndex, particles.GetParticleCount());
    for (int s = 0; s < 2; ++s)
    {
        if (mode[s] == kCustomDataOff || !particles.usesCustomData[s])
            continue;
        ParticleFloatArray* out = particles.customData[s];
        if (mode[s] == kCustomDataVector)
        {
            for (int c = 0; c < vectorComponentCount[s]; ++c)
            {
                const uint32_t salt = kCustomDataRandomBase + uint32_t(4 * s + c + 1);
                for (size_t i = fromIndex; i < toIndex; ++i)
                    out[c][i] = vector[s][c].Evaluate(particles.agePercent[i] * 0.01f, ParticleRandom01(particles.randomSeed[i], salt));
            }
            continue;
        }
        const uint32_t salt = kCustomDataRandomBase - uint32_t(s);
        for (size_t i = fromIndex; i < toIndex; ++i)
        {
            const ColorRGBAf value = EvaluateColor(color[s], particles.agePercent[i] * 0.01f, ParticleRandom01(particles.randomSeed[i], salt));
            out[0][i] = value.r;
            out[1][i] = value.g;
            out[2][i] = value.b;
            out[3][i] = value.a;
        }
    }
}
