#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <atomic>
#include <random>
#include <thread>
#include <vector>
#include "engine/particles/ParticleBillboards.h"
#include "engine/particles/ParticleGeometryBufferPool.h"
#include "engine/particles/ParticleGeometryPlan.h"
#include "engine/particles/ParticleSorting.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/modules/UVModule.h"

namespace
{
ParticleGeometryRequest Billboards(uint32_t particles, uint32_t stride = 36)
{
    ParticleGeometryRequest request;
    request.particleCount = particles;
    request.vertexStride = stride;
    return request;
}

// Particles of size 1 along x at the given positions, storage padded to whole blocks.
struct Particles
{
    explicit Particles(std::vector<Vector3f> positions) : storage(kMemParticles)
    {
        storage.Resize(positions.size());
        for (size_t i = 0; i < positions.size(); ++i)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                storage.position[axis][i] = positions[i][axis];
                storage.velocity[axis][i] = 0.0f;
                storage.animatedVelocity[axis][i] = 0.0f;
            }
            storage.rotation[2][i] = 0.0f;
            storage.size[0][i] = 1.0f;
            storage.agePercent[i] = 0.0f;
            storage.invStartLifetime[i] = 1.0f;
            storage.randomSeed[i] = uint32_t(i);
            storage.color[i] = ColorRGBA32{255, 128, 0, 255};
        }
    }
    BillboardInput Input() const
    {
        BillboardInput input;
        input.particles = &storage;
        input.count = uint32_t(storage.GetParticleCount());
        return input;
    }
    ParticleSystemParticles storage;
};

void ExpectNear(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}
} // namespace

TEST(ParticleGeometryPlanTest, BillboardRenderersShareOneQuadListAtTheEnd)
{
    const ParticleGeometryRequest requests[2] = {Billboards(5), Billboards(3)};
    ParticleGeometryRange ranges[2];
    const ParticleGeometryPlan plan = PlanParticleGeometry(requests, 2, ranges);
    EXPECT_EQ(ranges[0].vertexCount, 32u);
    EXPECT_EQ(ranges[1].vertexCount, 16u);
    EXPECT_EQ(ranges[1].vertexByteOffset, 32u * 36);
    EXPECT_EQ(plan.sharedQuads, 8u);
    EXPECT_EQ(plan.indexBytes, 96u);
    EXPECT_EQ(ranges[0].indexByteOffset, plan.sharedQuadByteOffset);
    EXPECT_EQ(ranges[1].indexByteOffset, plan.sharedQuadByteOffset);
    EXPECT_EQ(plan.jobCount, 3u);
}

TEST(ParticleGeometryPlanTest, LargeSystemsCapTheListAndMeshIndicesComeFirst)
{
    ParticleGeometryRequest mesh;
    mesh.particleCount = 2;
    mesh.renderMode = 4;
    mesh.vertexStride = 40;
    mesh.meshVertexCount = 48;
    mesh.meshIndexCount = 3;
    mesh.meshIndexSize = 4;
    const ParticleGeometryRequest requests[3] = {Billboards(20000), mesh, Billboards(0)};
    ParticleGeometryRange ranges[3];
    const ParticleGeometryPlan plan = PlanParticleGeometry(requests, 3, ranges);
    EXPECT_EQ(ranges[0].vertexCount, 80000u);
    EXPECT_EQ(plan.sharedQuads, kMaxSharedQuads);
    EXPECT_EQ(ranges[1].indexByteOffset, 0u);
    EXPECT_EQ(plan.sharedQuadByteOffset, 12u); // after the mesh's 32-bit indices
    EXPECT_EQ(plan.indexBytes, 12u + 12u * kMaxSharedQuads);
    EXPECT_FALSE(ranges[2].used);
}

TEST(ParticleGeometryPlanTest, VertexRangesStartAtTheNextMultipleOfTheirStride)
{
    EXPECT_EQ(AlignUp(100, 36), 108u);
    ParticleGeometryRequest none = Billboards(10, 20);
    none.renderMode = 5;
    const ParticleGeometryRequest requests[3] = {Billboards(1, 25), none, Billboards(1, 36)};
    ParticleGeometryRange ranges[3];
    PlanParticleGeometry(requests, 3, ranges);
    EXPECT_EQ(ranges[0].vertexByteOffset, 0u);
    EXPECT_FALSE(ranges[1].used); // render mode 5 draws trails only
    EXPECT_EQ(ranges[2].vertexByteOffset, 432u); // 16 vertices of 25 bytes = 400
}

