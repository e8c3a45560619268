// The colour setting of a particle module: a constant colour, a gradient over normalised time, a
// random mix of two colours or two gradients, or a random colour picked from a gradient. Kernels
// read gradients in their merged-key form and keep colours 8-bit.
#pragma once
#include <cstdint>
#include "engine/core/color/Gradient.h"
#include "engine/core/math/Color.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/objects/Serialize.h"

enum MinMaxGradientMode : uint16_t
{
    kMinMaxGradientColor = 0,
    kMinMaxGradientGradient = 1,
    kMinMaxGradientTwoColors = 2,
    kMinMaxGradientTwoGradients = 3,
    kMinMaxGradientRandomColor = 4,
};

// A gradient's keys merged into at most 16 (colour and alpha times together), the engine's form.
typedef OptimizedGradient MergedKeyGradient;

// The maximum gradient's merged keys, then the minimum gradient's.
struct MinMaxMergedGradients
{
    MergedKeyGradient maxGradient;
    MergedKeyGradient minGradient;
};

// The rounded product of two 8-bit channels: 255·255 = 255, 128·128 = 64.
inline uint8_t MultiplyColorChannel(uint32_t x, uint32_t y)
{
    const uint32_t p = x * y + 128u;
    return uint8_t((p + (p >> 8)) >> 8);
}

// A colour as data of version 1 stores it: four bytes in one word, low byte r.
struct StoredColorWord
{
    uint32_t rgba = 0xFFFFFFFFu;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rgba, "rgba");
    }
    ColorRGBAf ToFloat() const { return ColorRGBA32::FromUInt32(rgba).ToColorRGBAf(); }
};

