// The sampling half of the noise module: gradient noise with analytic derivatives (one to three
// dimensions, optionally summed over octaves), turned into curl noise and applied to a range of
// particles in jobs of at most 500 particles.
#pragma once
#include <cstddef>
#include <cstdint>

class NoiseModule;
class ParticleSystemParticles;

// The jobs a range of n particles is cut into: count jobs of step particles (a multiple of 4),
// the last one shorter.
struct NoiseJobSplit
{
    size_t count;
    size_t step;
};
NoiseJobSplit SplitNoiseJobs(size_t n);

// The noise at four points (three coordinate lanes each) at frequency f: its derivatives along
// the first and second coordinate, chain-rule factor applied. Fractal noise sums layers (scale × f,
// weight × multiplier each), divided by the total weight.
struct NoiseDerivatives
{
    float a[4];
    float b[4];
};

// Applies the module's noise to particles [fromIndex, toIndex) for a step of dt: velocity, rotation and the
// noise arrays; noiseOffset is the system's three random numbers. dimensions 1..3.
void ScheduleNoiseJobs(const NoiseModule& module, int dimensions, ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, const float (&noiseOffset)[3],
                float dt);
