#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/MemoryLabelUsage.h"
#include "engine/physics3d/MemoryStream.h"
#include "engine/physics3d/MeshCooking.h"
#include "engine/physics3d/PhysXIntegration.h"

TEST(MemoryStreamTest, WritesGrowByAtLeast4096OrTwiceALargeWrite)
{
    struct Case
    {
        uint32_t written, capacity;
    };
    const std::vector<uint8_t> bytes(5000, 7);
    for (const Case& c : {Case{5000, 10000}, Case{100, 4096}, Case{0, 4096}})
    {
        MemoryStream stream(nullptr, 0, kMemTempAlloc);
        EXPECT_EQ(stream.write(bytes.data(), c.written), c.written);
        EXPECT_EQ(stream.GetCapacity(), c.capacity) << c.written;
        EXPECT_EQ(stream.GetWrittenSize(), c.written);
    }
    MemoryStream stream(nullptr, 0, kMemTempAlloc);
    stream.write(bytes.data(), 100);
    stream.write(bytes.data(), 100);
    EXPECT_EQ(stream.GetCapacity(), 4096u) << "room left: written in place";
    EXPECT_EQ(stream.GetData()[199], 7);
}

TEST(MemoryStreamTest, ReadsStopAtTheEndOfTheData)
{
    std::vector<uint8_t> source(60);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i);
    MemoryStream wrapped(source.data(), uint32_t(source.size()), kMemPhysics);
    wrapped.SetReadPosition(20);
    std::vector<uint8_t> out(100, 0xEE);
    EXPECT_EQ(wrapped.read(out.data(), 100), 40u);
    EXPECT_EQ(out[0], 20);
    EXPECT_EQ(out[39], 59);
    EXPECT_EQ(out[40], 0xEE) << "nothing past the buffer";
    EXPECT_EQ(wrapped.read(out.data(), 1), 0u);
    EXPECT_EQ(wrapped.write(source.data(), 4), 0u) << "a caller's bytes are not written";

    // An owned block reads back only what was written, not the rest of its capacity.
    MemoryStream owned(nullptr, 0, kMemPhysics);
    owned.write(source.data(), 10);
    EXPECT_EQ(owned.read(out.data(), 100), 10u);
}

TEST(MemoryStreamTest, OwnedBlocksAreHeldUnderTheStreamsLabel)
{
    StartMemoryLabelUsage();
    const int64_t before = GetMemoryLabelUsage(kMemPhysics).current;
    {
        MemoryStream stream(nullptr, 5000, kMemPhysics);
        EXPECT_GE(GetMemoryLabelUsage(kMemPhysics).current - before, 5000);
    }
    EXPECT_EQ(GetMemoryLabelUsage(kMemPhysics).current, before);
}

// A unit square of two triangles, cooked and read back; then every damaged form of those bytes.
class MeshCookingTest : public testing::Test
{
protected:
    void SetUp() override { StartPhysXKit(); }
    const std::vector<Vector3f> square = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    const std::vector<uint32_t> triangles = {0, 1, 2, 0, 2, 3};
};

TEST_F(MeshCookingTest, CookedTrianglesReadBackWithTheirRemapAndFlippedWinding)
{
    for (bool flip : {false, true})
    {
        const std::vector<uint8_t> bytes = CookTriangleMesh(square, triangles, flip);
        ASSERT_FALSE(bytes.empty());
        physx::PxTriangleMesh* mesh = CreateTriangleMeshFromCookedData(bytes.data(), uint32_t(bytes.size()));
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->getNbVertices(), 4u);
        ASSERT_EQ(mesh->getNbTriangles(), 2u);
        const auto* indices = static_cast<const uint32_t*>(mesh->getTriangles());
        EXPECT_EQ(indices[4], flip ? 3u : 2u);
        EXPECT_EQ(RemapFaceIndex(*mesh, 1), 1);
        EXPECT_EQ(RemapFaceIndex(*mesh, 2), -1) << "outside the table";
        mesh->release();
    }
    EXPECT_TRUE(CookTriangleMesh(square, {0, 1, 4}, false).empty()) << "an index past the points";
    EXPECT_TRUE(CookTriangleMesh(square, {}, false).empty());
}

