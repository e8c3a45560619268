#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ParticleSystemReadOnlyState.h"
#include "engine/particles/ParticleSystemState.h"
#include "engine/particles/modules/VelocityKernels.h"
#include "engine/particles/modules/VelocityModule.h"
#include "engine/particles/tests/ParticleTestSupport.h"

namespace
{
// A local-space system whose particles sit where the test puts them, at rest, halfway through a
// 4 s life.
class ParticleVelocityTest : public testing::Test
{
protected:
    void SetUp() override
    {
        settings.moveWithTransform = kSimulationSpaceLocal;
        Place({Vector3f(1.0f, 0.0f, 0.0f)});
    }
    void Place(std::initializer_list<Vector3f> positions)
    {
        particles.Resize(positions.size());
        size_t i = 0;
        for (const Vector3f& p : positions)
        {
            for (int c = 0; c < 3; ++c)
            {
                particles.position[c][i] = p[c];
                particles.animatedVelocity[c][i] = 0.0f;
            }
            particles.agePercent[i] = 50.0f;
            particles.invStartLifetime[i] = 0.25f;
            particles.randomSeed[i] = uint32_t(i);
            ++i;
        }
    }
    Vector3f Animated(size_t i) const
    {
        return Vector3f(particles.animatedVelocity[0][i], particles.animatedVelocity[1][i], particles.animatedVelocity[2][i]);
    }
    void Orbit(float dt)
    {
        module.enabled = true;
        module.Update(settings, state, particles, 0, particles.GetParticleCount(), dt);
    }

    VelocityModule module{kMemTempAlloc};
    ParticleSystemParticles particles{kMemTempAlloc};
    ParticleSystemReadOnlyState settings{kMemTempAlloc};
    ParticleSystemState state;
};

void ExpectNear(const Vector3f& actual, const Vector3f& expected)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(actual[c], expected[c], 1e-5f) << "axis " << c;
}

TEST_F(ParticleVelocityTest, LinearCurvesInDifferentModesAddNothing)
{
    particles.AddSpeedModifier();
    module.speedModifier.Reset(kMinMaxCurveScalar, 3.0f);
    module.x.Reset(kMinMaxCurveScalar, 2.0f);
    module.y.Reset(kMinMaxCurveCurve, 2.0f);
    LogCapture log;
    Orbit(0.1f);
    Orbit(0.1f);
    const std::vector<std::string> messages = log.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), std::string("Particle Velocity curves must all be in the same mode")), 2);
    ExpectNear(Animated(0), Vector3f(0, 0, 0));
    EXPECT_EQ(particles.speedModifier[0], 1.0f) << "not even the speed modifier";

    module.y.Reset(kMinMaxCurveScalar, 0.0f);
    Orbit(0.1f);
    ExpectNear(Animated(0), Vector3f(2, 0, 0));
    EXPECT_EQ(particles.speedModifier[0], 3.0f);
}

