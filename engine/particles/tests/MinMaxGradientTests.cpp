#include <gtest/gtest.h>
#include "engine/particles/MinMaxGradient.h"
#include "engine/particles/ParticleGradientKernels.h"
#include "engine/particles/tests/ParticleTestSupport.h"

namespace
{
// A version-1 Gradient: the keys stored as words.
struct StoredGradientV1
{
    uint32_t keys[8] = {};
    uint16_t colorTimes[8] = {0, 65535};
    uint16_t alphaTimes[8] = {0, 65535};
    int32_t mode = 0;
    uint8_t colorCount = 2;
    uint8_t alphaCount = 2;
    static const char* GetTypeString() { return "Gradient"; }
    template<class T>
    void Transfer(T& transfer)
    {
        static const char* const kKeys[8] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
        static const char* const kColor[8] = {"ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlpha[8] = {"atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6", "atime7"};
        transfer.SetVersion(1);
        for (int i = 0; i < 8; ++i)
        {
            StoredColorWord word;
            word.rgba = keys[i];
            transfer.Transfer(word, kKeys[i]);
        }
        for (int i = 0; i < 8; ++i)
            transfer.Transfer(colorTimes[i], kColor[i]);
        for (int i = 0; i < 8; ++i)
            transfer.Transfer(alphaTimes[i], kAlpha[i]);
        transfer.Transfer(mode, "m_Mode");
        transfer.Transfer(colorCount, "m_NumColorKeys");
        transfer.Transfer(alphaCount, "m_NumAlphaKeys");
        transfer.Align();
    }
};

Gradient TwoKeyGradient(ColorRGBAf from, ColorRGBAf to, float firstTime = 0.0f, int32_t mode = kGradientModeBlend)
{
    Gradient gradient;
    GradientColorKey colors[2] = {{from, firstTime}, {to, 1.0f}};
    GradientAlphaKey alphas[2] = {{from.a, firstTime}, {to.a, 1.0f}};
    gradient.SetColorKeys(colors, 2);
    gradient.SetAlphaKeys(alphas, 2);
    gradient.SetMode(mode);
    return gradient;
}
} // namespace

TEST(MinMaxGradientTest, ConstantColourIsClampedAndRoundedToBytes)
{
    MinMaxGradient gradient(kMemTempAlloc);
    gradient.SetMaxColor(ColorRGBAf(1.2f, -0.5f, 0.5f, 1.0f));
    EXPECT_EQ(gradient.Evaluate(0.3f, 0.7f), ColorRGBA32(255, 0, 128, 255));
}

TEST(MinMaxGradientTest, ChannelProductsRoundToTheNearestByte)
{
    EXPECT_EQ(MultiplyColorChannel(255, 255), 255);
    EXPECT_EQ(MultiplyColorChannel(255, 0), 0);
    EXPECT_EQ(MultiplyColorChannel(128, 128), 64);
    EXPECT_EQ(MultiplyColorChannel(255, 77), 77);
}

TEST(MinMaxGradientTest, MergedBlendGradientBeforeItsFirstKeyGivesThatKey)
{
    const Gradient gradient = TwoKeyGradient(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1), 0.5f);
    MergedKeyGradient merged;
    merged.Build(gradient);
    EXPECT_EQ(EvaluateMergedBlend(merged, 0.2f), ColorRGBA32(255, 0, 0, 255));
    // The 8-bit step stops one short of the last key: w = trunc(0.5 · invSpan · 255).
    const int32_t w = int32_t(0.5f * merged.inverseDeltas[1] * 255.0f);
    EXPECT_EQ(EvaluateMergedBlend(merged, 1.0f).b, (255 * w + 128) >> 8);

    // Fixed form at exactly a merged key's time takes the key after it.
    const Gradient fixed = TwoKeyGradient(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), 0.0f, kGradientModeFixed);
    merged.Build(fixed);
    ASSERT_GE(merged.count, 2);
    EXPECT_EQ(EvaluateMergedFixed(merged, merged.times[0]), merged.colors[1]);
}

TEST(MinMaxGradientTest, TwoGradientsMixInEightBitSteps)
{
    MinMaxGradient gradient(kMemTempAlloc);
    gradient.Reset(kMinMaxGradientTwoGradients);
    gradient.GetWritableMinGradient() = TwoKeyGradient(ColorRGBAf(0, 0, 0, 1), ColorRGBAf(0, 0, 0, 1));
    gradient.GetWritableMaxGradient() = TwoKeyGradient(ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1));
    const float t[4] = {0.0f, 0.5f, 1.0f, 0.5f};
    const float r[4] = {0.0f, 0.5f, 1.0f, 0.25f};
    ColorRGBA32 out[4];
    gradient.EvaluateFour(t, r, out);
    // w = trunc(r·255): 0, 127, 255, 63; 255·w + 128 >> 8.
    EXPECT_EQ(out[0].r, 0);
    EXPECT_EQ(out[1].r, (255 * 127 + 128) >> 8);
    EXPECT_EQ(out[2].r, (255 * 255 + 128) >> 8);
    EXPECT_EQ(out[3].r, (255 * 63 + 128) >> 8);
    EXPECT_EQ(out[1].a, 255);
}