TEST(ParticleGeometryPlanTest, BigRenderersDrawInSlicesOfTheSharedList)
{
    ParticleQuadDraw draws[4];
    ASSERT_EQ(SplitParticleQuadDraws(40000, kMaxSharedQuads, draws), 3u);
    EXPECT_EQ(draws[0].quadCount, 16384u);
    EXPECT_EQ(draws[1].quadCount, 16384u);
    EXPECT_EQ(draws[2].quadCount, 7232u);
    EXPECT_EQ(draws[1].baseVertex, 65536u);
    EXPECT_EQ(draws[2].baseVertex, 131072u);
}

TEST(ParticleBillboardTest, FiveParticlesWriteTwoBlocks)
{
    Particles particles({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0), Vector3f(4, 0, 0)});
    std::vector<BillboardVertex> vertices(32);
    ParticleViewBlock view;
    EXPECT_EQ(GenerateBillboardGeometry(vertices.data(), view, BillboardSettings(), particles.Input()), 32u);
    // A view-aligned quad of size 1 around (4, 0, 0), the spare slots repeating it.
    ExpectNear(vertices[16].position, Vector3f(3.5f, 0.5f, 0.0f));
    ExpectNear(vertices[18].position, Vector3f(4.5f, -0.5f, 0.0f));
    ExpectNear(vertices[28].position, vertices[16].position);
    EXPECT_EQ(vertices[17].color.g, 128);
    EXPECT_EQ(vertices[16].u, 0.0f);
    EXPECT_EQ(vertices[16].v, 1.0f);
    ExpectNear(vertices[16].normal, Vector3f(-0.7071068f, 0.7071068f, 0.0f)); // bend 1: along the corner
    std::vector<BillboardVertex> none(16);
    EXPECT_EQ(GenerateBillboardGeometry(none.data(), view, BillboardSettings(), Particles({}).Input()), 0u);
    // A stored mode past the vertical billboard has no generator: the output stays as it was.
    BillboardSettings unknown;
    unknown.renderMode = 7;
    std::vector<BillboardVertex> untouched(32);
    untouched[0].position = Vector3f(9, 9, 9);
    EXPECT_EQ(GenerateBillboardGeometry(untouched.data(), view, unknown, particles.Input()), 0u);
    EXPECT_EQ(untouched[0].position, Vector3f(9, 9, 9));
}

namespace
{
// Particle i of a varied system: moving, turned, sized and seeded by its number; particle 2 is dead.
void SetVariedParticle(ParticleSystemParticles& ps, size_t slot, uint32_t i)
{
    const float f = float(i);
    const float position[3] = {f, 0.5f * f - 1.0f, 5.0f + f}, velocity[3] = {1.0f + f, -f, 0.5f}, animated[3] = {0.25f, 0.0f, -0.125f * f};
    for (int axis = 0; axis < 3; ++axis)
    {
        ps.position[axis][slot] = position[axis];
        ps.velocity[axis][slot] = velocity[axis];
        ps.animatedVelocity[axis][slot] = animated[axis];
    }
    ps.rotation[2][slot] = 0.3f * f;
    if (ps.uses3DRotation)
        ps.rotation[0][slot] = 0.2f - 0.1f * f, ps.rotation[1][slot] = 0.05f * f;
    ps.size[0][slot] = 0.5f + 0.25f * f;
    if (ps.uses3DSize)
        ps.size[1][slot] = 1.5f - 0.1f * f, ps.size[2][slot] = 1.0f;
    ps.speedModifier[slot] = 1.0f + 0.5f * f;
    ps.agePercent[slot] = i == 2 ? 100.0f : 10.0f * f;
    ps.invStartLifetime[slot] = 1.0f;
    ps.randomSeed[slot] = 0x9E3779B9u * (i + 1);
    ps.color[slot] = ColorRGBA32{uint8_t(20 * i), uint8_t(255 - 7 * i), 3, 255};
}

void MakeVariedParticles(ParticleSystemParticles& ps, uint32_t count, bool rotation3D, bool size3D)
{
    ps.uses3DRotation = rotation3D;
    ps.uses3DSize = size3D;
    ps.usesSpeedModifier = true;
    ps.Resize(count);
    for (uint32_t i = 0; i < count; ++i)
        SetVariedParticle(ps, i, i);
}

float VariedFrame(uint32_t i)
{
    return float(i) / 9.0f;
}
} // namespace