TEST_F(ParticleVelocityTest, OrbitsMoveAlongTheChordAndRadialAlongTheRadius)
{
    struct Case
    {
        const char* name;
        Vector3f position, omega, offset;
        float radial, dt;
        Vector3f expected;
    };
    const float halfPi = 1.5707963f;
    const Case cases[] = {
        {"a quarter turn about z", {1, 0, 0}, {0, 0, halfPi}, {0, 0, 0}, 0.0f, 1.0f, {-1, 1, 0}},
        {"radial 2 about an offset centre", {0, 3, 0}, {0, 0, 0}, {0, 1, 0}, 2.0f, 0.5f, {0, 2, 0}},
        {"radial -5 crosses the centre", {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, -5.0f, 1.0f, {-5, 0, 0}},
        {"no time step", {1, 0, 0}, {0, 0, halfPi}, {0, 0, 0}, 2.0f, 1e-6f, {0, 0, 0}},
        {"at the centre", {0, 1, 0}, {0, 0, halfPi}, {0, 1, 0}, 2.0f, 1.0f, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Place({c.position});
        module.orbitalX.Reset(kMinMaxCurveScalar, c.omega.x);
        module.orbitalY.Reset(kMinMaxCurveScalar, c.omega.y);
        module.orbitalZ.Reset(kMinMaxCurveScalar, c.omega.z);
        module.orbitalOffsetX.Reset(kMinMaxCurveScalar, c.offset.x);
        module.orbitalOffsetY.Reset(kMinMaxCurveScalar, c.offset.y);
        module.orbitalOffsetZ.Reset(kMinMaxCurveScalar, c.offset.z);
        module.radial.Reset(kMinMaxCurveScalar, c.radial);
        Orbit(c.dt);
        SCOPED_TRACE(c.name);
        ExpectNear(Animated(0), c.expected);
    }
}

TEST_F(ParticleVelocityTest, SpeedModifiersScaleTheOrbitAndZeroStopsIt)
{
    particles.AddSpeedModifier();
    Place({Vector3f(1, 0, 0), Vector3f(1, 0, 0)});
    module.orbitalZ.Reset(kMinMaxCurveScalar, 1.5707963f);
    module.speedModifier.Reset(kMinMaxCurveScalar, 0.0f);
    Orbit(1.0f);
    ExpectNear(Animated(0), Vector3f(0, 0, 0));
    // A modifier of 2 turns half a circle in the step and halves the velocity (the move doubles it).
    module.speedModifier.Reset(kMinMaxCurveScalar, 2.0f);
    Orbit(1.0f);
    ExpectNear(Animated(1), Vector3f(-1, 0, 0));
}

TEST_F(ParticleVelocityTest, ClosedFormMovesByTheIntegralSinceBirth)
{
    module.enabled = true;
    module.x.Reset(kMinMaxCurveScalar, 1.0f);
    module.UpdateProcedural(settings, state, particles, 0, 1);
    EXPECT_FLOAT_EQ(particles.position[0][0], 1.0f + 2.0f) << "1 unit/s for half of 4 s";
    ExpectNear(Animated(0), Vector3f(1, 0, 0));

    // A linear ramp 0 -> 2 over the life: at half life the distance is 4 s x (0.25 x 1).
    Place({Vector3f(0, 0, 0)});
    AnimationCurve& ramp = module.x.GetWritableMaxCurve();
    const Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 2.0f)};
    ramp.Assign(keys, keys + 2);
    ramp.SetLinearTangents();
    module.x.SetMode(kMinMaxCurveCurve);
    module.x.SetScalar(1.0f);
    module.x.UpdateOptimizedCurves();
    module.UpdateProcedural(settings, state, particles, 0, 1);
    EXPECT_NEAR(particles.position[0][0], 1.0f, 1e-5f);
    EXPECT_NEAR(particles.animatedVelocity[0][0], 1.0f, 1e-5f);
}

TEST_F(ParticleVelocityTest, BoundsCoverTheLinearRangeOverTheTime)
{
    module.x.Reset(kMinMaxCurveScalar, 2.0f);
    module.y.Reset(kMinMaxCurveTwoScalars, 3.0f);
    module.y.SetMinScalar(-1.0f);
    Vector3f lo, hi;
    Matrix4x4f identity;
    identity.SetIdentity();
    module.CalculateProceduralBounds(lo, hi, identity, 5.0f);
    ExpectNear(lo, Vector3f(0, -5, 0));
    ExpectNear(hi, Vector3f(10, 15, 0));
}

// Data of a version that stored only the linear curves.
struct StoredLinearVelocity
{
    bool enabled = true;
    MinMaxCurve x{kMemTempAlloc}, y{kMemTempAlloc}, z{kMemTempAlloc};
    bool inWorldSpace = true;
    static const char* GetTypeString() { return "VelocityModule"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }
};

TEST(VelocityModuleTransferTest, OldDataKeepsTheOrbitAtZeroAndTheSpeedModifierAtOne)
{
    StoredLinearVelocity stored;
    stored.x.Reset(kMinMaxCurveScalar, 4.0f);
    VelocityModule module(kMemTempAlloc);
    ReadThroughStoredTree(stored, module);
    EXPECT_TRUE(module.enabled);
    EXPECT_TRUE(module.inWorldSpace);
    EXPECT_EQ(module.x.GetScalar(), 4.0f);
    EXPECT_EQ(module.orbitalX.GetScalar(), 0.0f);
    EXPECT_EQ(module.radial.GetScalar(), 0.0f);
    EXPECT_EQ(module.speedModifier.GetMode(), kMinMaxCurveScalar);
    EXPECT_EQ(module.speedModifier.GetScalar(), 1.0f);
}

