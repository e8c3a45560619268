#include "engine/particles/MinMaxGradient.h"
#include "engine/core/math/FloatMath.h"
#include "engine/core/memory/Memory.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// min + ((max - min)·w + 128) >> 8 per channel, w = trunc(r·255).
ColorRGBA32 MixBytes(ColorRGBA32 lo, ColorRGBA32 hi, float r)
{
    const int32_t w = int32_t(Clamp01(r) * 255.0f);
    auto mix = [w](uint8_t a, uint8_t b) { return uint8_t(int32_t(a) + (((int32_t(b) - int32_t(a)) * w + 128) >> 8)); };
    return ColorRGBA32(mix(lo.r, hi.r), mix(lo.g, hi.g), mix(lo.b, hi.b), mix(lo.a, hi.a));
}
} // namespace

MinMaxGradient::MinMaxGradient(MemLabelId label)
    : m_Label(label), m_MinGradient(nullptr), m_MaxGradient(nullptr), m_MinColor(kWhite), m_MaxColor(kWhite), m_Mode(kMinMaxGradientColor)
{
    Reset(kMinMaxGradientColor);
}

MinMaxGradient::~MinMaxGradient()
{
    if (m_MinGradient != nullptr)
        REDER_DELETE(m_MinGradient, m_Label);
    if (m_MaxGradient != nullptr)
        REDER_DELETE(m_MaxGradient, m_Label);
}

MinMaxGradient::MinMaxGradient(const MinMaxGradient& other)
    : m_Label(other.m_Label), m_MinGradient(nullptr), m_MaxGradient(nullptr), m_MinColor(other.m_MinColor), m_MaxColor(other.m_MaxColor),
      m_Mode(other.m_Mode)
{
    if (other.m_MinGradient != nullptr)
        EnsureGradient(m_MinGradient) = *other.m_MinGradient;
    if (other.m_MaxGradient != nullptr)
        EnsureGradient(m_MaxGradient) = *other.m_MaxGradient;
}

MinMaxGradient& MinMaxGradient::operator=(const MinMaxGradient& other)
{
    if (this == &other)
        return *this;
    m_MinColor = other.m_MinColor;
    m_MaxColor = other.m_MaxColor;
    m_Mode = other.m_Mode;
    if (other.m_MinGradient != nullptr)
        EnsureGradient(m_MinGradient) = *other.m_MinGradient;
    if (other.m_MaxGradient != nullptr)
        EnsureGradient(m_MaxGradient) = *other.m_MaxGradient;
    return *this;
}

Gradient& MinMaxGradient::EnsureGradient(Gradient*& gradient)
{
    if (gradient == nullptr)
        gradient = REDER_NEW(Gradient, m_Label)();
    return *gradient;
}

void MinMaxGradient::Reset(MinMaxGradientMode mode)
{
    m_MinColor = kWhite;
    m_MaxColor = kWhite;
    if (m_MinGradient != nullptr)
        *m_MinGradient = Gradient();
    if (m_MaxGradient != nullptr)
        *m_MaxGradient = Gradient();
    SetMode(mode);
}

void MinMaxGradient::SetMode(MinMaxGradientMode mode)
{
    m_Mode = mode;
    if (mode == kMinMaxGradientGradient || mode == kMinMaxGradientTwoGradients || mode == kMinMaxGradientRandomColor)
        EnsureGradient(m_MaxGradient);
    if (mode == kMinMaxGradientTwoGradients)
        EnsureGradient(m_MinGradient);
}

void MinMaxGradient::BuildMergedGradients(MinMaxMergedGradients& out) const
{
    const bool usesMax = m_Mode == kMinMaxGradientGradient || m_Mode == kMinMaxGradientRandomColor || m_Mode == kMinMaxGradientTwoGradients;
    if (usesMax && m_MaxGradient != nullptr)
        out.maxGradient.Build(*m_MaxGradient);
    if (m_Mode == kMinMaxGradientTwoGradients && m_MinGradient != nullptr)
        out.minGradient.Build(*m_MinGradient);
}

void MinMaxGradient::EvaluateFour(const float (&t)[4], const float (&r)[4], ColorRGBA32 (&out)[4]) const
{
    switch (m_Mode)
    {
        case kMinMaxGradientColor:
        {
            const ColorRGBA32 color(m_MaxColor);
            for (int k = 0; k < 4; ++k)
                out[k] = color;
            return;
        }
        case kMinMaxGradientTwoColors:
            for (int k = 0; k < 4; ++k)
                out[k] = ColorRGBA32(m_MinColor + (m_MaxColor - m_MinColor) * r[k]);
            return;
        case kMinMaxGradientGradient:
            if (m_MaxGradient != nullptr)
                m_MaxGradient->EvaluatePacked4(t, out);
            return;
        case kMinMaxGradientRandomColor:
            if (m_MaxGradient != nullptr)
                m_MaxGradient->EvaluatePacked4(r, out);
            return;
        default:
        {
            if (m_MaxGradient == nullptr || m_MinGradient == nullptr)
                return;
            ColorRGBA32 hi[4], lo[4];
            m_MaxGradient->EvaluatePacked4(t, hi);
            m_MinGradient->EvaluatePacked4(t, lo);
            for (int k = 0; k < 4; ++k)
                out[k] = MixBytes(lo[k], hi[k], r[k]);
            return;
        }
    }
}

ColorRGBA32 MinMaxGradient::Evaluate(float t, float r) const
{
    const float times[4] = {t, t, t, t};
    const float randoms[4] = {r, r, r, r};
    ColorRGBA32 out[4];
    EvaluateFour(times, randoms, out);
    return out[0];
}

template void MinMaxGradient::Transfer(BinaryWriteTransfer&);
template void MinMaxGradient::Transfer(BinaryReadTransfer&);
template void MinMaxGradient::Transfer(PPtrRemapTransfer&);
template void MinMaxGradient::Transfer(TypeTreeBuildTransfer&);
template void MinMaxGradient::Transfer(TypeTreeReadTransfer&);
