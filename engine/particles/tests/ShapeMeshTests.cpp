#include <gtest/gtest.h>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ShapeMeshSampler.h"
#include "engine/particles/ShapeModule.h"
#include "engine/particles/ShapeTextureSampler.h"

// Vertex k at (k, k², 0) unless positions are given; one 16-bit index list.
struct ShapeTestMesh
{
    std::vector<Vector3f> positions;
    std::vector<ColorRGBA32> colors;
    // Used in place of colors when not empty: a float colour channel.
    std::vector<ColorRGBAf> floatColors;
    std::vector<uint16_t> indices;
    std::vector<ShapeSubMesh> subMeshes;

    explicit ShapeTestMesh(uint32_t vertices)
    {
        for (uint32_t k = 0; k < vertices; ++k)
            positions.emplace_back(float(k), float(k * k), 0.0f);
    }
    void AddSubMesh(std::vector<uint16_t> list, int32_t topology = kShapeMeshTriangles)
    {
        subMeshes.push_back(ShapeSubMesh{uint32_t(indices.size() * 2), uint32_t(list.size()), topology});
        indices.insert(indices.end(), list.begin(), list.end());
    }
    ShapeMeshGeometry Geometry() const
    {
        ShapeMeshGeometry g;
        g.positions = ShapeVertexChannel{reinterpret_cast<const uint8_t*>(positions.data()), sizeof(Vector3f)};
        if (!colors.empty())
            g.colors = ShapeVertexChannel{reinterpret_cast<const uint8_t*>(colors.data()), sizeof(ColorRGBA32)};
        if (!floatColors.empty())
        {
            g.colors = ShapeVertexChannel{reinterpret_cast<const uint8_t*>(floatColors.data()), sizeof(ColorRGBAf)};
            g.byteColors = false;
        }
        g.vertexCount = uint32_t(positions.size());
        g.indices = reinterpret_cast<const uint8_t*>(indices.data());
        g.indexBytes = uint32_t(indices.size() * 2);
        g.subMeshes = subMeshes.data();
        g.subMeshCount = subMeshes.size();
        return g;
    }
};

namespace
{
std::vector<uint16_t> Triangles(uint16_t count)
{
    std::vector<uint16_t> list;
    for (uint16_t k = 0; k < count; ++k)
        list.insert(list.end(), {uint16_t(3 * k), uint16_t(3 * k + 1), uint16_t(3 * k + 2)});
    return list;
}
} // namespace

