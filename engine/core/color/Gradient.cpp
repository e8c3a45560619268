#include "engine/core/color/Gradient.h"
#include <algorithm>
#include <cstring>
#include "engine/core/math/FloatMath.h"

namespace
{
// Key counts come from stored data too; never index past the arrays.
int UsableCount(uint8_t count) { return count < Gradient::kMaxKeys ? count : Gradient::kMaxKeys; }

// One walk over the keys for the four lanes. Each lane's scaled time is clamped to the first and
// last key times (NaN to the first); from the segment of the smallest lane upwards, a lane takes
// the first key j ≥ first whose time is not below it, and keeps it.
void WalkKeys4(const float (&times)[4], const uint16_t* keyTimes, int count, int first, float (&clamped)[4], int (&keys)[4])
{
    const float lo = keyTimes[0], hi = keyTimes[count - 1];
    float smallest = hi;
    for (int i = 0; i < 4; ++i)
    {
        const float scaled = times[i] * 65535.0f;
        clamped[i] = !(scaled >= lo) ? lo : scaled > hi ? hi : scaled;
        smallest = std::min(smallest, clamped[i]);
    }
    int j = first;
    while (j < count - 1 && keyTimes[j] < smallest)
        ++j;
    for (int pending = 0xF; pending != 0; ++j)
        for (int i = 0; i < 4; ++i)
            if ((pending & (1 << i)) != 0 && (j == count - 1 || float(keyTimes[j]) >= clamped[i]))
            {
                keys[i] = j;
                pending &= ~(1 << i);
            }
}

// The fraction of each lane from key j − 1 to its key j; equal key times span 1e-6.
void BlendFractions4(const float (&clamped)[4], const uint16_t* keyTimes, const int (&keys)[4], float (&fraction)[4])
{
    for (int i = 0; i < 4; ++i)
    {
        const float from = keyTimes[keys[i] - 1];
        const float span = std::max(float(keyTimes[keys[i]]) - from, 1e-6f);
        fraction[i] = std::min((clamped[i] - from) / span, 1.0f);
    }
}
} // namespace

Gradient::Gradient()
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        m_Keys[i] = i < 2 ? ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
        m_ColorTimes[i] = i == 1 ? 65535 : 0;
        m_AlphaTimes[i] = i == 1 ? 65535 : 0;
    }
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
    m_Mode = kGradientModeBlend;
}

uint16_t Gradient::QuantizeTime(float time)
{
    return static_cast<uint16_t>(Clamp01(time) * 65535.0f + 0.5f);
}

void Gradient::SetColorKeys(const GradientColorKey* keys, int count)
{
    int n = keys != nullptr ? Clamp(count, 0, int(kMaxKeys)) : 0;
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].r = keys[i].color.r;
        m_Keys[i].g = keys[i].color.g;
        m_Keys[i].b = keys[i].color.b;
        m_ColorTimes[i] = QuantizeTime(keys[i].time);
    }
    m_NumColorKeys = static_cast<uint8_t>(n);

    // Stable: exchange neighbours only when the later time is strictly smaller.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && m_ColorTimes[j] < m_ColorTimes[j - 1]; --j)
        {
            std::swap(m_ColorTimes[j], m_ColorTimes[j - 1]);
            std::swap(m_Keys[j].r, m_Keys[j - 1].r);
            std::swap(m_Keys[j].g, m_Keys[j - 1].g);
            std::swap(m_Keys[j].b, m_Keys[j - 1].b);
        }
    ValidateColorKeys();
}

void Gradient::SetAlphaKeys(const GradientAlphaKey* keys, int count)
{
    int n = keys != nullptr ? Clamp(count, 0, int(kMaxKeys)) : 0;
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].a = keys[i].alpha;
        m_AlphaTimes[i] = QuantizeTime(keys[i].time);
    }
    m_NumAlphaKeys = static_cast<uint8_t>(n);

    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && m_AlphaTimes[j] < m_AlphaTimes[j - 1]; --j)
        {
            std::swap(m_AlphaTimes[j], m_AlphaTimes[j - 1]);
            std::swap(m_Keys[j].a, m_Keys[j - 1].a);
        }
    ValidateAlphaKeys();
}

void Gradient::ValidateColorKeys()
{
    if (m_NumColorKeys > kMaxKeys)
        m_NumColorKeys = kMaxKeys;
    if (m_NumColorKeys >= 2)
        return;
    m_NumColorKeys = 2;
    m_Keys[1].r = m_Keys[0].r;
    m_Keys[1].g = m_Keys[0].g;
    m_Keys[1].b = m_Keys[0].b;
    m_ColorTimes[0] = 0;
    m_ColorTimes[1] = 65535;
}

void Gradient::ValidateAlphaKeys()
{
    if (m_NumAlphaKeys > kMaxKeys)
        m_NumAlphaKeys = kMaxKeys;
    if (m_NumAlphaKeys >= 2)
        return;
    m_NumAlphaKeys = 2;
    m_Keys[1].a = m_Keys[0].a;
    m_AlphaTimes[0] = 0;
    m_AlphaTimes[1] = 65535;
}

