#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "engine/particles/ParticleMeshGeometry.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/render/mesh/SharedMeshData.h"
#include "engine/particles/tests/ParticleRendererFixture.h"

namespace
{
// Particles of size 1 at the origin, no rotation, the colour white unless set.
struct MeshParticles
{
    explicit MeshParticles(size_t count) : storage(kMemParticles), colors(((count + 3) & ~size_t(3)), ColorRGBA32(255, 255, 255, 255))
    {
        storage.Resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                storage.position[axis][i] = 0.0f;
                storage.velocity[axis][i] = 0.0f;
                storage.animatedVelocity[axis][i] = 0.0f;
            }
            storage.rotation[2][i] = 0.0f;
            storage.size[0][i] = 1.0f;
            storage.agePercent[i] = 0.0f;
            storage.invStartLifetime[i] = 1.0f;
            storage.randomSeed[i] = uint32_t(i * 7919u);
        }
    }
    MeshParticleInput Input(const ParticleMeshTable& table) const
    {
        MeshParticleInput input;
        input.meshes = &table;
        input.particles = &storage;
        input.count = uint32_t(storage.GetParticleCount());
        input.colors = colors.data();
        input.vertexLimit = UINT32_MAX;
        return input;
    }
    ParticleSystemParticles storage;
    std::vector<ColorRGBA32> colors;
};

// The built-in mesh layout: position, normal, colour, one coordinate pair; 36 bytes.
struct MeshVertex
{
    Vector3f position, normal;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(MeshVertex) == 36);

MeshParticleSettings DefaultSettings(int32_t alignment = 1)
{
    MeshParticleSettings settings;
    const uint8_t streams[] = {ParticleSystemVertexStream::Position, ParticleSystemVertexStream::Normal, ParticleSystemVertexStream::Color, ParticleSystemVertexStream::UV, kVertexStreamEnd};
    std::memcpy(settings.streams, streams, sizeof(streams));
    settings.texCoordCount = 1;
    settings.renderAlignment = alignment;
    settings.meshBoundsMin = Vector3f(-1, -1, -1);
    settings.meshBoundsMax = Vector3f(1, 1, 1);
    return settings;
}

void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

class MeshParticleGeometryTest : public ParticleRendererTest
{
protected:
    // One triangle at (0,0,0), (1,0,0), (0,1,0) with the given normal on every vertex.
    Mesh& Triangle(const Vector3f& normal, const ColorRGBA32* colours = nullptr)
    {
        Mesh& mesh = MakeMesh(1);
        const Vector3f normals[3] = {normal, normal, normal};
        mesh.SetNormals(normals, 3);
        if (colours != nullptr)
            mesh.SetColors32(colours, 3);
        const float uvs[6] = {0, 0, 1, 0, 0, 1};
        mesh.SetUvChannel(0, uvs, 2, 3);
        return mesh;
    }
    ParticleMeshTable Table(Mesh& mesh, uint32_t particles)
    {
        ParticleMeshTable table;
        table.meshCount = 1;
        ParticleMeshRecord& record = table.records[0];
        record.meshData = &mesh.GetSharedMeshData();
        record.vertexCount = 3;
        record.indexCount = 3;
        record.indices = m_Indices;
        record.indexFormat = 0;
        table.totalVertexCount = 3 * particles;
        table.totalIndexCount = 3 * particles;
        return table;
    }
    std::vector<MeshVertex> Generate(const MeshParticles& particles, const ParticleMeshTable& table, const MeshParticleSettings& settings,
                                     const ParticleViewBlock& view = ParticleViewBlock())
    {
        std::vector<MeshVertex> vertices(table.totalVertexCount);
        m_Written.assign(table.totalIndexCount, 0xFFFF);
        GenerateMeshParticleGeometry(particles.Input(table), view, settings, false, vertices.data(), m_Written.data());
        return vertices;
    }
    const uint16_t m_Indices[3] = {0, 1, 2};
    std::vector<uint16_t> m_Written;
};