TEST(ShapeMeshElementsTest, ElementsComeFromTheSelectedSubMeshesByTopology)
{
    ShapeTestMesh mesh(12);
    mesh.AddSubMesh(Triangles(4));
    mesh.AddSubMesh({0, 1, 2, 3, 4, 5});
    ShapeMeshElements out(kMemTempAlloc);
    ASSERT_TRUE(BuildShapeMeshElements(mesh.Geometry(), false, 0, true, out));
    EXPECT_EQ(out.elements.size(), 6u);
    ASSERT_TRUE(BuildShapeMeshElements(mesh.Geometry(), true, 1, true, out));
    ASSERT_EQ(out.elements.size(), 2u);
    EXPECT_EQ(out.elements[1].subMeshOrdinal, 0u);

    ShapeTestMesh strip(5);
    strip.AddSubMesh({0, 1, 2, 2, 3, 4}, kShapeMeshTriangleStrip);
    ASSERT_TRUE(BuildShapeMeshElements(strip.Geometry(), false, 0, false, out));
    ASSERT_EQ(out.elements.size(), 2u);
    EXPECT_EQ(std::vector<uint32_t>(out.elements[0].indices, out.elements[0].indices + 3), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(std::vector<uint32_t>(out.elements[1].indices, out.elements[1].indices + 3), (std::vector<uint32_t>{3, 2, 4}));

    // Line strips skip repeats; no indices at all run over every vertex; the last sub-mesh
    // decides the corner count.
    ShapeTestMesh lines(5);
    lines.AddSubMesh({0, 1, 2});
    lines.AddSubMesh({0, 1, 1, 2}, kShapeMeshLineStrip);
    lines.AddSubMesh({}, kShapeMeshTriangles);
    ASSERT_TRUE(BuildShapeMeshElements(lines.Geometry(), false, 0, false, out));
    ASSERT_EQ(out.elements.size(), 1u + 2u + 4u);
    EXPECT_EQ(out.elements[2].indices[1], 2u);
    EXPECT_EQ(out.elements[2].indices[2], 2u);
    EXPECT_FLOAT_EQ(out.elements[6].size, Magnitude(Vector3f(1, 7, 0)));
    EXPECT_EQ(out.cornersPerElement, 2);
}

TEST(ShapeMeshElementsTest, TheLookupTableHasAtMostFiftyEntries)
{
    struct Case
    {
        uint16_t triangles;
        bool lookup;
        size_t entries;
    };
    for (const Case& c : {Case{120, true, 50}, Case{7, true, 7}, Case{120, false, 0}})
    {
        ShapeTestMesh mesh(uint32_t(3 * c.triangles));
        mesh.AddSubMesh(Triangles(c.triangles));
        ShapeMeshElements out(kMemTempAlloc);
        ASSERT_TRUE(BuildShapeMeshElements(mesh.Geometry(), false, 0, c.lookup, out));
        EXPECT_EQ(out.elementLookup.size(), c.entries) << c.triangles;
    }

    // Segments of lengths 1, 1, 2: entries {0, 0}, {1, 1}, {2, 2}.
    ShapeTestMesh line(4);
    line.positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(4, 0, 0)};
    line.AddSubMesh({0, 1, 2, 3}, kShapeMeshLineStrip);
    ShapeMeshElements out(kMemTempAlloc);
    ASSERT_TRUE(BuildShapeMeshElements(line.Geometry(), false, 0, true, out));
    ASSERT_EQ(out.elementLookup.size(), 3u);
    for (uint32_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ(out.elementLookup[k].start, float(k));
        EXPECT_EQ(out.elementLookup[k].element, k);
    }
}

TEST(ShapeMeshElementsTest, UnusableGeometryIsRejectedWithAWarningAndEmitsNothing)
{
    ShapeTestMesh quads(4);
    quads.AddSubMesh({0, 1, 2, 3}, kShapeMeshQuads);
    ShapeTestMesh outside(3);
    outside.AddSubMesh({0, 1, 7});
    ShapeTestMesh noPositions(3);
    noPositions.AddSubMesh({0, 1, 2});
    ShapeMeshGeometry missing = noPositions.Geometry();
    missing.positions = ShapeVertexChannel();
    for (const ShapeMeshGeometry& geometry : {quads.Geometry(), outside.Geometry(), missing})
    {
        LogCapture log;
        ShapeModule module(kMemTempAlloc);
        module.type = kShapeMesh;
        EXPECT_FALSE(module.PrepareMeshData(geometry, 0));
        EXPECT_TRUE(log.HasMessage("Mesh used in Particle System Shape Module is not valid, possibly due to missing read/write flag"));
        module.AcquireMeshData(&geometry);
        EXPECT_FALSE(module.HasMeshData());
    }
}

class ShapeMeshEmissionTest : public testing::Test
{
protected:
    void Emit(size_t n)
    {
        geometry = mesh.Geometry();
        ASSERT_TRUE(module.PrepareMeshData(geometry, 0));
        module.AcquireMeshData(&geometry);
        particles.Reserve((n + 3) / 4 * 4);
        particles.Resize(n);
        for (size_t i = 0; i < n; ++i)
        {
            for (int c = 0; c < 3; ++c)
                particles.position[c][i] = particles.velocity[c][i] = 0.0f;
            particles.color[i] = ColorRGBA32(128, 128, 128, 255);
            particles.agePercent[i] = 0.0f;
        }
        EmitterAxes axes{{Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}};
        module.ApplyShape(particles, Vector3f(1, 1, 1), ShapeEmitTiming(), axes, 0, false, n);
        module.ReleaseMeshData();
    }

