#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "engine/particles/ClampVelocityModule.h"
#include "engine/particles/ColorModule.h"
#include "engine/particles/ForceModule.h"
#include "engine/particles/ParticleGradientKernels.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ParticleSystemReadOnlyState.h"
#include "engine/particles/ParticleSystemState.h"
#include "engine/particles/RotationBySpeedModule.h"
#include "engine/particles/RotationModule.h"
#include "engine/particles/SizeBySpeedModule.h"
#include "engine/serialize/testing/BinaryBytes.h"

namespace
{
// A local-space system of four particles at rest at the origin, a quarter through a 4 s life.
class ParticleForceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        settings.moveWithTransform = kSimulationSpaceLocal;
        particles.Resize(4);
        for (size_t i = 0; i < 4; ++i)
        {
            for (int c = 0; c < 3; ++c)
                particles.position[c][i] = particles.velocity[c][i] = 0.0f;
            particles.agePercent[i] = 25.0f;
            particles.invStartLifetime[i] = 0.25f;
            particles.randomSeed[i] = uint32_t(7 * i);
        }
        force.enabled = true;
    }
    void Step(float dt) { force.Update(settings, state, particles, 0, 4, dt); }
    float VelocityY(size_t i) const { return particles.velocity[1][i]; }

    ForceModule force{kMemTempAlloc};
    ParticleSystemParticles particles{kMemTempAlloc};
    ParticleSystemReadOnlyState settings{kMemTempAlloc};
    ParticleSystemState state;
};

TEST_F(ParticleForceTest, AConstantForceAddsItsStepEachStep)
{
    force.y.Reset(kMinMaxCurveScalar, -10.0f);
    Step(0.1f);
    EXPECT_NEAR(VelocityY(3), -1.0f, 1e-6f);
    Step(0.1f);
    EXPECT_NEAR(VelocityY(0), -2.0f, 1e-6f);
    EXPECT_EQ(particles.velocity[0][0], 0.0f);
    // In a world-simulating system a world force follows the system's scale.
    settings.moveWithTransform = kSimulationSpaceWorld;
    force.inWorldSpace = true;
    state.localScale = Vector3f(2, 2, 2);
    Step(0.1f);
    EXPECT_NEAR(VelocityY(0), -4.0f, 1e-5f);
}

TEST_F(ParticleForceTest, TwoValuesStayPerParticleUnlessDrawnEveryFrame)
{
    force.x.Reset(kMinMaxCurveTwoScalars, 1.0f);
    force.x.SetMinScalar(0.0f);
    Step(1.0f);
    const std::vector<float> first(particles.velocity[0].begin(), particles.velocity[0].begin() + 4);
    Step(1.0f);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(particles.velocity[0][i], 2.0f * first[i]) << i;
    EXPECT_NE(first[0], first[1]);

    force.randomizePerFrame = true;
    force.SeedRandom(3);
    for (size_t i = 0; i < 4; ++i)
        particles.velocity[0][i] = 0.0f;
    Step(1.0f);
    const std::vector<float> drawn(particles.velocity[0].begin(), particles.velocity[0].begin() + 4);
    Step(1.0f);
    EXPECT_NE(particles.velocity[0][0], 2.0f * drawn[0]);
    // The same seed draws the same frames again.
    force.SeedRandom(3);
    for (size_t i = 0; i < 4; ++i)
        particles.velocity[0][i] = 0.0f;
    Step(1.0f);
    EXPECT_EQ(particles.velocity[0][2], drawn[2]);
}

TEST_F(ParticleForceTest, TheClosedFormMovesByHalfTheForceTimesTheAgeSquared)
{
    force.y.Reset(kMinMaxCurveScalar, -10.0f);
    force.IntegrateProcedural(settings, state, particles, 0, 4);
    // A quarter of 4 s: one second old.
    EXPECT_NEAR(particles.position[1][0], -5.0f, 1e-5f);
    EXPECT_NEAR(VelocityY(0), -10.0f, 1e-5f);
}

