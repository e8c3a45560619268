// Emission from mesh geometry: particles start on vertices, on the edges of the elements or inside
// them by area, take the geometry's normal as direction and its vertex or material colour, and
// are tinted by the texture at the vertex's texture coordinate.
#include <cmath>
#include <cstring>
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ShapeBatch.h"
#include "engine/particles/ShapeMeshSampler.h"
#include "engine/particles/ShapeModule.h"
#include "engine/particles/ShapeTextureSampler.h"

namespace
{
// A fraction of the total size from a phase running over [previous, current] in the step.
float PhaseFraction(const ShapeModule& m, const ShapeEmitTiming& timing, uint64_t k, bool pingPong)
{
    float p = m.meshSpawnPhase + (m.meshSpawnPhasePrevious - m.meshSpawnPhase) * timing.At(k);
    if (m.m_MeshSpawn.spread > 0.0f)
        p = m.m_MeshSpawn.spread * std::floor(p / m.m_MeshSpawn.spread);
    if (!pingPong)
    {
        const float f = p - std::trunc(p);
        return f < 0.0f ? f + 1.0f : f;
    }
    float b = std::fabs(p - 2.0f * std::trunc(p / 2.0f));
    if (b >= 1.0f)
        b = 2.0f - b - 1e-06f;
    return b - std::floor(b);
}
} // namespace

template<bool ByteColors>
void ShapeModule::EmitFromMesh(ParticleSystemParticles& particles, const ShapeEmitTiming& timing, const EmitterAxes& emitterMatrix,
                               const ShapeMatrix& shape, uint64_t firstIndex, bool writeAxisOfRotation)
{
    const ShapeMeshGeometry& geometry = *meshData;
    const uint32_t V = geometry.vertexCount;
    if (V == 0)
        return;
    ShapeTextureSampler texture;
    texture.Init(*this);
    const MeshSampler<ByteColors> sampler(*this, geometry, texture);
    ShapeBatchVariation variation;
    variation.randomDirectionAmount = randomDirectionAmount;
    variation.sphericalDirectionAmount = sphericalDirectionAmount;
    variation.randomPositionAmount = randomPositionAmount;
    variation.alignToDirection = alignToDirection;
    variation.writeAxisOfRotation = writeAxisOfRotation;
    const int32_t mode = m_MeshSpawn.mode;

    for (uint64_t i = firstIndex; i < particles.GetParticleCount(); i += 4)
    {
        MeshSample sample;
        const uint64_t k0 = i - firstIndex;
        if (placementMode == kMeshPlacementVertex && mode == kMultiModeRandom)
            sampler.SampleMeshRandomVertex(random, sample);
        else if (placementMode == kMeshPlacementVertex)
        {
            LaneIndices vertices;
            for (int j = 0; j < 4; ++j)
            {
                const uint32_t s = meshEmittedCount + uint32_t(k0 + uint64_t(j));
                vertices[j] = s % V;
                if (mode != kMultiModeLoop)
                {
                    const uint32_t m = s % (2 * V);
                    vertices[j] = m < V ? m : 2 * V - 1 - m;
                }
            }
            sampler.SampleMeshVertex(vertices, sample);
        }
        else if (placementMode == kMeshPlacementEdge)
        {
            Lanes fractions;
            if (mode == kMultiModeRandom)
            {
                random.NextFloat(fractions);
                if (m_MeshSpawn.spread > 0.0f)
                    for (float& f : fractions)
                        f = m_MeshSpawn.spread * std::floor(f / m_MeshSpawn.spread);
            }
            else
                for (int j = 0; j < 4; ++j)
                    fractions[j] = PhaseFraction(*this, timing, k0 + uint64_t(j), mode != kMultiModeLoop);
            sampler.SampleMeshEdge(fractions, sample);
        }
        else
        {
            Lanes fractions;
            random.NextFloat(fractions);
            sampler.SampleMeshTriangle(fractions, random, sample);
        }

        ShapeBatch batch;
        std::memcpy(batch.position, sample.position, sizeof(batch.position));
        std::memcpy(batch.direction, sample.normal, sizeof(batch.direction));
        StoreShapeBatch(emitterMatrix, shape, particles, i, batch, random, variation);
        for (int j = 0; j < 4; ++j)
        {
            const size_t index = size_t(i) + size_t(j);
            if (index >= particles.GetParticleCount())
                continue;
            particles.color[index] = ColorMultiply(particles.color[index], sample.color[j]);
            if (particles.color[index].a == 0)
                particles.agePercent[index] = kParticleDeadAgePercent;
        }
    }
}

template void ShapeModule::EmitFromMesh<true>(ParticleSystemParticles&, const ShapeEmitTiming&, const EmitterAxes&, const ShapeMatrix&, uint64_t, bool);
template void ShapeModule::EmitFromMesh<false>(ParticleSystemParticles&, const ShapeEmitTiming&, const EmitterAxes&, const ShapeMatrix&, uint64_t,
                                               bool);
