// Colour kernels over a system's particles, four at a time, in 8-bit arithmetic.
#pragma once
#include <cstdint>
#include "engine/particles/MinMaxGradient.h"
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/ParticleSystemParticles.h"

// The per-particle random offset of the colour module.
inline constexpr uint32_t kColorRandomOffset = 1494990940u;

// The merged-key gradient at t: blend form interpolates the surrounding pair, fixed form takes
// the first key after t.
ColorRGBA32 EvaluateMergedBlend(const MergedKeyGradient& gradient, float t);
ColorRGBA32 EvaluateMergedFixed(const MergedKeyGradient& gradient, float t);

// Each particle's colour times the setting at its normalised age (agePercent · 0.01), rounded
// per channel as (x·y + 128 + ((x·y + 128) >> 8)) >> 8. merged must be built for the setting.
void MultiplyColorsByGradient(ParticleSystemParticles& particles, size_t count, const MinMaxGradient& setting, const MinMaxMergedGradients& merged);
// The same into colors (one per particle), which the renderer's colour pass fills.
void MultiplyColorsByGradient(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t count, const MinMaxGradient& setting,
                              const MinMaxMergedGradients& merged);
// The same at each particle's speed |velocity + animatedVelocity| mapped by speedMap onto 0..1,
// with the random numbers at randomOffset (colour by speed).
void MultiplyColorsBySpeed(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t count, const MinMaxGradient& setting,
                           const MinMaxMergedGradients& merged, ScaleOffset speedMap, uint32_t randomOffset);
