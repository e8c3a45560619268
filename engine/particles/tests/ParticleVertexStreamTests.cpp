#include <gtest/gtest.h>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/particles/ParticleVertexStreams.h"

namespace
{
std::vector<uint8_t> List(std::initializer_list<uint8_t> streams)
{
    std::vector<uint8_t> list(streams);
    list.push_back(kVertexStreamEnd);
    list.resize(kVertexStreamListBytes, 0);
    return list;
}

uint16_t FloatChannel(int dimension)
{
    return uint16_t(dimension << 8);
}
} // namespace

TEST(ParticleVertexStreamTest, TheBuiltInBillboardLayoutIs36Bytes)
{
    ParticleLayoutSettings settings;
    const ParticleVertexStreamLayout layout = BuildParticleVertexStreamLayout(settings);
    EXPECT_EQ(layout.vertexStride, 36);
    EXPECT_EQ(layout.recordSize, 8);
    EXPECT_EQ(layout.channels[4], FloatChannel(2));
    EXPECT_EQ(layout.channels[3], uint16_t(2 | (4 << 8)));
    EXPECT_NE(layout.key, 0u);
}

TEST(ParticleVertexStreamTest, CustomStreamsFillChannelsFourFloatsAtATime)
{
    struct Case
    {
        std::vector<uint8_t> list;
        uint16_t stride, record;
        std::vector<int> dimensions;
    };
    const Case cases[] = {
        {List({ParticleSystemVertexStream::Position, ParticleSystemVertexStream::Color, ParticleSystemVertexStream::UV, ParticleSystemVertexStream::Center, ParticleSystemVertexStream::SizeX, ParticleSystemVertexStream::AgeFraction}), 44, 28,
         {4, 3}}, // seven floats: uv, centre.x | centre.yz, size, age
        {List({ParticleSystemVertexStream::Position, ParticleSystemVertexStream::SizeXY, ParticleSystemVertexStream::SizeXY, ParticleSystemVertexStream::SizeX}), 32, 20, {4, 1}},
    };
    for (const Case& c : cases)
    {
        ParticleLayoutSettings settings;
        settings.customStreams = c.list.data();
        const ParticleVertexStreamLayout layout = BuildParticleVertexStreamLayout(settings);
        EXPECT_EQ(layout.vertexStride, c.stride);
        EXPECT_EQ(layout.recordSize, c.record);
        for (size_t i = 0; i < c.dimensions.size(); ++i)
            EXPECT_EQ(layout.channels[4 + i], FloatChannel(c.dimensions[i]));
        EXPECT_EQ(layout.channels[4 + c.dimensions.size()], 0);
    }
}

TEST(ParticleVertexStreamTest, MeshLayoutsFollowTheFirstMesh)
{
    ParticleLayoutSettings settings;
    settings.renderMode = 4;
    EXPECT_EQ(BuildParticleVertexStreamLayout(settings).streams[0], kVertexStreamEnd); // no mesh: the empty list
    settings.mesh.present = true;
    settings.mesh.normals = true;
    settings.mesh.texCoordCount = 3; // channels 0 and 2
    const ParticleVertexStreamLayout layout = BuildParticleVertexStreamLayout(settings);
    EXPECT_EQ(layout.streams[5], ParticleSystemVertexStream::UV3);
    EXPECT_EQ(layout.streams[6], kVertexStreamEnd);
    EXPECT_EQ(layout.channels[4], FloatChannel(2));
    EXPECT_EQ(layout.channels[5], FloatChannel(4));
    EXPECT_EQ(layout.channels[6], FloatChannel(2));
    EXPECT_EQ(layout.vertexStride, 8 + 12 + 12 + 4 + 24);
}

TEST(ParticleVertexStreamTest, UnknownStreamsAreReportedAndTakeNoSpace)
{
    const std::vector<uint8_t> list = List({ParticleSystemVertexStream::Position, 60, ParticleSystemVertexStream::UV, ParticleSystemVertexStream::Center});
    ParticleLayoutSettings settings;
    settings.customStreams = list.data();
    LogCapture log;
    const ParticleVertexStreamLayout layout = BuildParticleVertexStreamLayout(settings);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.HasMessage("Unexpected Particle System vertex stream (60)"));
    EXPECT_EQ(layout.recordSize, 20);

    std::vector<uint8_t> records(4 * 20);
    StreamSlotTable table;
    ParticleStreamSource source;
    source.count = 4;
    FillCustomStreamRecords(layout.streams, records.data(), 20, source, table, false);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_EQ(table.slots[ParticleSystemVertexStream::Position], records.data());
    EXPECT_EQ(table.slots[ParticleSystemVertexStream::UV], records.data());
    EXPECT_EQ(table.slots[ParticleSystemVertexStream::Center], records.data() + 8);
}

TEST(ParticleVertexStreamTest, RecordsHoldEachParticlesValuesInListOrder)
{
    const std::vector<uint8_t> list = List({ParticleSystemVertexStream::Position, ParticleSystemVertexStream::Color, ParticleSystemVertexStream::UV, ParticleSystemVertexStream::Center, ParticleSystemVertexStream::SizeX,
                                            ParticleSystemVertexStream::AgeFraction, ParticleSystemVertexStream::SeedRandomX, ParticleSystemVertexStream::Custom1XYZW});
    const float sizes[2] = {2.0f, 3.0f};
    const float ages[2] = {50.0f, 100.0f};
    const uint32_t seeds[2] = {0u, 9u};
    ParticleStreamSource source;
    source.count = 2;
    source.sizeX = sizes;
    source.agePercent = ages;
    source.randomSeed = seeds;
    const uint32_t recordSize = 8 + 12 + 4 + 4 + 4 + 16;
    std::vector<float> records(2 * recordSize / 4, -1.0f);
    StreamSlotTable table;
    FillCustomStreamRecords(list.data(), reinterpret_cast<uint8_t*>(records.data()), recordSize, source, table, false);
    EXPECT_EQ(table.slots[ParticleSystemVertexStream::UV], reinterpret_cast<uint8_t*>(records.data()));
    EXPECT_EQ(table.slots[ParticleSystemVertexStream::Center], reinterpret_cast<uint8_t*>(records.data()) + 8);
    const float* second = records.data() + recordSize / 4;
    EXPECT_EQ(second[5], 3.0f);
    EXPECT_FLOAT_EQ(second[6], 1.0f);
    EXPECT_FLOAT_EQ(records[7], 0.2516508f); // seed 0
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(second[8 + c], 0.0f); // no custom data
}

TEST(ParticleVertexStreamTest, SeedZeroDrawsTheKnownValue)
{
    EXPECT_FLOAT_EQ(SeedRandomComponent(0u, 0u), 0.2516508f);
    for (uint32_t g : {0u, 1u, 0xFFFFFFFFu, 0x12345678u})
    {
        const float value = ParticleStreamRandom(g);
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
}
