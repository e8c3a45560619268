#include "engine/particles/ParticleGeometryPlan.h"
#include <algorithm>

ParticleGeometryPlan PlanParticleGeometry(const ParticleGeometryRequest* requests, size_t count, ParticleGeometryRange* ranges)
{
    ParticleGeometryPlan plan;
    uint64_t largestQuads = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const ParticleGeometryRequest& request = requests[i];
        ParticleGeometryRange& range = ranges[i];
        range = ParticleGeometryRange();
        if (request.particleCount == 0 || request.renderMode == 5)
            continue;
        range.used = true;
        range.vertexStride = request.vertexStride;
        range.vertexByteOffset = AlignUp(plan.vertexBytes, request.vertexStride);
        if (request.renderMode == 4)
        {
            range.vertexCount = request.meshVertexCount;
            range.indexCount = request.meshIndexCount;
            range.indexSize = request.meshIndexSize;
            range.indexByteOffset = AlignUp(plan.indexBytes, request.meshIndexSize);
            plan.indexBytes = range.indexByteOffset + uint64_t(request.meshIndexSize) * request.meshIndexCount;
        }
        else
        {
            const uint64_t quads = (uint64_t(request.particleCount) + 3) & ~uint64_t(3);
            range.vertexCount = 4 * quads;
            largestQuads = std::max(largestQuads, quads);
        }
        plan.vertexBytes = range.vertexByteOffset + uint64_t(request.vertexStride) * range.vertexCount;
        ++plan.jobCount;
    }
    if (largestQuads != 0)
    {
        plan.sharedQuads = uint32_t(std::min<uint64_t>(largestQuads, kMaxSharedQuads));
        plan.sharedQuadByteOffset = plan.indexBytes;
        for (size_t i = 0; i < count; ++i)
            if (ranges[i].used && requests[i].renderMode != 4)
                ranges[i].indexByteOffset = plan.sharedQuadByteOffset;
        plan.indexBytes += 12u * uint64_t(plan.sharedQuads);
        ++plan.jobCount;
    }
    return plan;
}

size_t SplitParticleQuadDraws(uint64_t count, uint32_t listQuads, ParticleQuadDraw* out)
{
    size_t draws = 0;
    for (uint64_t first = 0; listQuads != 0 && first < count; first += listQuads)
        out[draws++] = ParticleQuadDraw{uint32_t(std::min<uint64_t>(listQuads, count - first)), 4 * first};
    return draws;
}