TEST_F(ParticleForceTest, TheDisplacementBoxSpansTheDoubleIntegral)
{
    force.y.Reset(kMinMaxCurveScalar, -10.0f);
    Vector3f lo, hi;
    Matrix4x4f identity;
    identity.SetIdentity();
    force.GetDisplacementBounds(lo, hi, identity, 2.0f);
    EXPECT_FLOAT_EQ(lo.y, -20.0f);
    EXPECT_EQ(hi.y, 0.0f);
    EXPECT_EQ(lo.x, 0.0f);
    EXPECT_EQ(hi.z, 0.0f);
    // A world force turned a quarter about z lands on the local x axis.
    force.inWorldSpace = true;
    Matrix4x4f turn;
    turn.SetIdentity();
    turn.Get(0, 0) = 0.0f, turn.Get(0, 1) = 1.0f, turn.Get(1, 0) = -1.0f, turn.Get(1, 1) = 0.0f;
    turn.Get(0, 3) = 100.0f; // translation plays no part
    force.GetDisplacementBounds(lo, hi, turn, 2.0f);
    EXPECT_FLOAT_EQ(lo.x, -20.0f);
    EXPECT_NEAR(lo.y, 0.0f, 1e-6f);
}

TEST(ParticleForceModuleTest, StoredSettingsRoundTrip)
{
    ForceModule stored(kMemTempAlloc);
    stored.enabled = true;
    stored.z.Reset(kMinMaxCurveScalar, 4.0f);
    stored.inWorldSpace = true;
    stored.randomizePerFrame = true;
    ForceModule read(kMemTempAlloc);
    ReadBinaryBytes(read, WriteBinaryBytes(stored));
    EXPECT_TRUE(read.enabled);
    EXPECT_EQ(read.z.GetScalar(), 4.0f);
    EXPECT_TRUE(read.inWorldSpace);
    EXPECT_TRUE(read.randomizePerFrame);
    read.ResetToDefaults();
    EXPECT_FALSE(read.inWorldSpace);
    EXPECT_EQ(read.z.GetScalar(), 0.0f);
}

TEST(ParticleColorModuleTest, OneParticlesColourRoundsDownWhereTheRenderColoursRound)
{
    ColorModule module(kMemTempAlloc);
    module.gradient.Reset(kMinMaxGradientColor);
    struct Case
    {
        uint8_t c, g, single, bulk;
    };
    for (const Case& k : {Case{50, 50, 9, 10}, Case{1, 128, 0, 1}, Case{128, 128, 64, 64}, Case{255, 255, 255, 255}, Case{255, 128, 128, 128}})
    {
        module.gradient.SetMaxColor(ColorRGBAf(k.g / 255.0f, k.g / 255.0f, k.g / 255.0f, 1.0f));
        ManagedParticleRecord particle{};
        particle.startLifetime = 0.0f; // age 0
        ColorRGBA32 single{k.c, k.c, k.c, 255};
        module.EvaluateParticleColor(particle, single);
        EXPECT_EQ(single.r, k.single) << int(k.c) << " x " << int(k.g);
        EXPECT_EQ(MultiplyColorChannel(k.c, k.g), k.bulk);
    }
}

TEST(ParticleColorModuleTest, RedColourModeClearsGreenAndBlueOfTheRenderColoursOnly)
{
    ColorModule module(kMemTempAlloc);
    EXPECT_EQ(module.gradient.GetMode(), kMinMaxGradientGradient);
    module.gradient.Reset(kMinMaxGradientColor);
    module.gradient.SetMaxColor(ColorRGBAf(1, 0, 0, 1));
    ParticleSystemParticles particles(kMemTempAlloc);
    particles.Resize(2);
    for (size_t i = 0; i < 2; ++i)
    {
        particles.color[i] = ColorRGBA32{200, 100, 50, 255};
        particles.agePercent[i] = 30.0f;
        particles.randomSeed[i] = uint32_t(i);
    }
    ColorRGBA32 colors[4];
    std::copy(particles.color.begin(), particles.color.begin() + 2, colors);
    MinMaxMergedGradients merged;
    module.gradient.BuildMergedGradients(merged);
    MultiplyColorsByGradient(particles, colors, 2, module.gradient, merged);
    EXPECT_EQ(colors[1].r, 200);
    EXPECT_EQ(colors[1].g, 0);
    EXPECT_EQ(colors[0].b, 0);
    EXPECT_EQ(particles.color[1].g, 100);
}
} // namespace

