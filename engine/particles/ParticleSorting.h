// The draw order of one view's particles: keys by distance or remaining lifetime, sorted on their
// bit patterns, padded to whole blocks of four.
#pragma once
#include <cstdint>
#include "engine/core/math/Matrix4x4.h"

struct ParticleSortPair
{
    uint32_t index;
    float key;
};

struct ParticleSortInput
{
    uint32_t count = 0;
    const float* positionX = nullptr;
    const float* positionY = nullptr;
    const float* positionZ = nullptr;
    const float* agePercent = nullptr;
    const float* inverseStartLifetime = nullptr;
    // View matrix times simulation-to-world matrix.
    Matrix4x4f viewFromSimulation;
    float nearDistance = 0.0f;
    bool orthographic = false;
};

// Pairs for count particles, rounded up to four; out must hold that many. Sort modes other than
// 1 to 3 only pad what is there.
void SortParticles(const ParticleSortInput& input, uint16_t sortMode, ParticleSortPair* out);
// The camera position in simulation space from the view-from-simulation matrix; the origin when
// the matrix has no usable 3x3 part.
Vector3f CameraPositionInSimulation(const Matrix4x4f& viewFromSimulation);
// The sort procedure alone: descending or ascending by the keys' bit patterns.
void SortParticlePairs(ParticleSortPair* pairs, uint32_t count, bool descending);