// Each drawn slot shows its particle exactly as a system of that one particle would: lanes of a
// block never mix, spare slots repeat the last particle (or the draw order's last pair).
TEST(ParticleBillboardTest, BlocksDrawEachParticleAsItsOwnOneParticleSystem)
{
    struct Form
    {
        const char* name;
        uint16_t renderMode;
        int32_t alignment;
        bool rotation3D, size3D, pivoted, allowRoll;
    };
    const Form forms[] = {
        {"view", 0, 0, false, false, false, false},  {"facing 3D", 0, 3, true, false, false, false}, {"velocity pivoted", 0, 4, false, false, true, true},
        {"local 3D size", 0, 2, true, true, false, true}, {"stretched pivoted", 1, 0, false, false, true, true}, {"horizontal", 2, 0, false, false, false, true},
        {"vertical pivoted", 3, 0, false, true, true, true},
    };
    ParticleViewBlock view;
    view.cameraToWorld.SetTRS(Vector3f(1.0f, 2.0f, -3.0f), Quaternionf(0.1f, 0.2f, 0.0f, 0.9746794f), Vector3f(1, 1, 1));
    Matrix4x4f::Invert(view.cameraToWorld, view.worldToCamera);
    view.simulationToWorld.SetTRS(Vector3f(0.5f, 0.0f, 1.0f), Quaternionf(0.0f, 0.3826834f, 0.0f, 0.9238795f), Vector3f(1, 1, 1));
    view.depthPlane[2] = 1.0f;
    view.minSlope = 0.05f;
    view.maxSlope = 0.3f;
    view.maxOffset = 0.2f;
    view.flags = 4u | (4u << kParticleViewTilesYShift) | (3u << kParticleViewUVChannelShift) | kParticleViewSheetActive | kParticleViewFlipActive;
    view.sheetFrameCount = 16.0f;
    view.normalBend = 0.4f;
    for (const Form& form : forms)
        for (uint32_t count : {0u, 1u, 3u, 4u, 5u, 9u})
            for (bool sorted : {false, true})
            {
                SCOPED_TRACE(testing::Message() << form.name << ", " << count << " particles" << (sorted ? ", sorted" : ""));
                BillboardSettings settings;
                settings.renderMode = form.renderMode;
                settings.renderAlignment = form.alignment;
                settings.allowRoll = form.allowRoll;
                settings.rollAngle = 0.4f;
                settings.pivot = form.pivoted ? Vector3f(0.5f, -0.25f, 0.1f) : Vector3f(0, 0, 0);
                settings.flip = Vector3f(0.5f, 0.5f, 0.0f);
                settings.velocityScale = 0.1f;
                ParticleSystemParticles many(kMemParticles);
                MakeVariedParticles(many, count, form.rotation3D, form.size3D);
                const uint32_t slots = (count + 3) & ~3u;
                std::vector<float> frames(slots);
                std::vector<ParticleSortPair> order(slots);
                for (uint32_t i = 0; i < slots; ++i)
                {
                    frames[i] = VariedFrame(i);
                    // Reversed, with the last pair repeated in the spare entries.
                    order[i].index = count - 1 - std::min(i, count - 1);
                }
                BillboardInput input;
                input.particles = &many;
                input.count = count;
                input.sheetFrames = frames.data();
                input.sortOrder = sorted ? order.data() : nullptr;
                std::vector<BillboardVertex> vertices(4 * slots + 4);
                std::vector<BillboardExtras> extras(slots);
                input.extras = extras.data();
                ASSERT_EQ(GenerateBillboardGeometry(vertices.data(), view, settings, input), 4 * slots);

                for (uint32_t slot = 0; slot < slots; ++slot)
                {
                    const uint32_t particle = sorted ? order[slot].index : std::min(slot, count - 1);
                    ParticleSystemParticles one(kMemParticles);
                    MakeVariedParticles(one, 1, form.rotation3D, form.size3D);
                    SetVariedParticle(one, 0, particle);
                    const float frame[1] = {VariedFrame(particle)};
                    BillboardInput single;
                    single.particles = &one;
                    single.count = 1;
                    single.sheetFrames = frame;
                    BillboardVertex expected[16];
                    BillboardExtras expectedExtras[4];
                    single.extras = expectedExtras;
                    GenerateBillboardGeometry(expected, view, settings, single);
                    for (uint32_t j = 0; j < 4; ++j)
                    {
                        const BillboardVertex& v = vertices[4 * slot + j];
                        EXPECT_EQ(v.position, expected[j].position) << "slot " << slot << " vertex " << j;
                        EXPECT_EQ(v.normal, expected[j].normal) << "slot " << slot << " vertex " << j;
                        EXPECT_EQ(std::memcmp(&v.color, &expected[j].color, 4), 0) << "slot " << slot;
                        EXPECT_EQ(v.u, expected[j].u) << "slot " << slot << " vertex " << j;
                        EXPECT_EQ(v.v, expected[j].v) << "slot " << slot << " vertex " << j;
                    }
                    EXPECT_EQ(extras[slot].particle, particle);
                    EXPECT_EQ(extras[slot].centre, expectedExtras[0].centre) << "slot " << slot;
                    EXPECT_EQ(extras[slot].velocity, expectedExtras[0].velocity) << "slot " << slot;
                    EXPECT_EQ(std::memcmp(extras[slot].tangent, expectedExtras[0].tangent, sizeof(float) * 4), 0) << "slot " << slot;
                    EXPECT_EQ(std::memcmp(extras[slot].uv2, expectedExtras[0].uv2, sizeof(float) * 8), 0) << "slot " << slot;
                }
            }
}