namespace
{
// Particles at rest halfway through a 4 s life, with angular velocity arrays.
struct TurningParticles
{
    explicit TurningParticles(size_t count)
    {
        particles.Resize(count);
        particles.AddAngularVelocity();
        for (size_t i = 0; i < count; ++i)
        {
            for (int c = 0; c < 3; ++c)
                particles.velocity[c][i] = particles.animatedVelocity[c][i] = 0.0f;
            particles.rotation[2][i] = particles.angularVelocity[2][i] = 0.0f;
            particles.agePercent[i] = 50.0f;
            particles.invStartLifetime[i] = 0.25f;
            particles.randomSeed[i] = uint32_t(11 * i + 1);
            particles.size[0][i] = 2.0f;
        }
    }
    ParticleSystemParticles particles{kMemTempAlloc};
};

TEST(ParticleRotationTest, AQuarterTurnASecondByDefaultFlippedByTheDirectionSetting)
{
    TurningParticles p(4);
    RotationModule module(kMemTempAlloc);
    module.x.Reset(kMinMaxCurveScalar, 5.0f); // ignored without separate axes
    module.Update(p.particles, 0, 4, 0.0f);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(p.particles.angularVelocity[2][i], 0.7853982f) << i;
    module.Update(p.particles, 0, 4, 1.0f);
    EXPECT_FLOAT_EQ(p.particles.angularVelocity[2][1], 0.0f);
    // Storage without angular velocity is left alone.
    ParticleSystemParticles plain(kMemTempAlloc);
    plain.Resize(1);
    module.Update(plain, 0, 1, 0.0f);
}

TEST(ParticleRotationTest, TheClosedFormTurnsByTheSpeedTimesTheAge)
{
    TurningParticles p(1);
    RotationModule module(kMemTempAlloc);
    module.curve.Reset(kMinMaxCurveScalar, 1.0f);
    module.ApplyProcedural(p.particles, 0, 1, 0.0f);
    EXPECT_FLOAT_EQ(p.particles.rotation[2][0], 2.0f); // 50 % of 4 s
    module.curve.Reset(kMinMaxCurveCurve, 1.0f);        // the ramp t: its integral t^2 / 2
    p.particles.rotation[2][0] = 0.0f;
    module.ApplyProcedural(p.particles, 0, 1, 0.0f);
    EXPECT_NEAR(p.particles.rotation[2][0], 4.0f * 0.125f, 1e-4f);
}

TEST(ParticleRotationTest, RotationBySpeedReadsItsCurveAcrossTheRange)
{
    TurningParticles p(3);
    const float speeds[3] = {1.0f, 3.0f, 10.0f};
    for (size_t i = 0; i < 3; ++i)
        p.particles.velocity[0][i] = speeds[i];
    RotationBySpeedModule module(kMemTempAlloc);
    module.curve.Reset(kMinMaxCurveCurve, 1.0f);
    module.range = Vector2f(2.0f, 4.0f);
    module.Update(p.particles, 0, 3, 0.0f);
    EXPECT_NEAR(p.particles.angularVelocity[2][0], 0.0f, 1e-5f);
    EXPECT_NEAR(p.particles.angularVelocity[2][1], 0.5f, 1e-5f);
    EXPECT_NEAR(p.particles.angularVelocity[2][2], 1.0f, 1e-5f);

    RotationBySpeedModule stored(kMemTempAlloc);
    stored.range = Vector2f(-1.0f, 5.0f);
    RotationBySpeedModule read(kMemTempAlloc);
    ReadBinaryBytes(read, WriteBinaryBytes(stored));
    EXPECT_EQ(read.range.x, 0.0f);
    EXPECT_EQ(read.range.y, 5.0f);
}

TEST(ParticleSizeBySpeedTest, TheDefaultRampScalesBySpeedAndNeverBelowZero)
{
    TurningParticles p(3);
    p.particles.AddCurrentSize();
    p.particles.velocity[1][1] = 0.5f;
    p.particles.velocity[1][2] = 7.0f;
    SizeBySpeedModule module(kMemTempAlloc);
    module.UpdateSizes(p.particles, 0, 3, false);
    EXPECT_EQ(p.particles.currentSize[0][0], 0.0f); // at rest
    EXPECT_NEAR(p.particles.currentSize[0][1], 1.0f, 1e-5f);
    EXPECT_NEAR(p.particles.currentSize[0][2], 2.0f, 1e-5f);
    // Running again from the birth size does not compound; a negative factor gives no size.
    module.UpdateSizes(p.particles, 0, 3, false);
    EXPECT_NEAR(p.particles.currentSize[0][1], 1.0f, 1e-5f);
    module.curve.Reset(kMinMaxCurveScalar, -3.0f);
    module.UpdateSizes(p.particles, 0, 3, true);
    EXPECT_EQ(p.particles.currentSize[0][2], 0.0f);

    SizeBySpeedModule stored(kMemTempAlloc);
    stored.range = Vector2f(-1.0f, 3.0f);
    SizeBySpeedModule read(kMemTempAlloc);
    ReadBinaryBytes(read, WriteBinaryBytes(stored));
    EXPECT_EQ(read.range.x, 0.0f);
    EXPECT_EQ(read.range.y, 3.0f);
}
} // namespace

