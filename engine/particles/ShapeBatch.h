// Four new particles' start positions and directions in a shape's own space, and the one routine
// that finishes such a batch (direction and position variation, the shape and emitter
// transforms, alignment, axes of rotation) and writes it into the particle storage.
#pragma once
#include <cstdint>
#include "engine/particles/ShapeModule.h"
#include "engine/particles/ShapeRandom.h"

class ParticleSystemParticles;

// position[axis][lane], direction[axis][lane]; lane j is particle batchIndex + j.
struct ShapeBatch
{
    Lanes position[3];
    Lanes direction[3];
};

struct ShapeBatchVariation
{
    float randomDirectionAmount = 0.0f;
    float sphericalDirectionAmount = 0.0f;
    float randomPositionAmount = 0.0f;
    bool alignToDirection = false;
    bool writeAxisOfRotation = false;
};

// Lanes at or past the particle count are computed but not written.
void StoreShapeBatch(const EmitterAxes& emitterMatrix, const ShapeMatrix& shapeMatrix, ParticleSystemParticles& particles, uint64_t batchIndex,
                     ShapeBatch& batch, SimdRandom& random, const ShapeBatchVariation& variation);

// v / |v|, or (0, 0, 1) when |v|² is 1e-30 or less.
void NormalizeWithFallback(float& x, float& y, float& z);
// atan2 by the shape code's polynomial.
float ShapeAtan2(float y, float x);
// A random unit vector per lane from two draws.
void RandomUnitVectors(SimdRandom& random, Lanes (&out)[3]);