TEST(ParticleBillboardTest, SizesAreLimitedOnTheirLargerSide)
{
    float hX, hY;
    ClampBillboardHalfSizes(2.0f, 1.0f, 0.0f, 1.0f, 0.0f, hX, hY);
    EXPECT_FLOAT_EQ(hX, 0.5f);
    EXPECT_FLOAT_EQ(hY, 0.25f);
    ClampBillboardHalfSizes(1.0f, 1.0f, -1.0f, -1.0f, 0.0f, hX, hY);
    EXPECT_EQ(hX, 0.0f); // a negative smallest size collapses the particle
    ClampBillboardHalfSizes(1.0f, 1.0f, 4.0f, -1.0f, 0.0f, hX, hY);
    EXPECT_EQ(hX, 2.0f);
    ClampBillboardHalfSizes(1.0f, 1.0f, 0.0f, -1.0f, 100.0f, hX, hY);
    EXPECT_EQ(hY, 0.0f); // dead
}

TEST(ParticleBillboardTest, FlipsRearrangeTextureCornersAndTheTangentSign)
{
    struct Case
    {
        float x, y;
        int table[4];
        float sign;
    };
    const Case cases[] = {{1, 0, {1, 0, 3, 2}, 1.0f}, {1, 1, {2, 3, 0, 1}, -1.0f}, {0, 1, {3, 2, 1, 0}, 1.0f}, {0, 0, {0, 1, 2, 3}, -1.0f}};
    const uint32_t seeds[4] = {0u, 7u, 0x12345678u, 0xFFFFFFFFu};
    for (const Case& c : cases)
    {
        int table[4][4];
        float sign[4];
        ApplyRandomFlip(seeds, c.x, c.y, table, sign);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(std::vector<int>(table[k], table[k] + 4), std::vector<int>(c.table, c.table + 4)) << "lane " << k;
            EXPECT_EQ(sign[k], c.sign) << "lane " << k;
        }
    }
}

// Lanes: frame 0.5 of 4 x 4 (row 2, column 0), NaN (frame 0), the last frame, and its next frame
// which lies below the sheet.
TEST(ParticleBillboardTest, GridSheetFramesCountRowsFromTheTop)
{
    const float frames[4] = {0.5f, std::nanf(""), 15.0f / 16.0f, 15.0f / 16.0f};
    SheetRects rects, next;
    GridSheetRects(frames, 16.0f, false, 4, 4, rects);
    GridSheetRects(frames, 16.0f, true, 4, 4, next);
    EXPECT_FLOAT_EQ(rects.uLeft[0], 0.0f);
    EXPECT_FLOAT_EQ(rects.vTop[0], 0.5f);
    EXPECT_FLOAT_EQ(rects.uRight[0], 0.25f);
    EXPECT_FLOAT_EQ(rects.vBottom[0], 0.25f);
    EXPECT_FLOAT_EQ(rects.vTop[1], 1.0f); // frame 0
    EXPECT_FLOAT_EQ(rects.uLeft[1], 0.0f);
    EXPECT_FLOAT_EQ(rects.uLeft[2], 0.75f);
    EXPECT_FLOAT_EQ(rects.vBottom[2], 0.0f);
    EXPECT_FLOAT_EQ(next.uLeft[3], 0.0f);
    EXPECT_FLOAT_EQ(next.vTop[3], 0.0f);
    EXPECT_FLOAT_EQ(next.vBottom[3], -0.25f);
}