    ShapeTestMesh mesh{4};
    ShapeMeshGeometry geometry;
    ShapeModule module{kMemTempAlloc};
    ParticleSystemParticles particles{kMemTempAlloc};
};

TEST_F(ShapeMeshEmissionTest, VertexSequencesLoopAndPingPong)
{
    mesh.AddSubMesh({0, 1, 2, 1, 2, 3});
    module.type = kShapeMesh;
    module.placementMode = 0;
    module.m_MeshSpawn.mode = kMultiModeLoop;
    module.meshEmittedCount = 6;
    Emit(5);
    const float loop[5] = {2, 3, 0, 1, 2};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(particles.position[0][i], loop[i]) << i;
    EXPECT_EQ(module.meshEmittedCount, 11u);

    module.meshEmittedCount = 0;
    module.m_MeshSpawn.mode = kMultiModePingPong;
    Emit(10);
    const float pingPong[10] = {0, 1, 2, 3, 3, 2, 1, 0, 0, 1};
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(particles.position[0][i], pingPong[i]) << i;
    // Without normals every particle leaves along the shape's +Z.
    EXPECT_EQ(particles.velocity[2][3], 1.0f);
}

TEST_F(ShapeMeshEmissionTest, EdgesAndTrianglesArePlacedByTheirWeights)
{
    float w[3];
    MeshTriangleWeights(0.7f, 0.6f, w);
    EXPECT_FLOAT_EQ(w[0], 0.3f);
    EXPECT_FLOAT_EQ(w[1], 0.4f);
    EXPECT_NEAR(w[2], 0.3f, 1e-6f);

    mesh.positions = {Vector3f(0, 0, 0), Vector3f(6, 0, 0), Vector3f(0, 6, 0), Vector3f(0, 0, 0)};
    mesh.AddSubMesh({0, 1, 2});
    module.type = kShapeMesh;
    module.placementMode = 1;
    module.m_MeshSpawn.mode = kMultiModeLoop;
    module.meshSpawnPhase = module.meshSpawnPhasePrevious = 1.0f / 6.0f;
    Emit(1);
    EXPECT_NEAR(particles.position[0][0], 3.0f, 1e-4f);
    EXPECT_NEAR(particles.position[1][0], 0.0f, 1e-4f);

    // Triangle placement stays inside the triangle.
    module.placementMode = 2;
    Emit(40);
    for (size_t i = 0; i < 40; ++i)
    {
        EXPECT_GE(particles.position[0][i], -1e-4f);
        EXPECT_GE(particles.position[1][i], -1e-4f);
        EXPECT_LE(particles.position[0][i] + particles.position[1][i], 6.0f + 1e-4f);
    }
}

TEST_F(ShapeMeshEmissionTest, VertexColoursTintAndTransparentVerticesRemove)
{
    mesh.AddSubMesh({0, 1, 2, 1, 2, 3});
    module.type = kShapeMesh;
    module.placementMode = 0;
    module.m_MeshSpawn.mode = kMultiModeLoop;
    // The same colours as bytes and as floats give the same particles.
    for (const bool bytes : {true, false})
    {
        SCOPED_TRACE(bytes ? "8-bit colours" : "float colours");
        mesh.colors.clear();
        mesh.floatColors.clear();
        if (bytes)
            mesh.colors = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 0)};
        else
            mesh.floatColors = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(1, 0, 0, 1), ColorRGBAf(1, 0, 0, 1), ColorRGBAf(1, 0, 0, 0)};
        Emit(4);
        EXPECT_EQ(particles.color[0], ColorRGBA32(128, 0, 0, 255));
        EXPECT_EQ(particles.agePercent[0], 0.0f);
        EXPECT_GT(particles.agePercent[3], 100.0f);
    }
}