namespace
{
// One local-space particle moving at velocity with animated velocity on top.
class ParticleClampTest : public testing::Test
{
protected:
    void SetUp() override { settings.moveWithTransform = kSimulationSpaceLocal; }
    Vector3f Run(const Vector3f& velocity, float dt, const Vector3f& animated = Vector3f(0, 0, 0))
    {
        p.particles.Resize(1);
        for (int c = 0; c < 3; ++c)
        {
            p.particles.velocity[c][0] = velocity[c];
            p.particles.animatedVelocity[c][0] = animated[c];
        }
        module.enabled = true;
        module.Update(settings, state, p.particles, 0, 1, dt);
        return Vector3f(p.particles.velocity[0][0], p.particles.velocity[1][0], p.particles.velocity[2][0]);
    }

    TurningParticles p{1};
    ClampVelocityModule module{kMemTempAlloc};
    ParticleSystemReadOnlyState settings{kMemTempAlloc};
    ParticleSystemState state;
};

TEST_F(ParticleClampTest, DampenRemovesAFrameRateIndependentShareOfTheExcess)
{
    module.magnitude.Reset(kMinMaxCurveScalar, 2.0f);
    EXPECT_EQ(Run(Vector3f(6, 0, 0), 1.0f / 30.0f).x, 6.0f); // dampen 0: no limit
    module.dampen = 0.5f;
    EXPECT_NEAR(Run(Vector3f(6, 0, 0), 1.0f / 30.0f).x, 4.0f, 1e-5f);
    EXPECT_NEAR(Run(Vector3f(6, 0, 0), 1.0f / 60.0f).x, 6.0f - 4.0f * (1.0f - std::sqrt(0.5f)), 1e-5f);
    EXPECT_EQ(Run(Vector3f(1, 0, 0), 1.0f / 30.0f).x, 1.0f); // under the limit
    module.dampen = 1.0f;
    // The animated velocity stays: the stored velocity takes the whole change.
    EXPECT_NEAR(Run(Vector3f(4, 0, 0), 0.02f, Vector3f(1, 0, 0)).x, 1.0f, 1e-5f);
}

TEST_F(ParticleClampTest, PerAxisLimitsKeepTheSign)
{
    module.separateAxis = true;
    module.dampen = 1.0f;
    module.x.Reset(kMinMaxCurveScalar, 2.0f);
    module.y.Reset(kMinMaxCurveScalar, 100.0f);
    module.z.Reset(kMinMaxCurveScalar, 100.0f);
    const Vector3f v = Run(Vector3f(-5, 0, 0), 0.02f);
    EXPECT_NEAR(v.x, -2.0f, 1e-5f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_NEAR(Run(Vector3f(5, 50, 0), 0.02f).x, 2.0f, 1e-5f);
}

TEST_F(ParticleClampTest, DragSlowsWithoutReversing)
{
    module.drag.Reset(kMinMaxCurveScalar, 1.0f);
    module.multiplyDragByParticleSize = false;
    module.multiplyDragByParticleVelocity = false;
    EXPECT_NEAR(Run(Vector3f(0, 3, 0), 0.5f).y, 2.5f, 1e-5f);
    EXPECT_EQ(Run(Vector3f(0, 0.1f, 0), 0.5f).y, 0.0f);
    EXPECT_EQ(Run(Vector3f(0, 0, 0), 0.5f).y, 0.0f);
    // By a cross-section of size 2: pi x D x h.
    module.multiplyDragByParticleSize = true;
    EXPECT_NEAR(Run(Vector3f(0, 10, 0), 0.1f).y, 10.0f - 3.1415927f * 0.1f, 1e-4f);
}

TEST(ParticleClampModuleTest, StoredValuesAreKeptInRange)
{
    ClampVelocityModule stored(kMemTempAlloc);
    stored.dampen = 3.0f;
    stored.drag.Reset(kMinMaxCurveScalar, 200000.0f);
    stored.x.Reset(kMinMaxCurveScalar, -4.0f);
    ClampVelocityModule read(kMemTempAlloc);
    ReadBinaryBytes(read, WriteBinaryBytes(stored));
    EXPECT_EQ(read.dampen, 1.0f);
    EXPECT_EQ(read.drag.GetScalar(), 100000.0f);
    EXPECT_EQ(read.x.GetScalar(), 0.0f);
    EXPECT_TRUE(read.multiplyDragByParticleSize);
}
} // namespace
