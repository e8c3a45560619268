#include <gtest/gtest.h>
#include <cmath>
#include <set>
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ShapeBatch.h"
#include "engine/particles/ShapeModule.h"
#include "engine/particles/ShapeTextureSampler.h"

namespace
{
constexpr float kPi = 3.14159265f;
} // namespace

class ShapeEmissionTest : public testing::Test
{
protected:
    // n new particles at the origin moving along +Z, placed by the module.
    void Emit(size_t n, ShapeEmitTiming timing = ShapeEmitTiming())
    {
        particles.Reserve((n + 3) / 4 * 4);
        particles.Resize(n);
        for (size_t i = 0; i < n; ++i)
        {
            for (int c = 0; c < 3; ++c)
            {
                particles.position[c][i] = 0.0f;
                particles.velocity[c][i] = c == 2 ? 1.0f : 0.0f;
            }
            particles.color[i] = ColorRGBA32(128, 128, 128, 255);
            particles.agePercent[i] = 0.0f;
        }
        module.ApplyShape(particles, Vector3f(1, 1, 1), timing, Identity(), 0, true, n);
    }
    static EmitterAxes Identity()
    {
        EmitterAxes axes;
        axes.axis[0] = Vector3f(1, 0, 0);
        axes.axis[1] = Vector3f(0, 1, 0);
        axes.axis[2] = Vector3f(0, 0, 1);
        return axes;
    }
    Vector3f Position(size_t i) const { return Vector3f(particles.position[0][i], particles.position[1][i], particles.position[2][i]); }
    Vector3f Velocity(size_t i) const { return Vector3f(particles.velocity[0][i], particles.velocity[1][i], particles.velocity[2][i]); }
    // The position's angle about Z in degrees, in [0, 360).
    float Degrees(size_t i) const
    {
        float a = std::atan2(particles.position[1][i], particles.position[0][i]) * 180.0f / kPi;
        return a < -0.01f ? a + 360.0f : a;
    }

    ShapeModule module{kMemTempAlloc};
    ParticleSystemParticles particles{kMemTempAlloc};
};

TEST(ShapeRandomTest, SeedingGivesEachLaneTheStateOfItsOwnSeed)
{
    SimdRandom zero;
    zero.Seed(0);
    EXPECT_EQ(zero.x[0], 0u);
    EXPECT_EQ(zero.y[0], 1u);
    EXPECT_EQ(zero.z[0], 1812433254u);
    EXPECT_EQ(zero.w[0], 1900727103u);
    SimdRandom other;
    other.Seed(367);
    EXPECT_EQ(zero.x[1], other.x[0]);
    EXPECT_EQ(zero.y[1], other.y[0]);
    EXPECT_EQ(zero.z[1], other.z[0]);
    EXPECT_EQ(zero.w[1], other.w[0]);
    // A constructed generator is in the seed-0 state.
    const SimdRandom constructed;
    EXPECT_EQ(constructed.w[0], zero.w[0]);

    SimdRandom ones;
    ones.x[0] = ones.y[0] = ones.z[0] = ones.w[0] = 0;
    Lanes values;
    ones.NextFloat(values);
    EXPECT_EQ(values[0], 0.0f);
    EXPECT_EQ(float(0x7FFFFFu) * 1.1920930e-7f, 1.0f);
}

TEST(ShapeRandomTest, PolynomialSineAndCosineFollowTheCircle)
{
    for (float turns : {0.0f, 0.125f, 0.25f, 0.4f, 0.5f, 0.75f, -0.3f, 2.2f})
    {
        float sine, cosine;
        PolySinCos(turns, sine, cosine);
        EXPECT_NEAR(sine, std::sin(2.0f * kPi * turns), 2e-6f) << turns;
        EXPECT_NEAR(cosine, std::cos(2.0f * kPi * turns), 2e-6f) << turns;
    }
}

TEST_F(ShapeEmissionTest, ArcModesPlaceParticlesAtTheirAngles)
{
    module.type = kShapeCircle;
    module.radiusThickness = 0.0f;
    module.arc.spread = 0.3f;
    Emit(200);
    std::set<int> angles;
    for (size_t i = 0; i < 200; ++i)
        angles.insert(int(std::lround(Degrees(i))));
    EXPECT_EQ(angles, (std::set<int>{0, 108, 216, 324}));

    module.arc.value = 90.0f;
    module.arc.spread = 0.0f;
    module.arc.mode = kMultiModeBurstSpread;
    Emit(5);
    const float expected[5] = {0.0f, 22.5f, 45.0f, 67.5f, 90.0f};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(Degrees(i), expected[i], 0.01f) << i;

    // Loop: a quarter turn this step, the particle born at the step's end is at 90°.
    module.arc.value = 360.0f;
    module.arc.mode = kMultiModeLoop;
    module.AdvancePhases(1.0f, 0.0f, 0.25f);
    ShapeEmitTiming timing;
    timing.step = 1.0f;
    Emit(2, timing);
    EXPECT_NEAR(Degrees(0), 90.0f, 0.01f);
    EXPECT_NEAR(Degrees(1), 0.0f, 0.01f);
}

