#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "engine/core/color/Gradient.h"
#include "engine/core/math/FloatMath.h"

namespace
{
GradientColorKey ColorKey(float r, float g, float b, float time) { return GradientColorKey{ColorRGBAf(r, g, b, 0.25f), time}; }

TEST(Gradient, DefaultIsOpaqueWhite)
{
    Gradient g;
    EXPECT_EQ(g.GetColorKeyCount(), 2);
    EXPECT_EQ(g.GetColorTime(1), 65535);
    EXPECT_EQ(g.Evaluate(0.3f), ColorRGBAf(1, 1, 1, 1));
}

TEST(Gradient, SetColorKeysRepairsShortLists)
{
    Gradient g;
    GradientColorKey one = ColorKey(0.2f, 0.4f, 0.6f, 0.5f);
    g.SetColorKeys(&one, 1);
    ASSERT_EQ(g.GetColorKeyCount(), 2);
    EXPECT_EQ(g.GetColorTime(0), 0);
    EXPECT_EQ(g.GetColorTime(1), 65535);
    EXPECT_EQ(g.GetKey(1).g, 0.4f);
    EXPECT_EQ(g.GetKey(0).a, 1.0f); // alpha belongs to the alpha keys

    g.SetColorKeys(nullptr, 0); // repeats whatever entry 0 holds
    EXPECT_EQ(g.GetKey(1).b, 0.6f);
}

TEST(Gradient, SetColorKeysUsesEightSortedKeys)
{
    GradientColorKey keys[9];
    for (int i = 0; i < 9; ++i)
        keys[i] = ColorKey(float(i), 0, 0, 1.0f - float(i) / 8.0f);
    keys[8].time = 0.0f; // ninth key: ignored
    Gradient g;
    g.SetColorKeys(keys, 9);
    ASSERT_EQ(g.GetColorKeyCount(), 8);
    EXPECT_EQ(g.GetKey(0).r, 7.0f);
    EXPECT_EQ(g.GetColorTime(0), Gradient::QuantizeTime(1.0f / 8.0f));
    EXPECT_EQ(g.GetKey(7).r, 0.0f);

    // Equal times keep their order.
    GradientColorKey ties[3] = {ColorKey(1, 0, 0, 0.5f), ColorKey(2, 0, 0, 0.5f), ColorKey(3, 0, 0, 0.1f)};
    g.SetColorKeys(ties, 3);
    EXPECT_EQ(g.GetKey(0).r, 3.0f);
    EXPECT_EQ(g.GetKey(1).r, 1.0f);
    EXPECT_EQ(g.GetKey(2).r, 2.0f);
}

TEST(Gradient, QuantizeTime)
{
    EXPECT_EQ(Gradient::QuantizeTime(-0.5f), 0);
    EXPECT_EQ(Gradient::QuantizeTime(1.5f), 65535);
    EXPECT_EQ(Gradient::QuantizeTime(0.5f), 32768);
}

TEST(Gradient, BlendedAndFixedEvaluation)
{
    Gradient g;
    GradientColorKey colors[3] = {ColorKey(0, 0, 0, 0.0f), ColorKey(1, 0.5f, 0, 0.5f), ColorKey(1, 1, 1, 1.0f)};
    GradientAlphaKey alphas[2] = {{0.0f, 0.25f}, {1.0f, 0.75f}};
    g.SetColorKeys(colors, 3);
    g.SetAlphaKeys(alphas, 2);

    const float times[4] = {0.25f, 0.75f, -3.0f, 2.0f};
    ColorRGBAf out[4];
    g.EvaluateBlended4(times, out);
    EXPECT_NEAR(out[0].r, 0.5f, 1e-4f);
    EXPECT_NEAR(out[0].g, 0.25f, 1e-4f);
    EXPECT_EQ(out[0].a, 0.0f);
    EXPECT_NEAR(out[1].g, 0.75f, 1e-4f);
    EXPECT_EQ(out[1].a, 1.0f);
    EXPECT_EQ(out[2], ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(out[3], ColorRGBAf(1, 1, 1, 1));

    g.EvaluateFixed4(times, out);
    EXPECT_EQ(out[0], ColorRGBAf(1, 0.5f, 0, 0)); // first key at or after 0.25
    EXPECT_EQ(out[1], ColorRGBAf(1, 1, 1, 1));

    g.SetMode(kGradientModeFixed);
    EXPECT_EQ(g.Evaluate(0.25f), ColorRGBAf(1, 0.5f, 0, 0));
    EXPECT_EQ(g.Evaluate(-1.0f), ColorRGBAf(0, 0, 0, 0));
}

// The four lanes share one walk over the keys: in any order each gets the colour it gets alone.
TEST(Gradient, FourLanesInAnyOrderMatchOneAtATime)
{
    Gradient g;
    GradientColorKey colors[8];
    GradientAlphaKey alphas[5];
    for (int i = 0; i < 8; ++i)
        colors[i] = ColorKey(float(i) / 7.0f, float(i % 2), 1.0f - float(i) / 7.0f, float(i * i) / 49.0f);
    for (int i = 0; i < 5; ++i)
        alphas[i] = {float(i % 2), 0.1f + float(i) * 0.2f};
    g.SetColorKeys(colors, 8);
    g.SetAlphaKeys(alphas, 5);
    const float lanes[][4] = {{0.9f, 0.05f, 0.5f, 0.3f}, {1.0f, 0.0f, 0.0f, 1.0f}, {0.2f, 0.2f, 0.7f, -1.0f}, {0.51f, 0.49f, 2.0f, 0.26f}};
    for (int32_t mode : {kGradientModeBlend, kGradientModeFixed})
    {
        g.SetMode(mode);
        for (const auto& times : lanes)
        {
            ColorRGBAf out[4];
            if (mode == kGradientModeBlend)
                g.EvaluateBlended4(times, out);
            else
                g.EvaluateFixed4(times, out);
            for (int i = 0; i < 4; ++i)
            {
                const float t = times[i];
                const float alone[4] = {t, t, t, t};
                ColorRGBAf expected[4];
                if (mode == kGradientModeBlend)
                    g.EvaluateBlended4(alone, expected);
                else
                    g.EvaluateFixed4(alone, expected);
                EXPECT_EQ(out[i], expected[0]) << "mode " << mode << " time " << t;
            }
        }
    }
}

TEST(Gradient, EvaluatePacked4RoundsAndClamps)
{
    Gradient g;
    GradientColorKey color = ColorKey(0.5f, 1.5f, -1.0f, 0.0f);
    g.SetColorKeys(&color, 1);
    const float times[4] = {0.0f, 0.5f, 1.0f, 0.2f};
    ColorRGBA32 out[4];
    g.EvaluatePacked4(times, out);
    for (const ColorRGBA32& c : out)
        EXPECT_EQ(c, ColorRGBA32(128, 255, 0, 255));
}

TEST(Gradient, EqualityComparesKeysOverTheAlphaCount)
{
    Gradient a, b;
    GradientColorKey colors[3] = {ColorKey(0, 0, 0, 0.0f), ColorKey(1, 0, 0, 0.5f), ColorKey(1, 1, 1, 1.0f)};
    a.SetColorKeys(colors, 3);
    colors[2].color.g = 0.5f; // index 2 is beyond the two alpha keys
    b.SetColorKeys(colors, 3);
    EXPECT_TRUE(a == b);
    colors[1].color.g = 0.5f;
    b.SetColorKeys(colors, 3);
    EXPECT_FALSE(a == b);
    b = a;
    b.SetMode(kGradientModeFixed);
    EXPECT_FALSE(a == b);
}

// A stored gradient whose key counts exceed the arrays is repaired, and never read past them.
struct OversizedCountsTransfer
{
    template<class T>
    void Transfer(T&, const char*, uint32_t = 0)
    {
    }
    void Transfer(uint8_t& value, const char* name, uint32_t = 0)
    {
        if (std::strcmp(name, "m_NumColorKeys") == 0 || std::strcmp(name, "m_NumAlphaKeys") == 0)
            value = 200;
    }
};

TEST(Gradient, OversizedStoredCountsStayInsideTheArrays)
{
    Gradient g;
    OversizedCountsTransfer transfer;
    g.Transfer(transfer);
    EXPECT_EQ(g.Evaluate(0.0f).a, 1.0f);
    EXPECT_TRUE(g == g);
    g.ValidateColorKeys();
    g.ValidateAlphaKeys();
    EXPECT_EQ(g.GetColorKeyCount(), Gradient::kMaxKeys);
    EXPECT_EQ(g.GetAlphaKeyCount(), Gradient::kMaxKeys);
}

TEST(Gradient, OptimizedDefaultGradient)
{
    Gradient g;
    OptimizedGradient blended;
    blended.Build(g);
    EXPECT_EQ(blended.count, 2); // 0 and 1: no second key appended at 1
    EXPECT_EQ(blended.times[0], 0.0f);
    EXPECT_EQ(blended.times[1], 1.0f);
    EXPECT_EQ(blended.times[3], 1.0f);
    EXPECT_EQ(blended.inverseDeltas[0], 0.0f);
    EXPECT_NEAR(blended.inverseDeltas[1], 1.0f, 2.0f * 1.2e-7f);
    EXPECT_EQ(blended.colors[1], ColorRGBA32(255, 255, 255, 255));

    g.SetMode(kGradientModeFixed);
    OptimizedGradient fixed;
    fixed.Build(g);
    const float step = 1.0f / 65535.0f;
    ASSERT_EQ(fixed.count, 3);
    EXPECT_EQ(fixed.times[0], -step);
    EXPECT_EQ(fixed.times[1], 1.0f - step);
    EXPECT_EQ(fixed.times[2], 1.0f);
    EXPECT_EQ(fixed.times[3], 1.0f);
    // Refined reciprocal estimates: a few ULP from the exact quotient.
    EXPECT_NEAR(fixed.inverseDeltas[1], 1.0f / (fixed.times[1] - fixed.times[0]), 2.0f * 1.2e-7f);
    const float exact = 1.0f / (fixed.times[2] - fixed.times[1]);
    EXPECT_NEAR(fixed.inverseDeltas[2], exact, 2.0f * exact * 1.2e-7f);
}

TEST(Gradient, OptimizedGradientWithSixteenTimes)
{
    GradientColorKey colors[8];
    GradientAlphaKey alphas[8];
    for (int i = 0; i < 8; ++i)
    {
        colors[i] = ColorKey(float(i) / 7.0f, 0, 0, 0.03f + float(i) * 0.12f);
        alphas[i] = GradientAlphaKey{1.0f, 0.01f + float(i) * 0.125f};
    }
    Gradient g;
    g.SetColorKeys(colors, 8);
    g.SetAlphaKeys(alphas, 8);
    OptimizedGradient table;
    table.Build(g);
    ASSERT_EQ(table.count, 16);
    for (int i = 1; i < 16; ++i)
        EXPECT_LT(table.times[i - 1], table.times[i]);
    EXPECT_EQ(table.times[15], 1.0f); // the largest time is replaced by 1
    EXPECT_EQ(table.colors[0].r, 0);
    EXPECT_EQ(table.colors[15].r, 255);
}
} // namespace