TEST_F(MeshCookingTest, DamagedCookedBytesAreRefusedWithAnError)
{
    const std::vector<uint8_t> good = CookTriangleMesh(square, triangles, false);
    auto withWord = [&](size_t offset, uint32_t word) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + offset, &word, 4);
        return bytes;
    };
    const size_t indicesAt = 16 + 4 * 12;
    const size_t remapAt = indicesAt + 6 * 4;
    const std::vector<std::vector<uint8_t>> damaged = {
        std::vector<uint8_t>(good.begin(), good.end() - 1), // truncated
        withWord(0, 0),                                     // not a cooked mesh
        withWord(8, 0x7FFFFFFF),                            // more points than bytes
        withWord(12, 0xFFFFFFFF),                           // more triangles than bytes
        withWord(indicesAt, 4),                             // an index past the points
        withWord(remapAt + 4, 2),                           // a remap entry past the triangles
        withWord(16, 0x7FC00000),                           // a NaN point
    };
    for (size_t i = 0; i < damaged.size(); ++i)
    {
        LogCapture log;
        EXPECT_EQ(CreateMeshFromCookedData(false, damaged[i].data(), uint32_t(damaged[i].size())), nullptr) << i;
        EXPECT_TRUE(log.HasMessage("Failed to create Triangle Mesh from cooked data: the data is truncated or corrupt.")) << i;
    }
    LogCapture log;
    EXPECT_EQ(CreateMeshFromCookedData(true, good.data(), uint32_t(good.size())), nullptr);
}

TEST_F(MeshCookingTest, ConvexHullsKeepTheirCornersAndFailuresNameTheMesh)
{
    // A cube's corners, with its centre and face centres inside or on the hull.
    std::vector<Vector3f> cube;
    for (int i = 0; i < 8; ++i)
        cube.push_back(Vector3f(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)));
    cube.push_back(Vector3f(0.5f, 0.5f, 0.5f));
    cube.push_back(Vector3f(0.5f, 0.5f, 0));
    const std::vector<uint8_t> bytes = CookConvexMesh("Crate", 0, cube);
    ASSERT_GE(bytes.size(), 16u);
    uint32_t header[4];
    std::memcpy(header, bytes.data(), sizeof(header));
    EXPECT_EQ(header[2], 8u) << "only the corners";
    EXPECT_EQ(header[3], 12u) << "two triangles per side";

    // A fine sphere has far more than 256 faces; flat and too few points span nothing.
    std::vector<Vector3f> sphere;
    for (int ring = 1; ring < 20; ++ring)
        for (int step = 0; step < 20; ++step)
        {
            const float polar = 3.14159265f * float(ring) / 20.0f, azimuth = 6.2831853f * float(step) / 20.0f;
            sphere.push_back(Vector3f(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth)));
        }
    struct Case
    {
        std::vector<Vector3f> points;
        const char* message;
    };
    const Case cases[] = {
        {sphere, "Failed to create Convex Mesh from source mesh \"Ball\". Reached the maximum polygons limit (256). Consider simplifying your mesh."},
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0.5f, 0, 0.5f}},
         "Failed to create Convex Mesh from source mesh \"Ball\". Couldn't pick 4 vertices that don't form a single zero-area triangle."},
        {{{0, 0, 0}, {1, 0, 0}}, "Failed to create Convex Mesh from source mesh \"Ball\". Couldn't pick 4 vertices that don't form a single zero-area triangle."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_TRUE(CookConvexMesh("Ball", 7, c.points).empty());
        EXPECT_TRUE(log.HasMessage(c.message)) << c.message;
        EXPECT_EQ(log.Records()[0].instanceID, 7);
    }
}