TEST(MinMaxGradientTest, Version1KeysAreReadAsBytes)
{
    StoredGradientV1 stored;
    stored.keys[0] = ColorRGBA32(0, 0, 255, 128).GetUInt32();
    stored.keys[1] = ColorRGBA32(0, 0, 255, 128).GetUInt32();
    Gradient gradient;
    StoredGradient target{gradient};
    ReadThroughStoredTree(stored, target);
    EXPECT_EQ(gradient.GetKey(0), ColorRGBAf(0.0f, 0.0f, 1.0f, 128.0f / 255.0f));
}

TEST(MinMaxGradientTest, OneStoredColourKeyEndsAsTwoKeysAtTheEnds)
{
    StoredGradientV1 stored;
    stored.keys[0] = ColorRGBA32(255, 0, 0, 255).GetUInt32();
    stored.colorTimes[0] = 3000;
    stored.colorCount = 1;
    Gradient gradient;
    StoredGradient target{gradient};
    ReadThroughStoredTree(stored, target);
    ASSERT_EQ(gradient.GetColorKeyCount(), 2);
    EXPECT_EQ(gradient.GetColorTime(0), 0);
    EXPECT_EQ(gradient.GetColorTime(1), 65535);
    EXPECT_EQ(gradient.GetKey(1).r, 1.0f);
    EXPECT_EQ(gradient.GetKey(1).g, 0.0f);
}

TEST(MinMaxGradientTest, GradientModesRoundTripThroughBothStoredForms)
{
    MinMaxGradient written(kMemTempAlloc);
    written.Reset(kMinMaxGradientTwoGradients);
    written.GetWritableMaxGradient() = TwoKeyGradient(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 0.5f), 0.25f);
    written.SetMinColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));

    MinMaxGradient binary(kMemTempAlloc), tree(kMemTempAlloc);
    ASSERT_TRUE(ReadBinaryBytes(binary, WriteBinaryBytes(written)));
    RoundTripThroughTree(written, tree);
    for (const MinMaxGradient* read : {&binary, &tree})
    {
        EXPECT_EQ(read->GetMode(), kMinMaxGradientTwoGradients);
        ASSERT_NE(read->GetMaxGradient(), nullptr);
        ASSERT_NE(read->GetMinGradient(), nullptr);
        EXPECT_EQ(*read->GetMaxGradient(), *written.GetMaxGradient());
        EXPECT_EQ(read->GetMinColor(), written.GetMinColor());
    }

    // A colour mode reads no gradient into blocks of its own.
    MinMaxGradient colorOnly(kMemTempAlloc), readColor(kMemTempAlloc);
    colorOnly.SetMaxColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    ASSERT_TRUE(ReadBinaryBytes(readColor, WriteBinaryBytes(colorOnly)));
    EXPECT_EQ(readColor.GetMaxGradient(), nullptr);
    EXPECT_EQ(readColor.GetMaxColor(), colorOnly.GetMaxColor());
}

// A stored gradient with fewer than two keys of a kind reads back repaired to a two-key ramp.
TEST(MinMaxGradientTest, AStoredGradientWithTooFewKeysIsRepairedOnRead)
{
    Gradient written = TwoKeyGradient(ColorRGBAf(1, 0, 0, 0.5f), ColorRGBAf(0, 1, 0, 0.5f), 0.25f);
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(written);
    // Keys, colour and alpha times and the mode come before the two counts.
    const size_t counts = 8 * sizeof(ColorRGBAf) + 2 * 8 * sizeof(uint16_t) + sizeof(int32_t);
    bytes[counts] = 1;
    bytes[counts + 1] = 0;
    Gradient read;
    ASSERT_TRUE(ReadBinaryBytes(read, bytes));
    EXPECT_EQ(read.GetColorKeyCount(), 2);
    EXPECT_EQ(read.GetAlphaKeyCount(), 2);
    EXPECT_EQ(read.GetColorTime(1), 65535);
    EXPECT_EQ(read.GetAlphaTime(1), 65535);
    EXPECT_EQ(read.Evaluate(1.0f), ColorRGBAf(1, 0, 0, 0.5f)) << "entry 0's colour at both ends";
}

TEST(MinMaxGradientTest, ColourOverLifetimeMultipliesEachParticle)
{
    ParticleSystemParticles particles(kMemTempAlloc);
    particles.Resize(5);
    for (size_t i = 0; i < 5; ++i)
    {
        particles.color[i] = ColorRGBA32(255, 128, 255, 255);
        particles.agePercent[i] = float(i) * 25.0f;
        particles.randomSeed[i] = uint32_t(i);
    }
    MinMaxGradient setting(kMemTempAlloc);
    setting.Reset(kMinMaxGradientGradient);
    setting.GetWritableMaxGradient() = TwoKeyGradient(ColorRGBAf(1, 1, 0, 1), ColorRGBAf(1, 1, 0, 0));
    MinMaxMergedGradients merged;
    setting.BuildMergedGradients(merged);
    MultiplyColorsByGradient(particles, particles.GetParticleCount(), setting, merged);
    EXPECT_EQ(particles.color[0], ColorRGBA32(255, 128, 0, 255));
    // Alpha weight trunc(t · invSpan · 255), mixed in 8 bits: 255 + ((−255·w + 128) >> 8).
    for (size_t i : {2, 4})
    {
        const int32_t w = int32_t(particles.agePercent[i] * 0.01f * merged.maxGradient.inverseDeltas[1] * 255.0f);
        EXPECT_EQ(particles.color[i].a, 255 + ((-255 * w + 128) >> 8)) << i;
    }
    EXPECT_EQ(particles.color[2].g, 128);
}