TEST_F(ShapeEmissionTest, EachShapeKeepsItsParticlesWhereItSays)
{
    module.type = kShapeHemisphere;
    module.radius.value = 2.0f;
    Emit(400);
    for (size_t i = 0; i < 400; ++i)
    {
        EXPECT_GE(Position(i).z, 0.0f);
        EXPECT_GE(Velocity(i).z, 0.0f);
        EXPECT_LE(Magnitude(Position(i)), 2.0f + 1e-4f);
    }

    module.type = kShapeCone;
    module.angle = 0.0f;
    Emit(40);
    for (size_t i = 0; i < 40; ++i)
    {
        EXPECT_EQ(Velocity(i).x, 0.0f);
        EXPECT_EQ(Velocity(i).y, 0.0f);
        EXPECT_EQ(Velocity(i).z, 1.0f);
        EXPECT_EQ(Position(i).z, 0.0f);
    }

    module.type = kShapeBoxEdge;
    Emit(100);
    for (size_t i = 0; i < 100; ++i)
    {
        int onEdge = 0;
        for (int c = 0; c < 3; ++c)
            onEdge += std::fabs(std::fabs(Position(i)[c]) - 0.5f) < 1e-6f ? 1 : 0;
        EXPECT_GE(onEdge, 2) << i;
    }

    module.type = kShapeLine;
    module.radius.value = 1.5f;
    module.radius.mode = kMultiModeBurstSpread;
    Emit(3);
    EXPECT_FLOAT_EQ(Position(0).x, -1.5f);
    EXPECT_FLOAT_EQ(Position(1).x, 0.0f);
    EXPECT_FLOAT_EQ(Position(2).x, 1.5f);
    EXPECT_EQ(Velocity(1).y, 1.0f);

    module.type = kShapeSphere;
    module.radius.value = 2.0f;
    module.radiusThickness = 0.0f;
    Emit(40);
    for (size_t i = 0; i < 40; ++i)
    {
        EXPECT_NEAR(Magnitude(Position(i)), 2.0f, 2e-3f);
        EXPECT_NEAR(Dot(Position(i), Velocity(i)), 2.0f, 2e-3f);
    }
}

TEST_F(ShapeEmissionTest, TheShapeMatrixTurnsScalesAndMoves)
{
    module.m_Rotation = Vector3f(0.0f, 90.0f, 0.0f);
    ShapeMatrix m = module.BuildShapeMatrix(Vector3f(1, 1, 1));
    EXPECT_NEAR(m.axis[2].x, 1.0f, 1e-5f);
    EXPECT_NEAR(m.axis[2].z, 0.0f, 1e-5f);
    module.m_Rotation = Vector3f(90.0f, 0.0f, 0.0f);
    m = module.BuildShapeMatrix(Vector3f(1, 1, 1));
    EXPECT_NEAR(m.axis[2].y, -1.0f, 1e-5f);

    module.m_Rotation = Vector3f(0, 0, 0);
    module.m_Scale = Vector3f(2, 1, 1);
    m = module.BuildShapeMatrix(Vector3f(1, 3, 1));
    EXPECT_FLOAT_EQ(m.axis[0].x, 2.0f);
    EXPECT_FLOAT_EQ(m.axis[1].y, 3.0f);

    // A legacy kind leaves the core's start values.
    module.type = kShapeConeShellLegacy;
    Emit(4);
    EXPECT_EQ(Position(3), Vector3f(0, 0, 0));
    EXPECT_EQ(Velocity(3), Vector3f(0, 0, 1));
}