namespace
{
// A generator whose four lanes all run lane j of random.
SimdRandom LaneOnly(const SimdRandom& random, int j)
{
    SimdRandom out;
    for (int k = 0; k < 4; ++k)
    {
        out.x[k] = random.x[j];
        out.y[k] = random.y[j];
        out.z[k] = random.z[j];
        out.w[k] = random.w[j];
    }
    return out;
}

void ExpectSameLane(const MeshSample& four, int j, const MeshSample& single)
{
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_EQ(four.position[c][j], single.position[c][0]) << "position " << c;
        EXPECT_EQ(four.normal[c][j], single.normal[c][0]) << "normal " << c;
    }
    EXPECT_EQ(four.color[j], single.color[0]);
    EXPECT_EQ(four.uv[0][j], single.uv[0][0]);
    EXPECT_EQ(four.uv[1][j], single.uv[1][0]);
}
} // namespace

TEST_F(ShapeMeshEmissionTest, FourLaneSamplesEqualFourSingleSamples)
{
    // Two triangles of different areas with normals and colours; pushed out along the normal.
    mesh.positions = {Vector3f(0, 0, 0), Vector3f(6, 0, 0), Vector3f(0, 6, 0), Vector3f(1, 1, 1), Vector3f(9, 2, 0), Vector3f(3, 8, 5)};
    mesh.colors = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 200),
                   ColorRGBA32(10, 20, 30, 255), ColorRGBA32(200, 100, 50, 255), ColorRGBA32(1, 2, 3, 0)};
    const std::vector<Vector3f> normals = {Vector3f(0, 0, 1), Vector3f(0, 1, 0), Vector3f(1, 0, 0),
                                           Vector3f(0, 2, 0), Vector3f(1, 1, 0), Vector3f(0, 0, -1)};
    mesh.AddSubMesh({0, 1, 2, 3, 4, 5});
    module.type = kShapeMesh;
    module.m_MeshNormalOffset = 0.25f;
    geometry = mesh.Geometry();
    geometry.normals = ShapeVertexChannel{reinterpret_cast<const uint8_t*>(normals.data()), sizeof(Vector3f)};
    ASSERT_TRUE(module.PrepareMeshData(geometry, 0));
    module.AcquireMeshData(&geometry);
    const ShapeTextureSampler texture;
    const MeshSampler<true> sampler(module, geometry, texture);
    SimdRandom random;
    random.Seed(99);

    MeshSample four, single;
    const LaneIndices vertices = {0, 3, 5, 2};
    sampler.SampleMeshVertex(vertices, four);
    for (int j = 0; j < 4; ++j)
    {
        SCOPED_TRACE(testing::Message() << "vertex lane " << j);
        const LaneIndices one = {vertices[j], vertices[j], vertices[j], vertices[j]};
        sampler.SampleMeshVertex(one, single);
        ExpectSameLane(four, j, single);
    }
    const Lanes fractions = {0.1f, 0.45f, 0.8f, 1.0f};
    sampler.SampleMeshEdge(fractions, four);
    for (int j = 0; j < 4; ++j)
    {
        SCOPED_TRACE(testing::Message() << "edge lane " << j);
        const Lanes one = {fractions[j], fractions[j], fractions[j], fractions[j]};
        sampler.SampleMeshEdge(one, single);
        ExpectSameLane(four, j, single);
    }
    // The random samplers: lane j of the four-lane generator, run alone in every lane.
    for (int pass = 0; pass < 2; ++pass)
    {
        const SimdRandom start = random;
        if (pass == 0)
            sampler.SampleMeshRandomVertex(random, four);
        else
            sampler.SampleMeshTriangle(fractions, random, four);
        for (int j = 0; j < 4; ++j)
        {
            SCOPED_TRACE(testing::Message() << (pass == 0 ? "random vertex" : "triangle") << " lane " << j);
            SimdRandom alone = LaneOnly(start, j);
            const Lanes one = {fractions[j], fractions[j], fractions[j], fractions[j]};
            if (pass == 0)
                sampler.SampleMeshRandomVertex(alone, single);
            else
                sampler.SampleMeshTriangle(one, alone, single);
            ExpectSameLane(four, j, single);
            EXPECT_EQ(alone.w[0], random.w[j]) << "the same draws";
        }
    }
    module.ReleaseMeshData();
}