TEST(MeshParticleIndexTest, CopiesAddTheBaseAWholeTriangleAtATime)
{
    const uint16_t source16[6] = {0, 1, 2, 2, 1, 3};
    const uint32_t source32[6] = {0, 1, 2, 2, 1, 3};
    uint16_t out16[6] = {};
    uint32_t out32[6] = {};
    EXPECT_EQ(CopyMeshIndices(out16, source16, 6, 40), out16 + 6);
    EXPECT_EQ(std::vector<uint16_t>(out16, out16 + 6), (std::vector<uint16_t>{40, 41, 42, 42, 41, 43}));
    CopyMeshIndices(out32, source16, 6, 40);
    EXPECT_EQ(std::vector<uint32_t>(out32, out32 + 6), (std::vector<uint32_t>{40, 41, 42, 42, 41, 43}));
    CopyMeshIndices(out16, source32, 6, 40);
    EXPECT_EQ(out16[5], 43);

    // A count that is not a whole number of triangles moves the cursor but writes whole ones only.
    uint32_t partial[5] = {7, 7, 7, 7, 7};
    EXPECT_EQ(CopyMeshIndices(partial, source32, 5, 1), partial + 5);
    EXPECT_EQ(std::vector<uint32_t>(partial, partial + 5), (std::vector<uint32_t>{1, 2, 3, 7, 7}));
}

TEST(MeshParticleSortTest, KeysDescendAsUnsignedNumbers)
{
    GeometrySortKey entries[5] = {{0, 3}, {1, 9}, {2, 1}, {3, 9}, {4, 0x8000000000000000ull}};
    SortGeometryKeysDescending(entries, 5);
    EXPECT_EQ(entries[0].index, 4u);
    EXPECT_EQ(entries[1].key, 9u);
    EXPECT_EQ(entries[2].key, 9u);
    EXPECT_EQ(entries[3].key, 3u);
    EXPECT_EQ(entries[4].key, 1u);
}

TEST(MeshParticleFrameTest, AlignmentsPickTheirFrames)
{
    EXPECT_EQ(ChooseMeshParticleFrame(1, false), kMeshFrameWorld);
    EXPECT_EQ(ChooseMeshParticleFrame(2, false), kMeshFrameLocal);
    EXPECT_EQ(ChooseMeshParticleFrame(3, false), kMeshFrameFacing);
    EXPECT_EQ(ChooseMeshParticleFrame(3, true), kMeshFrameView);
    EXPECT_EQ(ChooseMeshParticleFrame(4, false), kMeshFrameVelocity);
    EXPECT_EQ(ChooseMeshParticleFrame(9, false), kMeshFrameView);
}

TEST(MeshParticleFrameTest, TransformsFollowRotationPivotFlipAndAge)
{
    MeshParticles particles(1);
    ParticleSystemParticles& ps = particles.storage;
    const ParticleViewBlock view;
    MeshParticleSettings settings = DefaultSettings();
    auto matrix = [&]() { return ComputeMeshParticleMatrix(SetUpMeshParticleFrame(view, settings, kMeshFrameWorld), view, settings, ps, 0); };

    // The pivot moves by its share of the mesh bounds; its z runs the other way.
    settings.pivot = Vector3f(0.5f, 0, 0);
    ExpectVectorNear(matrix().t, Vector3f(1, 0, 0));
    settings.pivot = Vector3f(0, 0, 0.5f);
    ExpectVectorNear(matrix().t, Vector3f(0, 0, -1));
    settings.pivot = Vector3f(0, 0, 0);

    // A 3D rotation of a quarter turn about x takes the mesh's +y to +z.
    ps.Add3DRotation();
    ps.rotation[0][0] = 1.5707964f;
    ExpectVectorNear(matrix().m[1], Vector3f(0, 0, 1));
    // Particles aligned to their direction turn the other way.
    ParticleViewBlock aligned;
    aligned.flags |= kParticleViewAlignToDirection;
    ExpectVectorNear(ComputeMeshParticleMatrix(SetUpMeshParticleFrame(aligned, settings, kMeshFrameWorld), aligned, settings, ps, 0).m[1], Vector3f(0, 0, -1));
    ps.rotation[0][0] = 0.0f;

    // Flip 1 mirrors every axis (unless the random draw is exactly 1).
    settings.flip = Vector3f(1, 1, 1);
    const MeshParticleMatrix flipped = matrix();
    EXPECT_LT(Dot(flipped.m[0], Cross(flipped.m[1], flipped.m[2])), 0.0f);
    settings.flip = Vector3f(0, 0, 0);

    // At the end of its life every vertex lands on the centre.
    ps.position[0][0] = 2.0f;
    ps.agePercent[0] = 100.0f;
    const MeshParticleMatrix dead = matrix();
    ExpectVectorNear(dead.m[0], Vector3f(0, 0, 0));
    ExpectVectorNear(dead.t, Vector3f(2, 0, 0));
}