void Gradient::EvaluateBlended4(const float (&times)[4], ColorRGBAf (&out)[4]) const
{
    for (ColorRGBAf& c : out)
        c = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    float clamped[4], fraction[4];
    int keys[4];
    const int colorCount = UsableCount(m_NumColorKeys);
    if (colorCount >= 2)
    {
        WalkKeys4(times, m_ColorTimes, colorCount, 1, clamped, keys);
        BlendFractions4(clamped, m_ColorTimes, keys, fraction);
        for (int i = 0; i < 4; ++i)
        {
            const ColorRGBAf& from = m_Keys[keys[i] - 1];
            const ColorRGBAf& to = m_Keys[keys[i]];
            out[i].r = from.r + (to.r - from.r) * fraction[i];
            out[i].g = from.g + (to.g - from.g) * fraction[i];
            out[i].b = from.b + (to.b - from.b) * fraction[i];
        }
    }
    const int alphaCount = UsableCount(m_NumAlphaKeys);
    if (alphaCount >= 2)
    {
        WalkKeys4(times, m_AlphaTimes, alphaCount, 1, clamped, keys);
        BlendFractions4(clamped, m_AlphaTimes, keys, fraction);
        for (int i = 0; i < 4; ++i)
            out[i].a = m_Keys[keys[i] - 1].a + (m_Keys[keys[i]].a - m_Keys[keys[i] - 1].a) * fraction[i];
    }
}

void Gradient::EvaluateFixed4(const float (&times)[4], ColorRGBAf (&out)[4]) const
{
    for (ColorRGBAf& c : out)
        c = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    float clamped[4];
    int keys[4];
    const int colorCount = UsableCount(m_NumColorKeys);
    if (colorCount >= 2)
    {
        WalkKeys4(times, m_ColorTimes, colorCount, 0, clamped, keys);
        for (int i = 0; i < 4; ++i)
        {
            out[i].r = m_Keys[keys[i]].r;
            out[i].g = m_Keys[keys[i]].g;
            out[i].b = m_Keys[keys[i]].b;
        }
    }
    const int alphaCount = UsableCount(m_NumAlphaKeys);
    if (alphaCount >= 2)
    {
        WalkKeys4(times, m_AlphaTimes, alphaCount, 0, clamped, keys);
        for (int i = 0; i < 4; ++i)
            out[i].a = m_Keys[keys[i]].a;
    }
}

void Gradient::EvaluatePacked4(const float (&times)[4], ColorRGBA32 (&out)[4]) const
{
    ColorRGBAf colors[4];
    if (m_Mode != kGradientModeBlend)
        EvaluateFixed4(times, colors);
    else
        EvaluateBlended4(times, colors);
    for (int i = 0; i < 4; ++i)
        out[i] = ColorRGBA32(colors[i]);
}

ColorRGBAf Gradient::Evaluate(float time) const
{
    float t = Clamp01(time);
    const float times[4] = {t, t, t, t};
    ColorRGBAf colors[4];
    if (m_Mode != kGradientModeBlend)
        EvaluateFixed4(times, colors);
    else
        EvaluateBlended4(times, colors);
    return colors[0];
}

bool Gradient::operator==(const Gradient& other) const
{
    if (m_Mode != other.m_Mode || m_NumColorKeys != other.m_NumColorKeys || m_NumAlphaKeys != other.m_NumAlphaKeys)
        return false;
    const int colorCount = UsableCount(m_NumColorKeys);
    const int alphaCount = UsableCount(m_NumAlphaKeys);
    return std::memcmp(m_ColorTimes, other.m_ColorTimes, colorCount * sizeof(uint16_t)) == 0 &&
           std::memcmp(m_AlphaTimes, other.m_AlphaTimes, alphaCount * sizeof(uint16_t)) == 0 &&
           std::memcmp(m_Keys, other.m_Keys, alphaCount * sizeof(ColorRGBAf)) == 0;
}

void OptimizedGradient::Build(const Gradient& gradient)
{
    const float kStep = 1.0f / 65535.0f;
    float collected[kMaxEntries];
    int n = 0;
    for (int i = 0; i < UsableCount(uint8_t(gradient.GetColorKeyCount())); ++i)
        collected[n++] = gradient.GetColorTime(i) * kStep;
    for (int i = 0; i < UsableCount(uint8_t(gradient.GetAlphaKeyCount())); ++i)
        collected[n++] = gradient.GetAlphaTime(i) / 65535.0f;

    // Exact duplicates go: a later equal entry is replaced by the last one.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n;)
        {
            if (collected[j] == collected[i])
                collected[j] = collected[--n];
            else
                ++j;
        }

    if (gradient.GetMode() != kGradientModeBlend)
        for (int i = 0; i < n; ++i)
            collected[i] -= kStep;

    // The table ends at time 1, without repeating a key already there.
    std::sort(collected, collected + n);
    if (n > kMaxEntries - 1)
        collected[n - 1] = 1.0f;
    else if (n == 0 || collected[n - 1] != 1.0f)
        collected[n++] = 1.0f;

    count = n;
    for (int i = 0; i < kMaxEntries; ++i)
        times[i] = i < n ? collected[i] : 1.0f;

    // Every entry past the count is filler at time 1, so consumers reading whole groups of four
    // (or stale data from an earlier build) never see anything else.
    for (int i = 0; i < kMaxEntries; i += 4)
    {
        const float four[4] = {times[i], times[i + 1], times[i + 2], times[i + 3]};
        ColorRGBA32 packed[4];
        gradient.EvaluatePacked4(four, packed);
        for (int k = 0; k < 4; ++k)
            colors[i + k] = packed[k];
    }

    inverseDeltas[0] = 0.0f;
    for (int i = 1; i < kMaxEntries; ++i)
        inverseDeltas[i] = ReciprocalEstimate(std::max(times[i] - times[i - 1], 1e-6f));
}