TEST(ParticleBillboardTest, SpriteFramesPickTheirRecordSizeAndPivot)
{
    const SpriteUVEntry sprites[2] = {{0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f}, {0.5f, 0.25f, 1.0f, 0.75f, 0.5f, 0.0f, 2.0f, 1.0f}};
    struct Case
    {
        float frame;
        uint32_t index;
    };
    // Past the end and NaN stay within the table.
    for (const Case& c : {Case{0.75f, 1}, Case{0.2f, 0}, Case{5.0f, 1}, Case{std::nanf(""), 0}, Case{-1.0f, 0}})
        EXPECT_EQ(SpriteFrameIndex(c.frame, 2.0f, 2), c.index) << c.frame;
    EXPECT_EQ(SpriteFrameIndex(0.5f, 2.0f, 0), 0u);

    Particles particles({Vector3f(0, 0, 0)});
    const float frames[4] = {0.75f, 0.75f, 0.75f, 0.75f};
    BillboardInput input = particles.Input();
    input.sheetFrames = frames;
    input.spriteMode = true;
    input.sprites = sprites;
    input.spriteCount = 2;
    ParticleViewBlock view;
    view.flags |= kParticleViewSheetActive | (1u << kParticleViewUVChannelShift);
    view.sheetFrameCount = 2.0f;
    std::vector<BillboardVertex> vertices(16);
    GenerateBillboardGeometry(vertices.data(), view, BillboardSettings(), input);
    EXPECT_EQ(vertices[0].u, 0.5f); // c0: (uMin, vMax)
    EXPECT_EQ(vertices[0].v, 0.75f);
    EXPECT_EQ(vertices[2].u, 1.0f); // c2: (uMax, vMin)
    EXPECT_EQ(vertices[2].v, 0.25f);
    EXPECT_NEAR(Magnitude(vertices[1].position - vertices[0].position), 2.0f, 1e-5f); // width factor 2
    // The pivot offset moves the quad by half its new width.
    ExpectNear((vertices[0].position + vertices[2].position) * 0.5f, Vector3f(1.0f, 0.0f, 0.0f));
    // The renderer's own pivot scales with the particle's size, before the sprite's factor.
    BillboardSettings pivoted;
    pivoted.pivot = Vector3f(1.0f, 0.0f, 0.0f);
    GenerateBillboardGeometry(vertices.data(), view, pivoted, input);
    ExpectNear((vertices[0].position + vertices[2].position) * 0.5f, Vector3f(2.0f, 0.0f, 0.0f));
    // Without records: the default corners and size.
    input.spriteCount = 0;
    GenerateBillboardGeometry(vertices.data(), view, BillboardSettings(), input);
    EXPECT_EQ(vertices[0].u, 0.0f);
    EXPECT_EQ(vertices[0].v, 1.0f);
    EXPECT_NEAR(Magnitude(vertices[1].position - vertices[0].position), 1.0f, 1e-5f);
}

TEST(ParticleBillboardTest, CameraRollIsTheTurnAboutTheForwardAxis)
{
    EXPECT_NEAR(CalcCameraRollAngle(Quaternionf::identity(), Vector3f(0, 0, 1)), 0.0f, 1e-5f);
    const float half = 0.2617994f; // a roll of 30 degrees about z
    const Quaternionf rolled(0.0f, 0.0f, std::sin(half), std::cos(half));
    EXPECT_NEAR(std::fabs(CalcCameraRollAngle(rolled, Vector3f(0, 0, 1))), 0.5235988f, 1e-3f); // the atan kernel's accuracy
    EXPECT_NEAR(CalcCameraRollAngle(rolled, Vector3f(0, 0, 1)), -CalcCameraRollAngle(Quaternionf(0.0f, 0.0f, -std::sin(half), std::cos(half)), Vector3f(0, 0, 1)), 1e-5f);
    // Looking straight up there is no roll to measure.
    EXPECT_EQ(CalcCameraRollAngle(Quaternionf(-0.7071068f, 0.0f, 0.0f, 0.7071068f), Vector3f(0, 1, 0)), 0.0f);
}