TEST(MeshParticleFrameTest, RollOnlyParticlesWithoutAnAxisTurnAboutUp)
{
    MeshParticles particles(1);
    ParticleSystemParticles& ps = particles.storage;
    ps.AddRotationAxis();
    ps.rotationAxis[0][0] = ps.rotationAxis[1][0] = ps.rotationAxis[2][0] = 0.0f;
    ps.rotation[2][0] = 3.1415927f;
    const ParticleViewBlock view;
    const MeshParticleSettings settings = DefaultSettings();
    const MeshParticleMatrix m = ComputeMeshParticleMatrix(SetUpMeshParticleFrame(view, settings, kMeshFrameWorld), view, settings, ps, 0);
    ExpectVectorNear(m.m[0], Vector3f(-1, 0, 0));
    ExpectVectorNear(m.m[1], Vector3f(0, 1, 0));
}

TEST(MeshParticleFrameTest, FacingAndVelocityFramesStartFromPlusZ)
{
    MeshParticles particles(1);
    ParticleSystemParticles& ps = particles.storage;
    ps.position[2][0] = 5.0f; // straight ahead of a camera at the origin looking along +z
    const ParticleViewBlock view;
    const MeshParticleSettings settings = DefaultSettings();
    for (MeshParticleFrame frame : {kMeshFrameFacing, kMeshFrameVelocity})
    {
        const MeshParticleMatrix m = ComputeMeshParticleMatrix(SetUpMeshParticleFrame(view, settings, frame), view, settings, ps, 0);
        ExpectVectorNear(m.m[0], Vector3f(1, 0, 0));
        ExpectVectorNear(m.m[2], Vector3f(0, 0, 1));
    }
    // Moving along +x, the velocity frame's forward follows.
    ps.velocity[0][0] = 3.0f;
    const MeshParticleMatrix moving = ComputeMeshParticleMatrix(SetUpMeshParticleFrame(view, settings, kMeshFrameVelocity), view, settings, ps, 0);
    ExpectVectorNear(moving.m[2], Vector3f(1, 0, 0));
}

TEST_F(MeshParticleGeometryTest, NormalsTakeTheInverseTransposeOrItsPseudoInverseWhenFlat)
{
    struct Case
    {
        Vector3f size, normal, expected;
    };
    const float r = 0.70710677f;
    const Case cases[] = {
        {Vector3f(1, 1, 1e-7f), Vector3f(1, 1, 1), Vector3f(r, r, 0)},
        {Vector3f(1, 1, 1e-4f), Vector3f(1, 1, 1), Vector3f(0.0001f, 0.0001f, 1)},
        {Vector3f(2, 1, 1), Vector3f(r, r, 0), Vector3f(0.4472136f, 0.8944272f, 0)},
        {Vector3f(2, 0.5f, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0)},
        {Vector3f(2, 0.5f, 0), Vector3f(1, 1, 1), Vector3f(0.24253562f, 0.9701425f, 0)},
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = Triangle(c.normal);
        MeshParticles particles(1);
        particles.storage.Add3DSize();
        for (int axis = 0; axis < 3; ++axis)
            particles.storage.size[axis][0] = c.size[axis];
        const std::vector<MeshVertex> vertices = Generate(particles, Table(mesh, 1), DefaultSettings());
        ExpectVectorNear(vertices[0].normal, c.expected);
    }
}

