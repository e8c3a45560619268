// How many particles a system creates: a rate per second, a rate per unit of emitter travel, and
// up to eight bursts (cycles, intervals, probability). The counting operations carry fractional
// particles between calls in an EmissionState and draw from its own generator, so a seeded system
// emits the same counts every time it plays.
#pragma once
#include <cstdint>
#include "engine/core/math/Vector3.h"
#include "engine/core/random/RandomState.h"
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystemModule.h"

class ParticleSystemEmissionBurst : public IParticleSystemProperties
{
public:
    explicit ParticleSystemEmissionBurst(MemLabelId label = kMemParticles);
    // time 0, count 30, one cycle, interval 0.01, probability 1.
    void ResetToDefaults() override;
    // All fields zero and a constant count of 1, its curves released.
    void MakeConstructedState();
    // time ≥ 0, cycleCount ≥ 0, repeatInterval ≥ 0.0001, probability in [0, 1].
    void ClampFields();

    static const char* GetTypeString() { return "ParticleSystemEmissionBurst"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float time;
    MinMaxCurve countCurve;
    int32_t cycleCount;
    float repeatInterval;
    float probability;
};

class ParticleSystemEmissionData : public IParticleSystemProperties
{
public:
    static constexpr int32_t kMaxBursts = 8;

    explicit ParticleSystemEmissionData(MemLabelId label = kMemParticles);
    // 10 per second, none over distance, no bursts.
    void ResetToDefaults() override;

    MinMaxCurve rateOverTime;
    MinMaxCurve rateOverDistance;
    int32_t m_BurstCount;
    ParticleSystemEmissionBurst bursts[kMaxBursts];
};

// What the counting carries from one computation to the next (part of the system's state).
struct EmissionState
{
    float interval = 0.0f;    // 1 / the last expected count (1 below 0.0001), to space the particles
    float accumulator = 0.0f; // fractional particles, in [0, 1)
    RandomState random{0, 1, 1812433254u, 1900727103u};

    void Reset(uint32_t seed)
    {
        interval = 0.0f;
        accumulator = 0.0f;
        SeedParticleRandom(random, seed);
    }
};

class EmissionModule : public ParticleSystemModule
{
public:
    explicit EmissionModule(MemLabelId label);
    void ResetToDefaults() override;
    // Burst times clamped to [0, lengthInSec], intervals raised to 0.01.
    void CheckConsistency(float lengthInSec);

    ParticleSystemEmissionData& GetData() { return m_Data; }
    const ParticleSystemEmissionData& GetData() const { return m_Data; }

    // Rate over time between loop times t0 and t1 plus the bursts in that window; the rate part
    // alone goes to rateCount.
    static int64_t ComputeRateAndBurstCount(EmissionState& state, uint64_t& rateCount, const ParticleSystemEmissionData& data, float t0, float t1,
                                            float lengthInSec);
    static uint64_t ComputeDistanceCount(EmissionState& state, const ParticleSystemEmissionData& data, const Vector3f& velocity, float t, float dt,
                                         float lengthInSec);
    // Sum of the counts of the bursts that fire in [from, to).
    static int32_t CountBursts(EmissionState& state, const ParticleSystemEmissionData& data, bool checkRepeats, float lengthInSec, float from,
                               float to);
    // Particles of one firing; a negative count emits nothing.
    static int32_t ComputeBurstCount(EmissionState& state, const ParticleSystemEmissionBurst& burst, float u);

    static const char* GetTypeString() { return "EmissionModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    template<class TransferFunction>
    void TransferBursts(TransferFunction& transfer);
    template<class TransferFunction>
    void ReadOldLayouts(TransferFunction& transfer);
    void ClampRates();
    void ClampBurstCount();

    ParticleSystemEmissionData m_Data;
};