TEST(ParticleBillboardTest, HorizontalQuadsAreTurnedAQuarter)
{
    Particles particles({Vector3f(0, 0, 0)});
    BillboardSettings settings;
    settings.renderMode = 2;
    std::vector<BillboardVertex> vertices(16); // one block
    GenerateBillboardGeometry(vertices.data(), ParticleViewBlock(), settings, particles.Input());
    EXPECT_NEAR(Magnitude(vertices[1].position - vertices[0].position), 0.7071068f, 1e-5f);
    ExpectNear((vertices[0].position + vertices[2].position) * 0.5f, Vector3f(0, 0, 0));
}

TEST(ParticleBillboardTest, RotationTurnsTheCornersAndTinyPivotsStayCentred)
{
    Particles particles({Vector3f(0, 0, 0)});
    particles.storage.rotation[2][0] = 1.5707963f;
    std::vector<BillboardVertex> vertices(16); // one block
    GenerateBillboardGeometry(vertices.data(), ParticleViewBlock(), BillboardSettings(), particles.Input());
    ExpectNear(vertices[0].position, Vector3f(0.5f, 0.5f, 0.0f)); // top-left turned onto top-right
    EXPECT_FALSE(UsesPivotedBillboards(Vector3f(0.003f, 0.0f, 0.0f), false, false)); // 9e-6
    EXPECT_TRUE(UsesPivotedBillboards(Vector3f(0.0036f, 0.0f, 0.0f), false, false)); // 1.3e-5
    EXPECT_TRUE(UsesPivotedBillboards(Vector3f(0, 0, 0), true, false));
}

TEST(ParticleBillboardTest, StretchedParticlesRunAlongTheirVelocity)
{
    Particles particles({Vector3f(0, 0, 5)});
    particles.storage.velocity[0][0] = 3.0f;
    BillboardSettings settings;
    settings.renderMode = 1;
    ParticleViewBlock view;
    std::vector<BillboardVertex> vertices(16); // one block
    GenerateBillboardGeometry(vertices.data(), view, settings, particles.Input());
    EXPECT_NEAR(Magnitude(vertices[1].position - vertices[0].position), 2.0f, 1e-5f);
    particles.storage.velocity[0][0] = 0.0f;
    GenerateBillboardGeometry(vertices.data(), view, settings, particles.Input());
    ExpectNear(vertices[0].position, vertices[2].position);
}

TEST(ParticleBillboardTest, SinAndCosFollowTheLibraryClosely)
{
    for (float angle = -7.0f; angle <= 7.0f; angle += 0.37f)
    {
        float s, c;
        ParticleSinCos(angle, s, c);
        EXPECT_NEAR(s, std::sin(angle), 2e-4f);
        EXPECT_NEAR(c, std::cos(angle), 2e-4f);
    }
}

TEST(ParticleSortTest, ByDistanceDrawsTheFarthestFirst)
{
    const float xs[4] = {0, 0, 0, 0}, ys[4] = {0, 0, 0, 0}, zs[4] = {1, 3, 2, 2};
    ParticleSortInput input;
    input.count = 3;
    input.positionX = xs, input.positionY = ys, input.positionZ = zs;
    ParticleSortPair pairs[4];
    SortParticles(input, 1, pairs);
    EXPECT_EQ(pairs[0].index, 1u);
    EXPECT_EQ(pairs[1].index, 2u);
    EXPECT_EQ(pairs[2].index, 0u);
    EXPECT_EQ(pairs[3].index, 0u); // padding copies the last pair

    // Orthographic, looking along +z: the particle behind the camera clamps to -1e-6 and is drawn last.
    const float behind[4] = {-5, 1, 2, 0};
    input.positionZ = behind;
    input.orthographic = true;
    input.nearDistance = 0.3f;
    input.viewFromSimulation.SetScale(Vector3f(1, 1, -1));
    SortParticles(input, 1, pairs);
    EXPECT_EQ(pairs[0].index, 2u);
    EXPECT_EQ(pairs[2].index, 0u);
    EXPECT_FLOAT_EQ(pairs[2].key, -1e-6f);
}

