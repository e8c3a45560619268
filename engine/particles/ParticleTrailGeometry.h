// The vertices of a particle system's trails: per-particle strips through each particle's
// recorded positions, or ribbons joining the particles by age. Every strip of c points is
// 2c + 2 vertices (a degenerate vertex at each end), built facing the camera by LineBuilder.
#pragma once
#include <cstddef>
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector3.h"

class ParticleSystemParticles;
class TrailModule;
struct ParticleSystemModules;

struct TrailGeometryInput
{
    const ParticleSystemParticles* particles = nullptr;
    const TrailModule* trail = nullptr;
    // The colour modules an inherited particle colour goes through; null: the stored colour.
    const ParticleSystemModules* modules = nullptr;
    bool meshMode = false;
    Matrix4x4f pointsToCamera;
    Matrix4x4f cameraToWorld;
    Matrix4x4f systemMatrix;
    Vector3f systemScale{1.0f, 1.0f, 1.0f};
    float sizeScale = 1.0f;
    // The trail's shadow bias in shadow-caster views, else 0.
    float shadowBias = 0.0f;
    // Trail points are in world space while the particles are simulated locally.
    bool worldPoints = false;
};

// The vertices to reserve for the system's trails.
size_t CountTrailVertices(const TrailModule& trail, const ParticleSystemParticles& particles);

// Writes at most vertexCount vertices (24 bytes each, 52 with lighting data) and zero-fills
// whatever no strip wrote; a strip that would not fit is left out. Returns the vertices written
// by strips.
size_t GenerateTrailGeometry(const TrailGeometryInput& input, void* output, size_t vertexCount);
