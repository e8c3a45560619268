// The values a particle vertex can carry beyond position, normal and colour, and the vertex layout
// built from a renderer's stream list: stride, per-particle record size and channel descriptors.
#pragma once
#include <cstdint>

namespace ParticleVertexStreamIds
{
// Unscoped, because the identifiers are the bytes of a stream list; callers name them through the
// enumeration, as ParticleSystemVertexStream::Center.
enum ParticleSystemVertexStream : uint8_t
{
    Position = 0,
    Normal = 1,
    Tangent = 2,
    Color = 3,
    UV = 4,
    UV2 = 5,
    UV3 = 6,
    UV4 = 7,
    SheetBlend = 8,
    SheetFrame = 9,
    Center = 10,
    VertexIndex = 11,
    SizeX = 12,
    SizeXY = 13,
    SizeXYZ = 14,
    Rotation = 15,
    Rotation3D = 16,
    RotationSpeed = 17,
    RotationSpeed3D = 18,
    Velocity = 19,
    Speed = 20,
    AgeFraction = 21,
    InverseStartLifetime = 22,
    SeedRandomX = 23,
    SeedRandomXY = 24,
    SeedRandomXYZ = 25,
    SeedRandomXYZW = 26,
    AgeRandomX = 27,
    AgeRandomXY = 28,
    AgeRandomXYZ = 29,
    AgeRandomXYZW = 30,
    Custom1X = 31,
    Custom1XY = 32,
    Custom1XYZ = 33,
    Custom1XYZW = 34,
    Custom2X = 35,
    Custom2XY = 36,
    Custom2XYZ = 37,
    Custom2XYZW = 38,
    NoiseAccumX = 39,
    NoiseAccumXY = 40,
    NoiseAccumXYZ = 41,
    NoiseFrameX = 42,
    NoiseFrameXY = 43,
    NoiseFrameXYZ = 44,
    kVertexStreamEnd = 45,
};
} // namespace ParticleVertexStreamIds
using ParticleVertexStreamIds::ParticleSystemVertexStream;
using ParticleVertexStreamIds::kVertexStreamEnd;

// A stream list: up to 45 identifiers, then the end marker.
inline constexpr int kMaxParticleVertexStreams = 45;
inline constexpr int kVertexStreamListBytes = 46;
inline constexpr int kParticleVertexChannelCount = 14;
inline constexpr uint32_t kVertexStreamLayoutSeed = 2402751819u;

// Floats a stream takes (a colour counts as one: four bytes); 0 for the end marker and invalid ids.
int GetVertexStreamFloatCount(uint8_t stream);

// What a layout rebuild derives from the renderer's settings.
struct ParticleVertexStreamLayout
{
    uint8_t streams[kVertexStreamListBytes] = {kVertexStreamEnd};
    uint16_t vertexStride = 0;
    uint16_t recordSize = 0;
    uint16_t texCoordStreamCount = 0;
    bool accumulatedNoise = false;
    bool frameNoise = false;
    // Built for instanced mesh particles (whose list and records differ).
    bool instanced = false;
    // Low byte the format (0 float, 2 unorm8), high byte the component count.
    uint16_t channels[kParticleVertexChannelCount] = {};
    uint32_t key = 0;
};

// The effective list's inputs for mesh mode: the first cached mesh's channels.
struct ParticleLayoutMesh
{
    bool present = false;
    bool normals = false;
    bool tangents = false;
    // 1 + the highest texture-coordinate channel 0..3 the mesh has, 0 when none.
    int texCoordCount = 0;
};

struct ParticleLayoutSettings
{
    const uint8_t* customStreams = nullptr; // the renderer's list when custom streams are on
    int renderMode = 0;
    bool proceduralInstancing = false;
    ParticleLayoutMesh mesh;
};

ParticleVertexStreamLayout BuildParticleVertexStreamLayout(const ParticleLayoutSettings& settings);

// Where each listed stream lies in a particle's custom record, by identifier; null when unlisted.
// Streams kept in the vertex front (and coordinates placed elsewhere) point at the record base.
struct StreamSlotTable
{
    uint8_t* slots[kMaxParticleVertexStreams] = {};
};

// The per-particle random value of the seed and age streams, 0..1 from a 32-bit input.
float ParticleStreamRandom(uint32_t g);
inline float SeedRandomComponent(uint32_t seed, uint32_t k)
{
    return ParticleStreamRandom(seed + 0x3FB09A55u + k);
}
inline float AgeRandomComponent(uint32_t seed, float agePercent, uint32_t k)
{
    return ParticleStreamRandom(uint32_t(int64_t(agePercent * 100000.0f)) + 0x3FB09A55u + seed + k);
}

// The inputs of the per-particle record writer: the particle arrays it reads.
struct ParticleStreamSource
{
    uint32_t count = 0;
    const float* sizeX = nullptr;
    const float* sizeY = nullptr; // null without 3D size
    const float* sizeZ = nullptr;
    const float* rotationZ = nullptr;
    const float* rotationX = nullptr; // null without 3D rotation
    const float* rotationY = nullptr;
    const float* angularVelocityZ = nullptr;
    const float* angularVelocityX = nullptr;
    const float* angularVelocityY = nullptr;
    const float* agePercent = nullptr;
    const float* inverseStartLifetime = nullptr;
    const uint32_t* randomSeed = nullptr;
    const float* sheetFrames = nullptr;
    float sheetFrameCount = 1.0f;
    const float* custom[2][4] = {};
    const float* noiseAccum[3] = {};
    const float* noiseFrame[3] = {};
};

class ParticleSystemParticles;
// The arrays of count particles the records are written from.
ParticleStreamSource MakeParticleStreamSource(const ParticleSystemParticles& particles, uint32_t count, const float* sheetFrames, float sheetFrameCount);

// Fills every particle's record (record p at buffer + p * recordSize) and the slot table. Values the
// generators write per vertex or per particle (coordinates, centre, vertex index, velocity, speed)
// get slots only.
void FillCustomStreamRecords(const uint8_t* streams, uint8_t* buffer, uint32_t recordSize, const ParticleStreamSource& source,
                             StreamSlotTable& table, bool texCoordsElsewhere);