TEST(ParticleSortTest, AFlattenedSystemStillSortsFromTheCamera)
{
    // Scale (1, 1, 0), camera 4 units along -x of the system: the flat axis drops out.
    Matrix4x4f view;
    view.SetScale(Vector3f(1, 1, 0));
    view.SetPosition(Vector3f(4, 0, 5));
    const Vector3f camera = CameraPositionInSimulation(view);
    EXPECT_NEAR(camera.x, -4.0f, 1e-4f);
    EXPECT_NEAR(camera.y, 0.0f, 1e-4f);
    EXPECT_NEAR(camera.z, 0.0f, 1e-4f);
    Matrix4x4f zero;
    zero.SetScale(Vector3f(0, 0, 0));
    zero.SetPosition(Vector3f(4, 0, 5));
    EXPECT_EQ(CameraPositionInSimulation(zero), Vector3f(0, 0, 0));

    const float xs[4] = {-3, 2, 1, 0}, zeros[4] = {0, 0, 0, 0};
    ParticleSortInput input;
    input.count = 3;
    input.positionX = xs, input.positionY = zeros, input.positionZ = zeros;
    input.viewFromSimulation = view;
    ParticleSortPair pairs[4];
    SortParticles(input, 1, pairs);
    EXPECT_EQ(pairs[0].index, 1u); // 6 from the camera
    EXPECT_EQ(pairs[1].index, 2u);
    EXPECT_EQ(pairs[2].index, 0u); // 1 from the camera
}

TEST(ParticleSortTest, ByAgeKeysAreTheRemainingLifetimeTimes100)
{
    const float ages[4] = {0, 0, 0, 150};
    const float inverse[4] = {2.0f, 0.5f, 1.0f, 1.0f};
    ParticleSortInput input;
    input.count = 4;
    input.agePercent = ages;
    input.inverseStartLifetime = inverse;
    ParticleSortPair pairs[4];
    SortParticles(input, 2, pairs);
    EXPECT_EQ(pairs[0].index, 1u);
    EXPECT_FLOAT_EQ(pairs[0].key, 200.0f);
    EXPECT_FLOAT_EQ(pairs[1].key, 100.0f);
    EXPECT_FLOAT_EQ(pairs[2].key, 50.0f);
    EXPECT_EQ(pairs[3].key, 0.0f); // past its lifetime
    SortParticles(input, 3, pairs);
    EXPECT_EQ(pairs[0].index, 3u);
    EXPECT_EQ(pairs[3].index, 1u);
}

TEST(ParticleSortTest, LargeListsSortLikeAFullSort)
{
    std::mt19937 random(5);
    for (uint32_t count : {0u, 1u, 31u, 32u, 66u, 1000u, 20000u})
    {
        std::vector<ParticleSortPair> pairs(count);
        for (uint32_t i = 0; i < count; ++i)
            pairs[i] = ParticleSortPair{i, -float(random() % 5000)};
        std::vector<float> expected;
        for (const ParticleSortPair& pair : pairs)
            expected.push_back(pair.key);
        std::sort(expected.begin(), expected.end(), [](float a, float b) { return -a > -b; });
        SortParticlePairs(pairs.data(), count, true);
        for (uint32_t i = 0; i < count; ++i)
            ASSERT_EQ(pairs[i].key, expected[i]) << count << " at " << i;
    }
}

namespace
{
// Buffers as plain memory, counting what the pool does with them.
class FakeBufferSource : public ParticleBufferSource
{
public:
    struct Buffer
    {
        std::vector<uint8_t> bytes;
        bool mapped = false;
    };
    void* Create(ParticleBufferKind, uint32_t bytes) override
    {
        ++created;
        ++live;
        Buffer* buffer = new Buffer;
        buffer->bytes.resize(bytes);
        return buffer;
    }
    uint32_t GetSize(void* buffer) const override { return uint32_t(static_cast<Buffer*>(buffer)->bytes.size()); }
    uint8_t* BeginWrite(void* buffer) override
    {
        static_cast<Buffer*>(buffer)->mapped = true;
        return static_cast<Buffer*>(buffer)->bytes.data();
    }
    void EndWrite(void* buffer) override { static_cast<Buffer*>(buffer)->mapped = false; }
    void Delete(void* buffer) override
    {
        --live;
        deletedMapped += static_cast<Buffer*>(buffer)->mapped ? 1 : 0;
        delete static_cast<Buffer*>(buffer);
    }
    // The device's own thread.
    void RunDeviceFrame(ParticleGeometryBufferPool& pool) override
    {
        ++deviceFrames;
        std::thread device([&pool] { pool.OnDeviceFrame(true); });
        device.join();
    }
    int created = 0;
    int live = 0;
    int deletedMapped = 0;
    int deviceFrames = 0;
};
} // namespace

