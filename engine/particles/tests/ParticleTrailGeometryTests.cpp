#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "engine/particles/ParticleSystemModules.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ParticleTrailGeometry.h"
#include "engine/particles/TrailModule.h"
#include "engine/render/lines/LineBuilder.h"

class ParticleTrailGeometryTest : public testing::Test
{
protected:
    // n particles along +X, the first the oldest.
    void MakeParticles(size_t n)
    {
        particles.Reserve((n + 3) / 4 * 4);
        particles.Resize(n);
        for (size_t i = 0; i < n; ++i)
        {
            particles.position[0][i] = float(i);
            particles.position[1][i] = particles.position[2][i] = 0.0f;
            particles.size[0][i] = 1.0f;
            particles.agePercent[i] = 90.0f - float(i);
            particles.invStartLifetime[i] = 1.0f;
            particles.randomSeed[i] = uint32_t(i);
            particles.color[i] = ColorRGBA32(255, 255, 255, 255);
        }
    }
    // Particle i's trail history: points along +Y at the given times.
    void AddHistory(size_t i, std::vector<float> times)
    {
        for (size_t k = 0; k < times.size(); ++k)
            particles.trailHistory.AddPoint(i, ParticleTrailPoint{Vector3f(float(i), float(k + 1), 0.0f), times[k]});
    }
    std::vector<LineVertex> Generate(size_t count)
    {
        std::vector<LineVertex> vertices(count);
        input.particles = &particles;
        input.trail = &trail;
        written = GenerateTrailGeometry(input, vertices.data(), count);
        return vertices;
    }

    TrailModule trail{kMemTempAlloc};
    ParticleSystemParticles particles{kMemTempAlloc};
    TrailGeometryInput input;
    size_t written = 0;
};

TEST_F(ParticleTrailGeometryTest, RibbonsAreReservedAndWrittenTwoVerticesAPointPlusTwo)
{
    trail.enabled = true;
    trail.mode = kTrailModeRibbon;
    trail.ribbonCount = 3;
    MakeParticles(10);
    EXPECT_EQ(CountTrailVertices(trail, particles), 26u);
    const std::vector<LineVertex> vertices = Generate(26);
    EXPECT_EQ(written, 26u);
    // Ribbon 0 joins the oldest particles 0, 3, 6, 9: its ends are degenerate.
    EXPECT_EQ(vertices[0].position, vertices[1].position);
    EXPECT_NEAR(vertices[0].position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(vertices[8].position.x, 9.0f, 1e-5f);
    EXPECT_EQ(vertices[8].position, vertices[9].position);

    trail.attachRibbonsToTransform = true;
    EXPECT_EQ(CountTrailVertices(trail, particles), 32u);
    trail.splitSubEmitterRibbons = true;
    EXPECT_EQ(CountTrailVertices(trail, particles), 64u);
    // One particle per split run, each with its attached end: 6 a particle.
    particles.AddRibbonGroup();
    for (size_t i = 0; i < 10; ++i)
        particles.ribbonGroup[i] = uint32_t(i);
    Generate(CountTrailVertices(trail, particles));
    EXPECT_EQ(written, 60u);
    // Too little room: strips that do not fit are left out, never written past the end.
    Generate(20);
    EXPECT_EQ(written, 18u);
}

TEST_F(ParticleTrailGeometryTest, PerParticleTrailsFollowTheirHistory)
{
    trail.enabled = true;
    particles.AddTrailHistory();
    MakeParticles(3);
    particles.trailHistory.SetCapacity(particles.GetCapacity(), 8);
    AddHistory(1, {0.0f});
    AddHistory(2, {0.0f, 1.0f, 2.0f, 3.0f, 4.0f});
    EXPECT_EQ(CountTrailVertices(trail, particles), 20u);
    Generate(20);
    EXPECT_EQ(written, 20u);

    // Five points over mode 2: u steps of 0.25.
    particles.trailHistory.Clear();
    AddHistory(0, {0.0f, 1.0f, 2.0f, 3.0f});
    trail.textureMode = 2;
    trail.trailTime = 1.0f;
    std::vector<LineVertex> vertices = Generate(12);
    const float expected[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (int j = 0; j < 5; ++j)
        EXPECT_FLOAT_EQ(vertices[size_t(1 + 2 * j)].uv.x, expected[j]) << j;
    // The head is the particle, the tail the oldest point.
    EXPECT_NEAR(vertices[0].position.y, 0.0f, 0.6f);
    EXPECT_NEAR(vertices[11].position.y, 1.0f, 0.6f);

    // A shadow bias of 0.5 on a width of 2 moves every point 1 deeper.
    trail.widthOverTrail.Reset(kMinMaxCurveScalar, 2.0f);
    const std::vector<LineVertex> flat = Generate(12);
    input.shadowBias = 0.5f;
    vertices = Generate(12);
    for (size_t v = 0; v < 12; ++v)
        EXPECT_NEAR(vertices[v].position.z - flat[v].position.z, 1.0f, 1e-5f) << v;
}

TEST_F(ParticleTrailGeometryTest, TheTailShrinksSmoothlyAndDegenerateTrailsStayFinite)
{
    trail.enabled = true;
    trail.lifetime.Reset(kMinMaxCurveScalar, 0.5f);
    particles.AddTrailHistory();
    MakeParticles(1);
    particles.position[0][0] = 0.0f;
    AddHistory(0, {1.0f, 2.0f});
    // T = 2 − 0.5 lies halfway between the two oldest stamps.
    trail.trailTime = 2.0f;
    std::vector<LineVertex> vertices = Generate(8);
    EXPECT_NEAR((vertices[6].position.y + vertices[7].position.y) * 0.5f, 1.5f, 1e-5f);

    // Equal stamps keep the oldest point; coincident points give u 0, not NaN.
    particles.trailHistory.Clear();
    particles.trailHistory.AddPoint(0, ParticleTrailPoint{Vector3f(0, 0, 0), 1.0f});
    particles.trailHistory.AddPoint(0, ParticleTrailPoint{Vector3f(0, 0, 0), 1.0f});
    vertices = Generate(8);
    for (const LineVertex& vertex : vertices)
    {
        EXPECT_EQ(vertex.uv.x, 0.0f);
        EXPECT_TRUE(std::isfinite(vertex.position.x));
    }
}

TEST_F(ParticleTrailGeometryTest, AnInheritedColourIsTheParticlesColourAsDrawn)
{
    trail.enabled = true;
    trail.inheritParticleColor = true;
    particles.AddTrailHistory();
    MakeParticles(1);
    particles.trailHistory.SetCapacity(particles.GetCapacity(), 8);
    AddHistory(0, {0.0f, 1.0f});
    ParticleSystemModules modules(kMemTempAlloc);
    modules.color.enabled = true;
    modules.color.gradient.Reset(kMinMaxGradientColor);
    modules.color.gradient.SetMaxColor(ColorRGBAf(0.5f, 1.0f, 1.0f, 1.0f));
    modules.colorBySpeed.enabled = true;
    modules.colorBySpeed.gradient.Reset(kMinMaxGradientColor);
    modules.colorBySpeed.gradient.SetMaxColor(ColorRGBAf(1.0f, 1.0f, 0.5f, 1.0f));
    input.modules = &modules;
    const std::vector<LineVertex> vertices = Generate(8);
    ASSERT_EQ(written, 8u);
    for (const LineVertex& v : vertices)
    {
        EXPECT_NEAR(v.color.r, 128, 1);
        EXPECT_EQ(v.color.g, 255);
        EXPECT_NEAR(v.color.b, 128, 1);
    }
}
