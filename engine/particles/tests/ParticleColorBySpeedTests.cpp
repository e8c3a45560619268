#include <gtest/gtest.h>
#include "engine/particles/ParticleGradientKernels.h"
#include "engine/particles/modules/ColorBySpeedModule.h"
#include "engine/particles/tests/ParticleTestSupport.h"

namespace
{
// Particles moving along x at the given speeds, white, animated velocity adding nothing.
void MoveAt(ParticleSystemParticles& particles, std::initializer_list<float> speeds)
{
    particles.Resize(speeds.size());
    size_t i = 0;
    for (float speed : speeds)
    {
        for (int c = 0; c < 3; ++c)
            particles.velocity[c][i] = particles.animatedVelocity[c][i] = 0.0f;
        particles.velocity[0][i] = speed;
        particles.randomSeed[i] = uint32_t(i);
        ++i;
    }
}

void SetKeys(Gradient& gradient, std::initializer_list<GradientColorKey> keys, int32_t mode)
{
    const GradientColorKey* begin = keys.begin();
    gradient.SetColorKeys(begin, int(keys.size()));
    const GradientAlphaKey opaque[2] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    gradient.SetAlphaKeys(opaque, 2);
    gradient.SetMode(mode);
}

std::vector<ColorRGBA32> Colors(const ColorBySpeedModule& module, const ParticleSystemParticles& particles)
{
    std::vector<ColorRGBA32> colors(particles.GetParticleCount(), ColorRGBA32(255, 255, 255, 255));
    module.Update(particles, colors.data());
    return colors;
}
} // namespace

TEST(ColorBySpeedTest, SpeedsMapThroughTheRangeOntoTheGradient)
{
    ColorBySpeedModule module(kMemTempAlloc);
    ParticleSystemParticles particles(kMemTempAlloc);
    MoveAt(particles, {1.0f, 3.0f, 10.0f});
    EXPECT_EQ(Colors(module, particles)[1], ColorRGBA32(255, 255, 255, 255)) << "the defaults change nothing";

    // Two merged keys, black at 0 and white at 1 (inverse step 1), over the range (2, 4).
    MinMaxMergedGradients merged;
    merged.maxGradient.count = 2;
    for (int i = 0; i < MergedKeyGradient::kMaxEntries; ++i)
    {
        merged.maxGradient.times[i] = i == 0 ? 0.0f : 1.0f;
        merged.maxGradient.inverseDeltas[i] = i == 1 ? 1.0f : 0.0f;
        merged.maxGradient.colors[i] = i == 0 ? ColorRGBA32(0, 0, 0, 255) : ColorRGBA32(255, 255, 255, 255);
    }
    const auto run = [&](ScaleOffset map) {
        std::vector<ColorRGBA32> colors(particles.GetParticleCount(), ColorRGBA32(255, 255, 255, 255));
        MultiplyColorsBySpeed(particles, colors.data(), colors.size(), module.gradient, merged, map, kColorBySpeedRandomOffset);
        return colors;
    };
    const std::vector<ColorRGBA32> colors = run(RangeToScaleOffset(2.0f, 4.0f));
    EXPECT_EQ(colors[0], ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(colors[1], ColorRGBA32(127, 127, 127, 255));
    EXPECT_EQ(colors[2], ColorRGBA32(254, 254, 254, 255));

    // A degenerate range: scale 5, offset -25, so speeds of 5 or less read 0 and 5.2 or more 1.
    MoveAt(particles, {5.0f, 5.2f});
    const std::vector<ColorRGBA32> edge = run(RangeToScaleOffset(5.0f, 5.0f));
    EXPECT_EQ(edge[0], ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(edge[1], ColorRGBA32(254, 254, 254, 255));
}

TEST(ColorBySpeedTest, AFixedGradientTakesTheKeyAfterTheSpeed)
{
    ColorBySpeedModule module(kMemTempAlloc);
    SetKeys(module.gradient.GetWritableMaxGradient(),
            {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 1, 0, 1), 0.5f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}}, kGradientModeFixed);
    ParticleSystemParticles particles(kMemTempAlloc);
    MoveAt(particles, {0.5f, 0.49f, 0.0f, 1.0f});
    const std::vector<ColorRGBA32> colors = Colors(module, particles);
    EXPECT_EQ(colors[0], ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(colors[1], ColorRGBA32(0, 255, 0, 255));
    EXPECT_EQ(colors[2], ColorRGBA32(0, 255, 0, 255));
    EXPECT_EQ(colors[3], ColorRGBA32(0, 0, 255, 255));
}

TEST(ColorBySpeedTest, OneParticleScalesByTheColourPlusOne)
{
    ColorBySpeedModule module(kMemTempAlloc);
    ManagedParticleRecord particle{};
    ColorRGBA32 color(255, 128, 0, 255);
    module.ApplyToParticle(particle, color);
    EXPECT_EQ(color, ColorRGBA32(255, 128, 0, 255)) << "white keeps every channel";
    module.gradient.Reset(kMinMaxGradientColor);
    module.gradient.SetMaxColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    module.ApplyToParticle(particle, color);
    EXPECT_EQ(color.r, (255 * (128 + 1)) >> 8);
}

TEST(ColorBySpeedTest, StoredNegativeRangesLoadAsZero)
{
    ColorBySpeedModule written(kMemTempAlloc), read(kMemTempAlloc);
    written.range = Vector2f(-3.0f, 4.0f);
    RoundTripThroughTree(written, read);
    EXPECT_EQ(read.range.x, 0.0f);
    EXPECT_EQ(read.range.y, 4.0f);
    EXPECT_EQ(read.gradient.GetMode(), kMinMaxGradientGradient);
}
