// Mesh particles for one view: every drawn particle becomes a copy of its mesh turned, sized,
// flipped and placed by the particle (world, local, view, facing or velocity frame), with the
// mesh's indices appended behind it; or, for GPU instancing, one transform record per particle.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"
#include "engine/particles/ParticleBillboards.h"
#include "engine/particles/ParticleVertexStreams.h"

class SharedMeshGeometry;
class ParticleSystemParticles;
struct SpriteUVEntry;

inline constexpr int kMaxParticleMeshes = 4;

// xorshift128 as the particle kernels use it.
struct ParticleRandomState
{
    uint32_t x, y, z, w;
    static ParticleRandomState FromSeed(uint32_t seed);
    uint32_t Next();
};
// a + r mod (b - a) (or a - r mod (a - b)); a when a = b, without a step.
int RandomRangeInt(ParticleRandomState& state, int a, int b);

struct ParticleMeshRecord
{
    int32_t indexFormat = 0; // 1: 32-bit indices
    uint32_t indexCount = 0;
    const void* indices = nullptr;
    uint32_t instanceCount = 0;
    // The geometry the vertices come from; the job holds a reference while it runs.
    SharedMeshGeometry* meshData = nullptr;
    uint32_t vertexCount = 0;
};

struct ParticleMeshTable
{
    int32_t meshCount = 0;
    ParticleMeshRecord records[kMaxParticleMeshes];
    uint32_t totalVertexCount = 0;
    uint32_t totalIndexCount = 0;
    uint32_t indexFormat = 0; // of the output: 1 for 32-bit indices
    uint32_t instanceStride = 0;
    float uvShift[4] = {0.0f, 1.0f, 1.0f, 1.0f};
    bool useMeshColors = false;
    bool proceduralInstancing = false;
};

// Where the particles' orientation comes from.
enum MeshParticleFrame : int
{
    kMeshFrameWorld,
    kMeshFrameLocal,
    kMeshFrameFacing,
    kMeshFrameVelocity,
    kMeshFrameView,
};
// Alignment 1 world, 2 local, 4 velocity, 3 facing outside shadow views; anything else the view.
MeshParticleFrame ChooseMeshParticleFrame(int32_t renderAlignment, bool shadowCaster);

// The renderer settings a mesh job reads.
struct MeshParticleSettings
{
    int32_t renderAlignment = 0;
    Vector3f pivot{0.0f, 0.0f, 0.0f};
    Vector3f flip{0.0f, 0.0f, 0.0f};
    Vector3f meshBoundsMin{0.0f, 0.0f, 0.0f};
    Vector3f meshBoundsMax{0.0f, 0.0f, 0.0f};
    bool customStreams = false;
    uint8_t streams[kVertexStreamListBytes] = {kVertexStreamEnd};
    uint16_t recordSize = 0;
    uint16_t texCoordCount = 0;
    float rollAngle = 0.0f; // the camera roll when roll is not allowed (view and facing frames)
};

struct MeshParticleInput
{
    const ParticleMeshTable* meshes = nullptr;
    const ParticleSystemParticles* particles = nullptr;
    uint32_t count = 0;
    const ColorRGBA32* colors = nullptr;
    const float* sheetFrames = nullptr;
    const ParticleSortPair* sortOrder = nullptr; // null: storage order
    bool spriteMode = false;
    const SpriteUVEntry* sprites = nullptr;
    uint32_t spriteCount = 0;
    // 65535 without 32-bit index buffers; no particle brings the vertex total to it.
    uint32_t vertexLimit = 65535;
};

// A particle's transform: mesh point (x, y, z) lands at t + m0 x + m1 y + m2 z; r is its rotation
// without size, scale or flip (it turns the velocity of the custom streams).
struct MeshParticleMatrix
{
    Vector3f m[3];
    Vector3f t;
    Vector3f r[3];
};

// The per-call values every particle's transform uses.
struct MeshParticleFrameSetup
{
    MeshParticleFrame frame = kMeshFrameWorld;
    Vector3f axes[3]; // the fixed frame (world, local, view)
    Vector3f scale{1.0f, 1.0f, 1.0f};
    Vector3f pivotOffset{0.0f, 0.0f, 0.0f};
    float roll = 0.0f;
};
MeshParticleFrameSetup SetUpMeshParticleFrame(const ParticleViewBlock& view, const MeshParticleSettings& settings, MeshParticleFrame frame);
MeshParticleMatrix ComputeMeshParticleMatrix(const MeshParticleFrameSetup& setup, const ParticleViewBlock& view, const MeshParticleSettings& settings,
                                             const ParticleSystemParticles& particles, uint32_t index);

// The mesh a particle shows when the renderer has several: the same in every frame and view.
int PickParticleMesh(int meshCount, uint32_t particleSeed);

// Writes one particle's copy of its mesh at *cursor and advances it; records and table are the
// custom-stream records (record size 0 for the built-in layout).
void WriteMeshParticleVertices(const ParticleMeshRecord& mesh, uint32_t particle, const ParticleViewBlock& view, const MeshParticleInput& input,
                               const MeshParticleSettings& settings, const MeshParticleMatrix& matrix, uint8_t* records,
                               const StreamSlotTable& table, uint8_t*& cursor);

// Appends count indices plus base, a whole triangle at a time; returns the destination past count.
uint16_t* CopyMeshIndices(uint16_t* destination, const uint16_t* source, uint32_t count, uint32_t base);
uint16_t* CopyMeshIndices(uint16_t* destination, const uint32_t* source, uint32_t count, uint32_t base);
uint32_t* CopyMeshIndices(uint32_t* destination, const uint16_t* source, uint32_t count, uint32_t base);
uint32_t* CopyMeshIndices(uint32_t* destination, const uint32_t* source, uint32_t count, uint32_t base);

// What a mesh job wrote: vertices and indices, or instance records.
struct MeshParticleOutput
{
    uint32_t particles = 0;
    uint64_t vertices = 0;
    uint64_t indices = 0;
};
// Vertices and indices into the outputs (at most the table's totals), or with instancing one
// record of the table's stride per particle, each mesh's particles in one run.
MeshParticleOutput GenerateMeshParticleGeometry(const MeshParticleInput& input, const ParticleViewBlock& view, const MeshParticleSettings& settings,
                                                bool useInstancing, void* vertexOut, void* indexOut);

// Entries of the trail generator's draw order: keys descending as unsigned 64-bit numbers.
struct GeometrySortKey
{
    uint32_t index;
    uint64_t key;
};
void SortGeometryKeysDescending(GeometrySortKey* entries, size_t count);
