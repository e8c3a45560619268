// Where each renderer's particle geometry lies in one view's vertex and index chunks: vertex ranges
// at the next multiple of their stride, mesh indices at the next multiple of their size, and one
// quad index list shared by every billboard renderer at the end of the index chunk.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kMaxSharedQuads = 16384;

struct ParticleGeometryRequest
{
    uint32_t particleCount = 0;
    uint32_t vertexStride = 0;
    uint16_t renderMode = 0;
    // Mesh mode: the totals of the mesh records and their index size (2 or 4).
    uint32_t meshVertexCount = 0;
    uint32_t meshIndexCount = 0;
    uint32_t meshIndexSize = 2;
};

struct ParticleGeometryRange
{
    bool used = false;
    uint64_t vertexCount = 0;
    uint64_t indexCount = 0;
    uint32_t vertexStride = 0;
    uint32_t indexSize = 2;
    uint64_t vertexByteOffset = 0;
    uint64_t indexByteOffset = 0;
};

struct ParticleGeometryPlan
{
    uint64_t vertexBytes = 0;
    uint64_t indexBytes = 0;
    uint32_t sharedQuads = 0;          // quads in the shared index list, 0 without billboards
    uint64_t sharedQuadByteOffset = 0; // where that list starts in the index chunk
    uint32_t jobCount = 0;             // ranges used, the quad list job included
};

// Offsets a running byte count rounds up to.
inline uint64_t AlignUp(uint64_t bytes, uint64_t stride)
{
    return stride == 0 ? bytes : (bytes + stride - 1) / stride * stride;
}

// Fills ranges[i] for requests[i]; sizes in 64 bits so no large system wraps them.
ParticleGeometryPlan PlanParticleGeometry(const ParticleGeometryRequest* requests, size_t count, ParticleGeometryRange* ranges);

// One draw of a billboard renderer: at most the shared list's quads, each further draw starting
// its vertices 4 x that many later.
struct ParticleQuadDraw
{
    uint32_t quadCount;
    uint64_t baseVertex;
};
// Splits count quads into draws of at most listQuads; returns the number of draws written to out
// (room for count / listQuads + 1).
size_t SplitParticleQuadDraws(uint64_t count, uint32_t listQuads, ParticleQuadDraw* out);