TEST(ParticleBufferPoolTest, ASecondRequestInOneFrameAsksForAnotherBuffer)
{
    FakeBufferSource source;
    {
        ParticleGeometryBufferPool pool(source);
        const ParticleGeometryChunk first = pool.Acquire(kParticleVertexBuffer, 20000);
        EXPECT_TRUE(first.valid);
        EXPECT_NE(first.writePointer, nullptr);
        EXPECT_FALSE(pool.Acquire(kParticleVertexBuffer, 20000).valid);
        EXPECT_EQ(pool.GetWantedCount(kParticleVertexBuffer), 2u);
        EXPECT_TRUE(pool.Acquire(kParticleIndexBuffer, 96).valid);

        // The device's frame grows the pool; the next frame has two free buffers.
        pool.OnDeviceFrame(false);
        pool.OnDeviceFrame(true);
        EXPECT_EQ(pool.GetEntryCount(kParticleVertexBuffer), 2u);
        EXPECT_TRUE(pool.Acquire(kParticleVertexBuffer, 20000).valid);
        EXPECT_TRUE(pool.Acquire(kParticleVertexBuffer, 20000).valid);
    }
    EXPECT_EQ(source.live, 0);
}

TEST(ParticleBufferPoolTest, ARequestDuringAFrameSwitchWaitsForTheDevice)
{
    FakeBufferSource source;
    ParticleGeometryBufferPool pool(source);
    EXPECT_TRUE(pool.Acquire(kParticleVertexBuffer, 100).valid);
    pool.OnDeviceFrame(false);
    std::atomic<bool> requesting{false};
    std::thread device([&] {
        while (!requesting.load())
            std::this_thread::yield();
        pool.OnDeviceFrame(true);
    });
    requesting.store(true);
    const ParticleGeometryChunk chunk = pool.Acquire(kParticleVertexBuffer, 100);
    device.join();
    EXPECT_TRUE(chunk.valid);
}

TEST(ParticleBufferPoolTest, ReleaseEndsTheMappingsOnTheDeviceThreadBeforeDeleting)
{
    FakeBufferSource source;
    ParticleGeometryBufferPool pool(source);
    ASSERT_TRUE(pool.Acquire(kParticleVertexBuffer, 100).valid);
    pool.Release();
    EXPECT_EQ(source.deviceFrames, 1);
    EXPECT_EQ(source.live, 0);
    EXPECT_EQ(source.deletedMapped, 1); // the one handed out this frame keeps its write open
    pool.Release();
    EXPECT_EQ(source.deviceFrames, 1); // nothing left
    EXPECT_TRUE(pool.Acquire(kParticleIndexBuffer, 100).valid); // made again
}

TEST(ParticleBufferPoolTest, LargeRequestsGrowTheBuffersAtTheNextDeviceFrame)
{
    EXPECT_EQ(ParticleGeometryBufferPool::GrownSize(40000), 56815u);
    FakeBufferSource source;
    ParticleGeometryBufferPool pool(source);
    EXPECT_FALSE(pool.Acquire(kParticleVertexBuffer, 40000).valid);
    EXPECT_EQ(pool.GetWantedSize(kParticleVertexBuffer), 56815u);
    EXPECT_EQ(pool.GetBufferSize(kParticleVertexBuffer, 0), 32768u);
    pool.OnDeviceFrame(false);
    pool.OnDeviceFrame(true);
    EXPECT_EQ(pool.GetBufferSize(kParticleVertexBuffer, 0), 56815u);
    const ParticleGeometryChunk chunk = pool.Acquire(kParticleVertexBuffer, 40000);
    ASSERT_TRUE(chunk.valid);
    EXPECT_EQ(source.GetSize(chunk.buffer), 56815u);
    pool.Release();
    EXPECT_EQ(source.live, 0);
}
