#include "engine/particles/modules/CustomDataModule.h"
#include <algorithm>
#include "engine/core/color/Gradient.h"
#include "engine/core/math/FloatMath.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/modules/ParticleCurveForms.h"

namespace
{
constexpr uint32_t kCustomDataRandomBase = 0x73A7F7BAu;

// Four colours of a gradient at once, in the gradient's mode chosen at compile time.
template<bool Fixed>
void Gradient4(const Gradient& gradient, const float (&t)[4], ColorRGBAf (&out)[4])
{
    if constexpr (Fixed)
        gradient.EvaluateFixed4(t, out);
    else
        gradient.EvaluateBlended4(t, out);
}

// The colour stream of the particles [from, to), four at a time: the gradient state and the
// modes of the gradients it reads are template arguments, so the loop holds no test on them.
template<int32_t State, bool MinFixed, bool MaxFixed>
void UpdateColor(const MinMaxGradient& gradient, ParticleSystemParticles& particles, ParticleFloatArray* out, size_t from, size_t to,
                 uint32_t salt)
{
    const Gradient* minGradient = gradient.GetMinGradient();
    const Gradient* maxGradient = gradient.GetMaxGradient();
    const ColorRGBAf minColor = gradient.GetMinColor();
    const ColorRGBAf maxColor = gradient.GetMaxColor();
    for (size_t g = from; g < to; g += 4)
    {
        const size_t lanes = std::min<size_t>(4, to - g);
        float t[4] = {}, r[4] = {};
        for (size_t j = 0; j < lanes; ++j)
        {
            t[j] = Clamp01(particles.agePercent[g + j] * 0.01f);
            r[j] = ParticleRandom01(particles.randomSeed[g + j], salt);
        }
        ColorRGBAf value[4];
        if constexpr (State == kMinMaxGradientGradient)
            Gradient4<MaxFixed>(*maxGradient, t, value);
        else if constexpr (State == kMinMaxGradientTwoColors)
            for (size_t j = 0; j < 4; ++j)
                value[j] = Lerp(minColor, maxColor, r[j]);
        else if constexpr (State == kMinMaxGradientTwoGradients)
        {
            ColorRGBAf low[4];
            Gradient4<MinFixed>(*minGradient, t, low);
            Gradient4<MaxFixed>(*maxGradient, t, value);
            for (size_t j = 0; j < 4; ++j)
                value[j] = Lerp(low[j], value[j], r[j]);
        }
        // A random colour: the gradient at the particle's own random time.
        else if constexpr (State == kMinMaxGradientRandomColor)
            Gradient4<MaxFixed>(*maxGradient, r, value);
        else
            for (size_t j = 0; j < 4; ++j)
                value[j] = maxColor;
        for (size_t j = 0; j < lanes; ++j)
        {
            out[0][g + j] = value[j].r;
            out[1][g + j] = value[j].g;
            out[2][g + j] = value[j].b;
            out[3][g + j] = value[j].a;
        }
    }
}

template<int32_t State>
void UpdateColorOfState(const MinMaxGradient& gradient, ParticleSystemParticles& particles, ParticleFloatArray* out, size_t from, size_t to,
                        uint32_t salt)
{
    const bool minFixed = State == kMinMaxGradientTwoGradients && gradient.GetMinGradient()->GetMode() != kGradientModeBlend;
    const bool maxFixed = (State == kMinMaxGradientGradient || State == kMinMaxGradientTwoGradients || State == kMinMaxGradientRandomColor) &&
                          gradient.GetMaxGradient()->GetMode() != kGradientModeBlend;
    if (!minFixed && !maxFixed)
        UpdateColor<State, false, false>(gradient, particles, out, from, to, salt);
    else if (!minFixed)
        UpdateColor<State, false, true>(gradient, particles, out, from, to, salt);
    else if (!maxFixed)
        UpdateColor<State, true, false>(gradient, particles, out, from, to, salt);
    else
        UpdateColor<State, true, true>(gradient, particles, out, from, to, salt);
}

void UpdateColorStream(const MinMaxGradient& gradient, ParticleSystemParticles& particles, ParticleFloatArray* out, size_t from, size_t to,
                       uint32_t salt)
{
    // A state whose gradient is missing reads white, as an absent gradient always has.
    const bool hasMax = gradient.GetMaxGradient() != nullptr;
    const bool hasMin = gradient.GetMinGradient() != nullptr;
    switch (gradient.GetMode())
    {
        case kMinMaxGradientGradient:
            if (hasMax)
                return UpdateColorOfState<kMinMaxGradientGradient>(gradient, particles, out, from, to, salt);
            break;
        case kMinMaxGradientTwoColors: return UpdateColorOfState<kMinMaxGradientTwoColors>(gradient, particles, out, from, to, salt);
        case kMinMaxGradientTwoGradients:
            if (hasMax && hasMin)
                return UpdateColorOfState<kMinMaxGradientTwoGradients>(gradient, particles, out, from, to, salt);
            break;
        case kMinMaxGradientRandomColor:
            if (hasMax)
                return UpdateColorOfState<kMinMaxGradientRandomColor>(gradient, particles, out, from, to, salt);
            break;
        default: return UpdateColorOfState<kMinMaxGradientColor>(gradient, particles, out, from, to, salt);
    }
    for (size_t i = from; i < to; ++i)
        for (int c = 0; c < 4; ++c)
            out[c][i] = 1.0f;
}
} // namespace

CustomDataModule::CustomDataModule(MemLabelId label)
    : vector{{MinMaxCurve(label), MinMaxCurve(label), MinMaxCurve(label), MinMaxCurve(label)},
             {MinMaxCurve(label), MinMaxCurve(label), MinMaxCurve(label), MinMaxCurve(label)}},
      color{MinMaxGradient(label), MinMaxGradient(label)}
{
    ResetToDefaults();
}

void CustomDataModule::ResetToDefaults()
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
                // The component curve's form is chosen once for the whole range.
                WithCurveValue(vector[s][c], [&]<class Value>(const Value& value) {
                    float* component = out[c].data();
                    for (size_t i = fromIndex; i < toIndex; ++i)
                        component[i] = value.Value(particles.agePercent[i] * 0.01f, Value::kDraws ? ParticleRandom01(particles.randomSeed[i], salt) : 0.0f);
                });
            }
            continue;
        }
        UpdateColorStream(color[s], particles, out, fromIndex, toIndex, kCustomDataRandomBase - uint32_t(s));
    }
}
