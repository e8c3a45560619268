#include "engine/particles/ParticleScriptArrays.h"
#include <algorithm>
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystem.h"

int64_t ResolveSetParticlesCount(int64_t size, int64_t arrayLength)
{
    const int64_t length = std::max<int64_t>(arrayLength, 0);
    return size < 0 ? length : std::min(size, length);
}

int64_t ResolveGetParticlesCount(int64_t size, int64_t arrayLength, int64_t offset, int64_t liveCount)
{
    if (offset < 0)
        return 0;
    const int64_t length = std::max<int64_t>(arrayLength, 0);
    int64_t n = size < 0 ? length : size;
    // Compared without the sum, which a huge offset would overflow.
    if (n > liveCount - offset)
        n = std::max<int64_t>(liveCount - offset, 0);
    return std::min(n, length);
}

void SetStartLifetimeFromScript(ParticleSystem& system, const MinMaxCurve& curve)
{
    system.SyncJobs(false);
    MinMaxCurve& lifetime = system.GetModules().initial.startLifetime;
    lifetime = curve;
    ClampMinMaxCurveScalars(lifetime, 0.0001f, 3.402823466e+38f);
    lifetime.UpdateOptimizedCurves();
}

void SetStartSpeedFromScript(ParticleSystem& system, const MinMaxCurve& curve)
{
    system.SyncJobs(false);
    MinMaxCurve& speed = system.GetModules().initial.startSpeed;
    speed = curve;
    ClampScalarsSymmetric(speed);
    speed.UpdateOptimizedCurves();
}
