// How the script calls on particle arrays and main-module curves turn their arguments into what
// the system does: counts bounded by the managed array and the live particles, curves clamped to
// the ranges the settings allow.
#pragma once
#include <cstdint>

class MinMaxCurve;
class ParticleSystem;

// SetParticles: a negative size means the whole array, others are bounded by its length.
int64_t ResolveSetParticlesCount(int64_t size, int64_t arrayLength);
// GetParticles: a negative size means the whole array; never past the live particles nor the
// array; a negative offset copies nothing.
int64_t ResolveGetParticlesCount(int64_t size, int64_t arrayLength, int64_t offset, int64_t liveCount);

// The main module's curve setters from scripts: lifetimes of at least 0.0001, speeds within
// +-100000; the system's jobs are waited for first.
void SetStartLifetimeFromScript(ParticleSystem& system, const MinMaxCurve& curve);
void SetStartSpeedFromScript(ParticleSystem& system, const MinMaxCurve& curve);