TEST_F(ShapeEmissionTest, BatchFinishingNormalisesAlignsAndSetsAxes)
{
    particles.Add3DRotation();
    particles.AddRotationAxis();
    particles.Reserve(4);
    particles.Resize(4);
    ShapeBatch batch = {};
    // Directions (0, 0, 0), (0, 0, 2), (1, 0, 0), (0, 1, 0).
    batch.direction[2][1] = 2.0f;
    batch.direction[0][2] = 1.0f;
    batch.direction[1][3] = 1.0f;
    batch.position[0][1] = 2.0f;
    for (size_t i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c)
            particles.rotation[c][i] = particles.position[c][i] = 0.0f;
    ShapeMatrix shape;
    shape.axis[0] = Vector3f(1, 0, 0);
    shape.axis[1] = Vector3f(0, 1, 0);
    shape.axis[2] = Vector3f(0, 0, 1);
    shape.translation = Vector3f(1, 2, 3);
    ShapeBatchVariation variation;
    variation.alignToDirection = true;
    variation.writeAxisOfRotation = true;
    SimdRandom random;
    const SimdRandom before = random;
    StoreShapeBatch(EmitterAxes{{Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}}, shape, particles, 0, batch, random, variation);
    EXPECT_EQ(random.w[0], before.w[0]);
    EXPECT_EQ(Velocity(0), Vector3f(0, 0, 1));
    EXPECT_EQ(Velocity(1), Vector3f(0, 0, 1));
    EXPECT_EQ(Position(0), Vector3f(1, 2, 3));
    // (0, 0, 1): pitch 0, yaw π; (1, 0, 0): yaw π/2; (0, 1, 0): pitch and yaw −π/2.
    EXPECT_NEAR(particles.rotation[0][0], 0.0f, 1e-6f);
    EXPECT_NEAR(particles.rotation[1][0], kPi, 1e-5f);
    EXPECT_NEAR(particles.rotation[1][2], kPi / 2.0f, 1e-5f);
    EXPECT_NEAR(particles.rotation[0][3], -kPi / 2.0f, 1e-5f);
    EXPECT_NEAR(particles.rotation[1][3], -kPi / 2.0f, 1e-5f);
    // Axes: from the direction (1, 0, 0); from the offset (3, 2, 3) for +Z; by the fallback.
    EXPECT_EQ(Vector3f(particles.rotationAxis[0][2], particles.rotationAxis[1][2], particles.rotationAxis[2][2]), Vector3f(0, 1, 0));
    EXPECT_NEAR(particles.rotationAxis[0][1], -2.0f / std::sqrt(13.0f), 1e-6f);
    EXPECT_NEAR(particles.rotationAxis[1][1], 3.0f / std::sqrt(13.0f), 1e-6f);
}

TEST_F(ShapeEmissionTest, RandomPositionMovesByExactlyItsAmount)
{
    module.type = kShapeLine;
    module.radius.value = 0.0001f;
    module.randomPositionAmount = 2.0f;
    Emit(20);
    for (size_t i = 0; i < 20; ++i)
        EXPECT_NEAR(Magnitude(Position(i)), 2.0f, 2e-4f);

    // A shape scaled to nothing still gives a unit start direction.
    module.m_Scale = Vector3f(0, 0, 0);
    Emit(4);
    EXPECT_EQ(Velocity(3), Vector3f(0, 0, 1));
}

TEST_F(ShapeEmissionTest, TheSameSeedEmitsTheSameShapes)
{
    module.type = kShapeDonut;
    module.randomDirectionAmount = 0.5f;
    module.ResetRandomState(11);
    Emit(9);
    const Vector3f first = Position(8);
    const Vector3f direction = Velocity(8);
    module.ResetRandomState(11);
    Emit(9);
    EXPECT_EQ(Position(8), first);
    EXPECT_EQ(Velocity(8), direction);
}

TEST(ShapeTextureSamplerTest, ClippingTintingAndBilinearSampling)
{
    ShapeModule module(kMemTempAlloc);
    module.cachedTexture = 1;
    module.cachedTextureWidth = 2;
    module.cachedTextureHeight = 1;
    module.texturePixels.push_back(ColorRGBA32(0, 0, 0, 127));
    module.texturePixels.push_back(ColorRGBA32(255, 255, 255, 128));
    module.m_TextureClipThreshold = 0.5f;
    ShapeTextureSampler sampler;
    sampler.Init(module);
    ASSERT_TRUE(sampler.HasTextureData());
    ColorRGBA32 texels[4];
    const Lanes u = {0.0f, 0.99f, 1.0f, -1.0f}, v = {0.0f, 0.0f, 0.0f, 0.0f};
    sampler.Sample(u, v, texels);
    EXPECT_EQ(texels[0].a, 0);   // 127 < 128: clipped
    EXPECT_EQ(texels[1], ColorRGBA32(255, 255, 255, 128));
    EXPECT_EQ(texels[2], texels[1]);
    EXPECT_EQ(texels[3].a, 0);

    // Halfway between black and white: weight 127.
    module.m_TextureClipThreshold = 0.0f;
    module.m_TextureBilinearFiltering = true;
    module.texturePixels[0] = ColorRGBA32(0, 0, 0, 0);
    module.texturePixels[1] = ColorRGBA32(255, 255, 255, 255);
    sampler.Init(module);
    const Lanes middle = {0.4991f, 0.0f, 0.0f, 0.0f};
    sampler.Sample(middle, v, texels);
    EXPECT_EQ(texels[0], ColorRGBA32(126, 126, 126, 126));

    // Colour off: a red texel only scales alpha.
    module.m_TextureBilinearFiltering = false;
    module.m_TextureColorAffectsParticles = false;
    module.texturePixels[0] = ColorRGBA32(255, 0, 0, 200);
    sampler.Init(module);
    sampler.Sample(u, v, texels);
    EXPECT_EQ(ColorMultiply(ColorRGBA32(128, 128, 128, 255), texels[0]), ColorRGBA32(128, 128, 128, 200));
    EXPECT_EQ(ByteMultiply(255, 255), 255);
    EXPECT_EQ(ByteMultiply(128, 128), 64);

    // A cache whose size does not match the texture's is not sampled.
    module.cachedTextureWidth = 3;
    sampler.Init(module);
    EXPECT_FALSE(sampler.HasTextureData());
}

