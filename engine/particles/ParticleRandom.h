// The random numbers of particle systems: the per-particle number that stays the same for a
// particle's whole life, and the system's xorshift128 generators.
#pragma once
#include <cstdint>
#include "engine/core/random/RandomState.h"
#include "engine/particles/ShapeRandom.h"

// A per-particle random number in [0, 1] from the particle's seed and a per-property offset; the
// float rounding can give exactly 1, so results that become indices are clamped by the caller.
inline float ParticleRandom01(uint32_t seed, uint32_t offset)
{
    uint32_t x = seed + offset;
    uint32_t w = x * 1790253981u + 1900727103u;
    uint32_t s = x ^ (x << 11);
    uint32_t r = w ^ (w >> 19) ^ s ^ (s >> 8);
    return toUnit(r);
}

// x = s, then each word 1812433253 times the one before plus 1.
inline void SeedParticleRandom(RandomState& state, uint32_t seed)
{
    state.x = seed;
    state.y = state.x * 1812433253u + 1u;
    state.z = state.y * 1812433253u + 1u;
    state.w = state.z * 1812433253u + 1u;
}

// One generator step as a float.
inline float RandomFloat01(RandomState& state)
{
    return toUnit(state.Next());
}

// The first count values in [0, 1] of a particle's stream for one property: a generator seeded
// with seed + salt, one step a value (the first equals ParticleRandom01(seed, salt)).
inline void ParticleRandomSequence(uint32_t seed, uint32_t salt, float* values, int count)
{
    RandomState state;
    SeedParticleRandom(state, seed + salt);
    for (int k = 0; k < count; ++k)
        values[k] = RandomFloat01(state);
}

// min + (output mod (max − min)) for min < max, min − (output mod (min − max)) for min > max (one
// step each); min without a step when they are equal.
inline int32_t RandomIntInRange(RandomState& state, int32_t min, int32_t max)
{
    if (min == max)
        return min;
    const uint32_t output = state.Next();
    if (min < max)
        return int32_t(uint32_t(min) + output % (uint32_t(max) - uint32_t(min)));
    return int32_t(uint32_t(min) - output % (uint32_t(min) - uint32_t(max)));
}