TEST(VelocityKernelTest, StreamsDrawTheirOwnFactorsFromTheSeed)
{
    RandomState radial;
    SeedParticleRandom(radial, 0u + kVelocityRadialStream);
    EXPECT_EQ(radial.Next(), 0x54202F25u);
    EXPECT_FLOAT_EQ(ParticleRandom01(0, kVelocityRadialStream), 0.25143877f);
    RandomState orbital;
    SeedParticleRandom(orbital, 0u + kVelocityOrbitalStream);
    EXPECT_EQ(orbital.Next(), 0xE1172763u);
    EXPECT_EQ(orbital.Next(), 0x1ABD14E2u);
    EXPECT_EQ(orbital.Next(), 0x1ECD39DDu);
    EXPECT_EQ(float(0x7FFFFFu) * 1.1920930e-7f, 1.0f) << "all ones reaches 1";
    float factors[3];
    ParticleRandomSequence(0, kVelocityOrbitalStream, factors, 3);
    EXPECT_EQ(factors[1], float(0x1ABD14E2u & 0x7FFFFFu) * 1.1920930e-7f);
}

TEST(VelocityKernelTest, MixedTriplesRunTheGeneralFormWithoutAbsentCurves)
{
    MinMaxCurve x(kMemTempAlloc), y(kMemTempAlloc), z(kMemTempAlloc);
    x.Reset(kMinMaxCurveTwoCurves, 1.0f);
    y.Reset(kMinMaxCurveCurve, 2.0f);
    z.Reset(kMinMaxCurveScalar, 3.0f);
    EXPECT_EQ(SelectTripleForm(x, y, z), kCurveFormGeneral);
    EXPECT_EQ(SelectTripleForm(z, z, z), kCurveFormConstant);
    MinMaxCurve twoConstants(kMemTempAlloc);
    twoConstants.Reset(kMinMaxCurveTwoScalars, 1.0f);
    EXPECT_EQ(SelectTripleForm(twoConstants, twoConstants, z), kCurveFormGeneral);

    // z constant 3 about z: a full turn in 2π/3 s; a particle on the axis does not move.
    ParticleSystemParticles particles(kMemTempAlloc);
    particles.Resize(1);
    particles.agePercent[0] = 10.0f;
    for (int c = 0; c < 3; ++c)
        particles.position[c][0] = particles.animatedVelocity[c][0] = 0.0f;
    const MinMaxCurve zero = [] {
        MinMaxCurve c(kMemTempAlloc);
        c.Reset(kMinMaxCurveScalar, 0.0f);
        return c;
    }();
    const OrbitalCurves curves = {{&x, &y, &z}, {&zero, &zero, &zero}, &zero};
    Matrix3x3f back;
    back.SetIdentity();
    Matrix4x4f toLocal;
    toLocal.SetIdentity();
    const float dt[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    UpdateOrbitalVelocity(curves, particles, 0, 1, back, toLocal, dt);
    EXPECT_EQ(particles.animatedVelocity[0][0], 0.0f);
}

TEST(VelocityKernelTest, TheLastOrbitalBlockRunsWholeIntoTheStoragesSpareRoom)
{
    // Eight slots, five particles: the block at 4 covers slots 4 to 7. Every slot orbits z at
    // 1 rad/s from x = 1, so every lane of the block gains the same velocity.
    ParticleSystemParticles particles(kMemTempAlloc);
    particles.Reserve(8);
    particles.Resize(8);
    for (size_t i = 0; i < 8; ++i)
    {
        particles.randomSeed[i] = uint32_t(i);
        particles.agePercent[i] = 10.0f;
        for (int c = 0; c < 3; ++c)
            particles.position[c][i] = particles.animatedVelocity[c][i] = 0.0f;
        particles.position[0][i] = 1.0f;
    }
    particles.Resize(5);
    ASSERT_GE(particles.GetCapacity(), 8u);
    MinMaxCurve zero(kMemTempAlloc), one(kMemTempAlloc);
    zero.Reset(kMinMaxCurveScalar, 0.0f);
    one.Reset(kMinMaxCurveScalar, 1.0f);
    const OrbitalCurves curves = {{&zero, &zero, &one}, {&zero, &zero, &zero}, &zero};
    Matrix3x3f back;
    back.SetIdentity();
    Matrix4x4f toLocal;
    toLocal.SetIdentity();
    const float dt[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    UpdateOrbitalVelocity(curves, particles, 0, 5, back, toLocal, dt);
    const float y = particles.animatedVelocity[1][0];
    EXPECT_NEAR(y, std::sin(0.5f) / 0.5f, 1e-3f);
    for (size_t i = 1; i < 8; ++i)
        EXPECT_EQ(particles.animatedVelocity[1][i], y) << i;
}
} // namespace