// The engine's Gradient in its stored layout (version 2; version 1 kept its keys as words). Every
// read repairs key counts below two.
struct StoredGradient
{
    Gradient& gradient;
    static const char* GetTypeString() { return "Gradient"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class MinMaxGradient
{
public:
    explicit MinMaxGradient(MemLabelId label = kMemParticles);
    ~MinMaxGradient();
    MinMaxGradient(const MinMaxGradient& other);
    MinMaxGradient& operator=(const MinMaxGradient& other);

    // White colours, default gradients; the mode's gradients allocated.
    void Reset(MinMaxGradientMode mode);

    MinMaxGradientMode GetMode() const { return MinMaxGradientMode(m_Mode); }
    void SetMode(MinMaxGradientMode mode);
    const ColorRGBAf& GetMinColor() const { return m_MinColor; }
    const ColorRGBAf& GetMaxColor() const { return m_MaxColor; }
    void SetMinColor(const ColorRGBAf& color) { m_MinColor = color; }
    void SetMaxColor(const ColorRGBAf& color) { m_MaxColor = color; }
    const Gradient* GetMinGradient() const { return m_MinGradient; }
    const Gradient* GetMaxGradient() const { return m_MaxGradient; }
    Gradient& GetWritableMinGradient() { return EnsureGradient(m_MinGradient); }
    Gradient& GetWritableMaxGradient() { return EnsureGradient(m_MaxGradient); }

    // The merged keys the mode's kernels read (nothing for the colour modes).
    void BuildMergedGradients(MinMaxMergedGradients& out) const;
    // Four colours at normalised times t with random numbers r.
    void EvaluateFour(const float (&t)[4], const float (&r)[4], ColorRGBA32 (&out)[4]) const;
    ColorRGBA32 Evaluate(float t, float r) const;

    static const char* GetTypeString() { return "MinMaxGradient"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    Gradient& EnsureGradient(Gradient*& gradient);

    MemLabelId m_Label;
    Gradient* m_MinGradient;
    Gradient* m_MaxGradient;
    ColorRGBAf m_MinColor;
    ColorRGBAf m_MaxColor;
    uint16_t m_Mode;
};

template<class TransferFunction>
void StoredGradient::Transfer(TransferFunction& transfer)
{
    static const char* const kKeyNames[8] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
    static const char* const kColorTimeNames[8] = {"ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6", "ctime7"};
    static const char* const kAlphaTimeNames[8] = {"atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6", "atime7"};
    transfer.SetVersion(2);
    ColorRGBAf keys[8];
    uint16_t colorTimes[8], alphaTimes[8];
    for (int i = 0; i < 8; ++i)
    {
        keys[i] = gradient.GetKey(i);
        colorTimes[i] = gradient.GetColorTime(i);
        alphaTimes[i] = gradient.GetAlphaTime(i);
    }
    int32_t mode = gradient.GetMode();
    uint8_t colorCount = uint8_t(gradient.GetColorKeyCount());
    uint8_t alphaCount = uint8_t(gradient.GetAlphaKeyCount());

    const bool words = TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(1);
    for (int i = 0; i < 8; ++i)
    {
        if (words)
        {
            StoredColorWord word;
            word.rgba = ColorRGBA32(keys[i]).GetUInt32();
            transfer.Transfer(word, kKeyNames[i]);
            keys[i] = word.ToFloat();
        }
        else
            transfer.Transfer(keys[i], kKeyNames[i]);
    }
    for (int i = 0; i < 8; ++i)
        transfer.Transfer(colorTimes[i], kColorTimeNames[i]);
    for (int i = 0; i < 8; ++i)
        transfer.Transfer(alphaTimes[i], kAlphaTimeNames[i]);
    transfer.Transfer(mode, "m_Mode");
    transfer.Transfer(colorCount, "m_NumColorKeys");
    transfer.Transfer(alphaCount, "m_NumAlphaKeys");
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        GradientColorKey colorKeys[8];
        GradientAlphaKey alphaKeys[8];
        for (int i = 0; i < 8; ++i)
        {
            colorKeys[i].color = keys[i];
            colorKeys[i].time = colorTimes[i] / 65535.0f;
            alphaKeys[i].alpha = keys[i].a;
            alphaKeys[i].time = alphaTimes[i] / 65535.0f;
        }
        // A count below two is repaired from key 0, so key 0 always takes part.
        gradient.SetColorKeys(colorKeys, colorCount < 1 ? 1 : colorCount);
        gradient.SetAlphaKeys(alphaKeys, alphaCount < 1 ? 1 : alphaCount);
        gradient.SetMode(mode);
    }
}

template<class TransferFunction>
void MinMaxGradient::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    uint16_t mode = m_Mode;
    transfer.Transfer(mode, "minMaxState");
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        if (mode > kMinMaxGradientRandomColor)
        {
            ErrorString(FormatString("A MinMaxGradient was stored with the unknown mode %d; it is read as a colour.", int(mode)).c_str());
            mode = kMinMaxGradientColor;
        }
        m_Mode = mode;
    }
    if (TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(1))
    {
        // A colour the old data lacks reads as white.
        StoredColorWord minWord, maxWord;
        transfer.Transfer(minWord, "minColor");
        transfer.Transfer(maxWord, "maxColor");
        m_MinColor = minWord.ToFloat();
        m_MaxColor = maxWord.ToFloat();
    }
    else
    {
        transfer.Transfer(m_MinColor, "minColor");
        transfer.Transfer(m_MaxColor, "maxColor");
    }

    const bool usesMax = m_Mode == kMinMaxGradientGradient || m_Mode == kMinMaxGradientTwoGradients || m_Mode == kMinMaxGradientRandomColor;
    const bool usesMin = m_Mode == kMinMaxGradientTwoGradients;
    if constexpr (TransferFunction::kIsRemapping)
    {
        if (usesMax)
            EnsureGradient(m_MaxGradient);
        if (usesMin)
            EnsureGradient(m_MinGradient);
    }
    else
    {
        Gradient unused;
        StoredGradient maxGradient{usesMax ? EnsureGradient(m_MaxGradient) : unused};
        transfer.Transfer(maxGradient, "maxGradient");
        unused = Gradient();
        StoredGradient minGradient{usesMin ? EnsureGradient(m_MinGradient) : unused};
        transfer.Transfer(minGradient, "minGradient");
    }
}