TEST_F(ShapeEmissionTest, ClippedParticlesAreMarkedDead)
{
    module.type = kShapeRectangle;
    module.cachedTexture = 1;
    module.cachedTextureWidth = module.cachedTextureHeight = 1;
    module.texturePixels.push_back(ColorRGBA32(255, 255, 255, 10));
    module.m_TextureClipThreshold = 1.0f;
    Emit(6);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_GT(particles.agePercent[i], 100.0f);
    module.m_TextureClipThreshold = 0.0f;
    Emit(6);
    EXPECT_EQ(particles.agePercent[5], 0.0f);
    EXPECT_EQ(particles.color[5].a, 10);
}

TEST(ShapeBoundsTest, BoundsHoldStartsAndTravel)
{
    struct Case
    {
        const char* what;
        int32_t type;
        float radius;
        float angle;
        float distances[2];
        Vector3f min, max;
    };
    const Case cases[] = {
        {"sphere", kShapeSphere, 2.0f, 25.0f, {0.0f, 0.0f}, Vector3f(-2, -2, -2), Vector3f(2, 2, 2)},
        {"sphere travelling", kShapeSphere, 2.0f, 25.0f, {1.0f, 3.0f}, Vector3f(-5, -5, -5), Vector3f(5, 5, 5)},
        {"cone", kShapeCone, 1.0f, 30.0f, {0.0f, 4.0f}, Vector3f(-3, -3, 0), Vector3f(3, 3, 4)},
        {"box", kShapeBox, 1.0f, 25.0f, {0.0f, 2.0f}, Vector3f(-0.5f, -0.5f, -0.5f), Vector3f(0.5f, 0.5f, 2.5f)},
    };
    for (const Case& c : cases)
    {
        ShapeModule module(kMemTempAlloc);
        module.type = c.type;
        module.radius.value = c.radius;
        module.angle = c.angle;
        ShapeBounds box{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
        float distances[2] = {c.distances[0], c.distances[1]};
        module.ComputeBounds(box, Vector3f(1, 1, 1), distances);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(box.min[k], c.min[k], 1e-4f) << c.what << k;
            EXPECT_NEAR(box.max[k], c.max[k], 1e-4f) << c.what << k;
        }
    }

    ShapeModule legacy(kMemTempAlloc);
    legacy.type = kShapeCircleEdgeLegacy;
    ShapeBounds box{Vector3f(-1, -2, -3), Vector3f(1, 2, 3)};
    float distances[2] = {1.0f, 3.0f};
    legacy.ComputeBounds(box, Vector3f(1, 1, 1), distances);
    EXPECT_EQ(box.min, Vector3f(-1, -2, -3));
    EXPECT_EQ(box.max, Vector3f(1, 2, 3));

    ShapeModule random(kMemTempAlloc);
    random.randomDirectionAmount = 0.5f;
    float negative[2] = {-1.0f, -3.0f};
    random.ComputeBounds(box, Vector3f(1, 1, 1), negative);
    EXPECT_EQ(negative[0], 1.0f);
    EXPECT_EQ(negative[1], 3.0f);

    // A mirrored shape keeps its box the right way round.
    ShapeModule mirrored(kMemTempAlloc);
    mirrored.type = kShapeHemisphere;
    float none[2] = {0.0f, 0.0f};
    mirrored.ComputeBounds(box, Vector3f(1, 1, -1), none);
    EXPECT_FLOAT_EQ(box.min.z, -1.0f);
    EXPECT_FLOAT_EQ(box.max.z, 0.0f);
}