TEST_F(MeshParticleGeometryTest, MeshColoursTintTheParticleColour)
{
    const ColorRGBA32 colours[3] = {ColorRGBA32(128, 255, 0, 255), ColorRGBA32(128, 255, 0, 255), ColorRGBA32(128, 255, 0, 255)};
    MeshParticles particles(1);
    particles.colors[0] = ColorRGBA32(255, 200, 77, 255);
    const std::vector<MeshVertex> tinted = Generate(particles, Table(Triangle(Vector3f(0, 0, 1), colours), 1), DefaultSettings());
    EXPECT_EQ(tinted[0].color.r, 128);
    EXPECT_EQ(tinted[0].color.g, 200);
    EXPECT_EQ(tinted[0].color.b, 0);
    const std::vector<MeshVertex> plain = Generate(particles, Table(Triangle(Vector3f(0, 0, 1)), 1), DefaultSettings());
    EXPECT_EQ(plain[0].color.g, 200);
    EXPECT_EQ(plain[0].color.b, 77);
}

TEST_F(MeshParticleGeometryTest, ParticlesAppendTheirMeshWithIndicesOffsetByTheVerticesBefore)
{
    MeshParticles particles(3);
    for (int i = 0; i < 3; ++i)
        particles.storage.position[0][i] = float(10 * i);
    const std::vector<MeshVertex> vertices = Generate(particles, Table(Triangle(Vector3f(0, 0, 1)), 3), DefaultSettings());
    EXPECT_EQ(m_Written, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    ExpectVectorNear(vertices[4].position, Vector3f(11, 0, 0));
    EXPECT_FLOAT_EQ(vertices[5].v, 1.0f);
}

TEST_F(MeshParticleGeometryTest, TheGeneratorStopsAtTheLimitAndAtTheCountedTotals)
{
    MeshParticles particles(4);
    Mesh& mesh = Triangle(Vector3f(0, 0, 1));
    // The fourth particle would reach the limit of 12.
    ParticleMeshTable table = Table(mesh, 4);
    MeshParticleInput input = particles.Input(table);
    input.vertexLimit = 12;
    std::vector<MeshVertex> vertices(12);
    std::vector<uint16_t> indices(12, 0xFFFF);
    MeshParticleOutput out = GenerateMeshParticleGeometry(input, ParticleViewBlock(), DefaultSettings(), false, vertices.data(), indices.data());
    EXPECT_EQ(out.particles, 3u);
    EXPECT_EQ(indices[9], 0xFFFF);
    // Outputs sized for two particles take two, whatever the limit.
    table.totalVertexCount = table.totalIndexCount = 6;
    input.vertexLimit = UINT32_MAX;
    out = GenerateMeshParticleGeometry(input, ParticleViewBlock(), DefaultSettings(), false, vertices.data(), indices.data());
    EXPECT_EQ(out.particles, 2u);
    EXPECT_EQ(out.vertices, 6u);
}

TEST_F(MeshParticleGeometryTest, AnimatedSheetsPlaceEachChannelOnItsFrame)
{
    Mesh& mesh = Triangle(Vector3f(0, 0, 1));
    const float uvs[6] = {0, 0, 1, 0, 0, 1};
    mesh.SetUvChannel(1, uvs, 2, 3);
    MeshParticles particles(1);
    const float frames[4] = {5.25f / 16.0f, 0, 0, 0};
    ParticleMeshTable table = Table(mesh, 1);
    MeshParticleInput input = particles.Input(table);
    input.sheetFrames = frames;
    ParticleViewBlock view;
    view.flags = 4u | (4u << kParticleViewTilesYShift) | (3u << kParticleViewUVChannelShift) | kParticleViewSheetActive;
    view.sheetFrameCount = 16.0f;
    MeshParticleSettings settings = DefaultSettings();
    const uint8_t streams[] = {ParticleSystemVertexStream::Position, ParticleSystemVertexStream::Color, ParticleSystemVertexStream::UV, ParticleSystemVertexStream::UV2, kVertexStreamEnd};
    std::memcpy(settings.streams, streams, sizeof(streams));
    settings.texCoordCount = 2;
    // Position, colour, channel 0 (2 floats), channel 1 (2 floats, blend, phi): 40 bytes.
    std::vector<float> out(30);
    std::vector<uint16_t> indices(3);
    GenerateMeshParticleGeometry(input, view, settings, false, out.data(), indices.data());
    const float* second = out.data() + 10; // the vertex with (u, v) = (1, 0)
    EXPECT_FLOAT_EQ(second[4], 0.5f);      // frame 5: column 1, row 1
    EXPECT_FLOAT_EQ(second[5], 0.5f);
    EXPECT_FLOAT_EQ(second[6], 0.75f); // frame 6: column 2, row 1
    EXPECT_FLOAT_EQ(second[7], 0.5f);
    EXPECT_FLOAT_EQ(second[8], 0.25f);
    EXPECT_FLOAT_EQ(second[9], 5.25f);
}

TEST_F(MeshParticleGeometryTest, CustomStreamsCarryCentreVelocityAndVertexIndex)
{
    MeshParticles particles(1);
    ParticleSystemParticles& ps = particles.storage;
    ps.position[1][0] = 2.0f;
    ps.velocity[0][0] = 1.0f, ps.animatedVelocity[0][0] = 0.5f;
    ps.velocity[1][0] = 2.5f, ps.velocity[2][0] = 3.5f;
    ps.AddSpeedModifier();
    ps.speedModifier[0] = 2.0f;
    MeshParticleSettings settings = DefaultSettings();
    const uint8_t streams[] = {ParticleSystemVertexStream::Position, ParticleSystemVertexStream::Center, ParticleSystemVertexStream::VertexIndex, ParticleSystemVertexStream::Velocity, ParticleSystemVertexStream::Speed,
                               kVertexStreamEnd};
    std::memcpy(settings.streams, streams, sizeof(streams));
    settings.customStreams = true;
    settings.recordSize = 32;
    settings.texCoordCount = 0;
    Mesh& mesh = Triangle(Vector3f(0, 0, 1));
    std::vector<float> out(3 * 11);
    std::vector<uint16_t> indices(3);
    const ParticleMeshTable table = Table(mesh, 1);
    GenerateMeshParticleGeometry(particles.Input(table), ParticleViewBlock(), settings, false, out.data(), indices.data());
    for (int vertex = 0; vertex < 3; ++vertex)
    {
        const float* v = out.data() + 11 * vertex;
        ExpectVectorNear(Vector3f(v[3], v[4], v[5]), Vector3f(0, 2, 0));
        EXPECT_FLOAT_EQ(v[6], float(vertex));
        ExpectVectorNear(Vector3f(v[7], v[8], v[9]), Vector3f(3, 5, 7));
        EXPECT_NEAR(v[10], 9.1104336f, 1e-4f);
    }
}

TEST_F(MeshParticleGeometryTest, InstanceRecordsFillOneRunPerMesh)
{
    Mesh& first = Triangle(Vector3f(0, 0, 1));
    Mesh& second = Triangle(Vector3f(0, 1, 0));
    MeshParticles particles(12);
    ParticleMeshTable table = Table(first, 0);
    table.meshCount = 2;
    table.records[1] = table.records[0];
    table.records[1].meshData = &second.GetSharedMeshData();
    for (uint32_t p = 0; p < 12; ++p)
        ++table.records[PickParticleMesh(2, particles.storage.randomSeed[p])].instanceCount;
    ASSERT_GT(table.records[0].instanceCount, 0u);
    ASSERT_GT(table.records[1].instanceCount, 0u);
    table.instanceStride = 56;
    for (uint32_t p = 0; p < 12; ++p)
        particles.storage.position[0][p] = float(p);
    std::vector<uint32_t> words(14 * 12, 0xDEADBEEFu);
    const MeshParticleOutput out = GenerateMeshParticleGeometry(particles.Input(table), ParticleViewBlock(), DefaultSettings(), true, words.data(), nullptr);
    EXPECT_EQ(out.particles, 12u);
    // Each record: three axes, the centre, the colour and a frame of 0 without a sheet.
    uint32_t nextOfMesh[2] = {0, table.records[0].instanceCount};
    for (uint32_t p = 0; p < 12; ++p)
    {
        const uint32_t* record = words.data() + 14 * nextOfMesh[PickParticleMesh(2, particles.storage.randomSeed[p])]++;
        float centreX;
        std::memcpy(&centreX, record + 9, 4);
        EXPECT_FLOAT_EQ(centreX, float(p));
        EXPECT_EQ(record[12], 0xFFFFFFFFu);
        EXPECT_EQ(record[13], 0u);
    }
}
