// Colour ramps over 0…1: up to eight colour keys and eight alpha keys with independent times,
// blended or stepped. Times are stored as 0…65535 standing for 0…1.
#pragma once
#include <cstdint>
#include "engine/core/math/Color.h"

struct GradientColorKey
{
    ColorRGBAf color;
    float time = 0.0f;
};

struct GradientAlphaKey
{
    float alpha = 0.0f;
    float time = 0.0f;
};

enum GradientMode : int32_t
{
    kGradientModeBlend = 0,
    kGradientModeFixed = 1, // any value other than 0 means fixed
};

class Gradient
{
public:
    static constexpr int kMaxKeys = 8;

    // Two white, opaque keys at 0 and 1; blend mode.
    Gradient();

    // At most eight keys are used; they are sorted by time. Fewer than two keys give two keys of
    // the first key's value at 0 and 1 (with none, of what entry 0 held).
    void SetColorKeys(const GradientColorKey* keys, int count);
    void SetAlphaKeys(const GradientAlphaKey* keys, int count);
    // Repair of key counts below two, as read from stored data.
    void ValidateColorKeys();
    void ValidateAlphaKeys();

    // Four times at once, blended or stepped, in one walk over the keys for all four. A channel
    // group with fewer than two keys is 1.
    void EvaluateBlended4(const float (&times)[4], ColorRGBAf (&out)[4]) const;
    void EvaluateFixed4(const float (&times)[4], ColorRGBAf (&out)[4]) const;
    // The mode's evaluation, packed to bytes.
    void EvaluatePacked4(const float (&times)[4], ColorRGBA32 (&out)[4]) const;
    // The scripting layer's evaluation: time clamped to [0, 1], then the mode's evaluation.
    ColorRGBAf Evaluate(float time) const;

    // Compares the key array over the alpha key count only (all four channels of those entries).
    bool operator==(const Gradient& other) const;
    bool operator!=(const Gradient& other) const { return !(*this == other); }

    int GetColorKeyCount() const { return m_NumColorKeys; }
    int GetAlphaKeyCount() const { return m_NumAlphaKeys; }
    const ColorRGBAf& GetKey(int index) const { return m_Keys[index]; }
    uint16_t GetColorTime(int index) const { return m_ColorTimes[index]; }
    uint16_t GetAlphaTime(int index) const { return m_AlphaTimes[index]; }
    int32_t GetMode() const { return m_Mode; }
    void SetMode(int32_t mode) { m_Mode = mode; }

    static uint16_t QuantizeTime(float time);

    static const char* GetTypeString() { return "Gradient"; }
    // The stored form, version 2: float keys, and padding to 4 bytes after the two key counts so
    // that whatever follows a gradient stays aligned.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
        static const char* const kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6", "atime7"};
        // Type trees mark the keys 0x1 and, as float colours, 0x200000 (a vector-like node).
        constexpr uint32_t kKeyMetaFlags = 0x1 | 0x200000;
        // JSON carries the version itself and has no padding.
        if constexpr (requires { transfer.SetVersion(2); })
            transfer.SetVersion(2);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_Keys[i], kKeyNames[i], kKeyMetaFlags);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i]);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i]);
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_NumColorKeys, "m_NumColorKeys");
        transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys");
        if constexpr (requires { transfer.Align(); })
            transfer.Align();
        // Stored data may hold fewer than two keys.
        if constexpr (requires { TransferFunction::kIsReading; })
            if constexpr (TransferFunction::kIsReading)
            {
                ValidateColorKeys();
                ValidateAlphaKeys();
            }
    }

private:
    ColorRGBAf m_Keys[kMaxKeys];        // rgb of colour key i, a of alpha key i
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
    int32_t m_Mode;
};

// The particle system's pre-evaluated form: colours at the merged key times with the inverse
// time steps between them.
struct OptimizedGradient
{
    static constexpr int kMaxEntries = 16;

    ColorRGBA32 colors[kMaxEntries];
    float times[kMaxEntries] = {};
    float inverseDeltas[kMaxEntries] = {};
    int32_t count = 0; // meaningful entries; the rest are filler at time 1

    void Build(const Gradient& gradient);
};
