// The shape module's four-lane random numbers and the polynomial sine and cosine the shape code
// uses everywhere, so that a seed gives the same shapes on every machine.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include "engine/core/random/RandomState.h"

typedef float Lanes[4];

// The low 23 bits of a random word times the float whose bits are 0x34000001: [0, 1], exactly 1
// when all are set.
inline float toUnit(uint32_t v)
{
    return float(v & 0x7FFFFFu) * 1.1920930e-7f;
}

// Four xorshift128 generators side by side; lane j of the four words is generator j.
struct SimdRandom
{
    uint32_t x[4] = {0, 0, 0, 0};
    uint32_t y[4] = {1, 1, 1, 1};
    uint32_t z[4] = {1812433254u, 1812433254u, 1812433254u, 1812433254u};
    uint32_t w[4] = {1900727103u, 1900727103u, 1900727103u, 1900727103u};

    // Lane j takes the state of a scalar generator seeded with seed + 367·j.
    void Seed(uint32_t seed);

    // One step of every lane; out receives the four new w words.
    void Next(uint32_t (&out)[4])
    {
        for (int j = 0; j < 4; ++j)
        {
            const uint32_t t = x[j] ^ (x[j] << 11);
            x[j] = y[j];
            y[j] = z[j];
            z[j] = w[j];
            w[j] = w[j] ^ (w[j] >> 19) ^ t ^ (t >> 8);
            out[j] = w[j];
        }
    }
    // Each new w through toUnit.
    void NextFloat(Lanes& out)
    {
        uint32_t words[4];
        Next(words);
        for (int j = 0; j < 4; ++j)
            out[j] = toUnit(words[j]);
    }
};

inline void SimdRandom::Seed(uint32_t seed)
{
    RandomLanes lanes;
    InitRandomLanes(lanes, int32_t(seed));
    std::memcpy(x, lanes.x, sizeof(x));
    std::memcpy(y, lanes.y, sizeof(y));
    std::memcpy(z, lanes.z, sizeof(z));
    std::memcpy(w, lanes.w, sizeof(w));
}

// cos(2π·t) by the shape code's polynomial (t in turns).
inline float PolyCosTurns(float t)
{
    const float u = 0.25f - std::fabs(t - std::nearbyint(t));
    const float u2 = u * u;
    const float u4 = u2 * u2;
    return u * (6.283185f - 41.34166f * u2 + u4 * (81.60182f - 76.56862f * u2) + 39.657032f * (u4 * u4));
}

// Sine and cosine of 2π·t.
inline void PolySinCos(float t, float& sine, float& cosine)
{
    cosine = PolyCosTurns(t);
    sine = PolyCosTurns(t - 0.25f);
}

inline constexpr float kShapeDegreesToRadians = 0.017453292f;
inline constexpr float kShapeRadiansToTurns = 0.15915494f;
inline constexpr float kShapeTwoPi = 6.2831855f;
