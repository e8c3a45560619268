// The work of a frame that does not advance particles one sub-step at a time: procedural
// emission evaluated in closed form at the end of the steps, the bounding box, measured from the
// particles or, for a procedural system, from its settings alone, and the colours the renderer
// draws.
#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/core/math/FloatMath.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemManager.h"

namespace
{
// Ring buffer mode 1: particles never die of age.
constexpr float kRingBufferAgeCap = 99.99999f;

// Grows [lo, hi] on each axis by the displacement range [dLo, dHi].
void Extend(Vector3f& lo, Vector3f& hi, const Vector3f& dLo, const Vector3f& dHi)
{
    for (int c = 0; c < 3; ++c)
    {
        lo[c] += std::min(dLo[c], 0.0f);
        hi[c] += std::max(dHi[c], 0.0f);
    }
}
} // namespace

void ParticleSystem::AddPendingEmission(uint64_t count, float loopTime, float stepLength)
{
    ParticleSystemState& state = *m_State;
    if (m_ReadOnlyState->ringBufferMode == 0)
    {
        uint64_t pending = m_Particles->GetParticleCount();
        for (const ParticlePendingEmission& batch : state.pendingEmissions)
            pending += batch.count;
        const uint64_t limit = uint64_t(std::max(m_Modules->initial.maxNumParticles, 0));
        count = pending >= limit ? 0 : std::min(count, limit - pending);
    }
    else
        count = std::min<uint64_t>(count, uint64_t(kMaxReservedParticles));
    if (count == 0)
        return;
    const float length = m_ReadOnlyState->lengthInSec;
    ParticlePendingEmission batch;
    batch.stepLength = stepLength;
    batch.interval = state.emission.interval;
    batch.accumulator = state.emission.accumulator;
    batch.startLoopTime = (loopTime - stepLength) / length;
    batch.endLoopTime = loopTime / length;
    batch.count = uint32_t(count);
    state.pendingEmissions.push_back(batch);
}

void ParticleSystem::ProceduralUpdate()
{
    ParticleSystemState& state = *m_State;
    if (state.pendingEmissions.empty())
        return;
    ParticleSystemParticles& particles = *m_Particles;
    size_t total = 0;
    for (const ParticlePendingEmission& batch : state.pendingEmissions)
        total += batch.count;
    const size_t first = particles.GetParticleCount();
    particles.Reserve((first + total + 31) / 32 * 32);
    particles.Resize(first + total);

    InitialModule& initial = m_Modules->initial;
    const Vector3f gravity = GetGravity() * initial.gravityModifier.GetScalar();
    const float cap = m_ReadOnlyState->ringBufferMode == 1 ? kRingBufferAgeCap : kParticleDeadAgePercent;
    // Procedural systems simulate in local space: the shape places particles in its own axes.
    EmitterAxes axes;
    for (int c = 0; c < 3; ++c)
        axes.axis[c] = Vector3f(c == 0 ? 1.0f : 0.0f, c == 1 ? 1.0f : 0.0f, c == 2 ? 1.0f : 0.0f);
    dynamic_array<uint32_t> indices(total, 0u, kMemTempAlloc);
    size_t batchFirst = first;
    for (const ParticlePendingEmission& batch : state.pendingEmissions)
    {
        ParticleEmissionSpan span;
        span.start = batch.startLoopTime;
        span.end = batch.endLoopTime;
        span.interval = batch.interval;
        span.accumulator = batch.accumulator;
        const size_t appended = initial.StartBatch(particles, batchFirst, batch.count, span, batch.age, batch.stepLength,
                                                   indices.data() + (batchFirst - first));
        for (size_t k = 0; k < appended; ++k)
            for (int c = 0; c < 3; ++c)
            {
                particles.position[c][batchFirst + k] = 0.0f;
                particles.velocity[c][batchFirst + k] = c == 2 ? 1.0f : 0.0f;
            }
        if (m_Modules->shape.enabled && appended > 0)
        {
            ShapeEmitTiming timing;
            timing.step = batch.interval;
            timing.offset = batch.accumulator;
            m_Modules->shape.ApplyShape(particles, state.emitterScale, timing, axes, batchFirst, true, appended);
        }
        for (size_t k = 0; k < appended; ++k)
        {
            const size_t i = batchFirst + k;
            const uint32_t index = indices[batchFirst - first + k];
            const float age = batch.age + batch.stepLength * span.Share(index);
            const float birth = span.BirthTime(index);
            const float speed = initial.startSpeed.Evaluate(initial.GetCurveTime(birth), ParticleRandom01(particles.randomSeed[i], kStartSpeedRandomOffset));
            for (int c = 0; c < 3; ++c)
            {
                const float direction = particles.velocity[c][i];
                particles.velocity[c][i] = direction * speed + gravity[c] * age;
                particles.position[c][i] += direction * speed * age + 0.5f * gravity[c] * age * age;
            }
            // A particle the shape's texture clipped stays dead.
            if (!(particles.agePercent[i] > 100.0f))
                particles.agePercent[i] = std::min(particles.agePercent[i], cap);
        }
        batchFirst += appended;
    }
    // Groups that were all dead took no slots.
    total = batchFirst - first;
    particles.Resize(batchFirst);
    if (m_Modules->lights.enabled)
        m_Modules->lights.SelectParticles(particles, first, total);
    state.pendingEmissions.clear();
    if (m_Modules->velocity.enabled)
        m_Modules->velocity.UpdateProcedural(*m_ReadOnlyState, state, particles, first, particles.GetParticleCount());
    if (m_Modules->force.enabled)
        m_Modules->force.IntegrateProcedural(*m_ReadOnlyState, state, particles, first, particles.GetParticleCount());
    if (m_Modules->rotation.enabled)
        m_Modules->rotation.ApplyProcedural(particles, first, particles.GetParticleCount(), m_Modules->initial.randomizeRotationDirection);
    for (size_t j = first; j < particles.GetParticleCount();)
    {
        if (particles.agePercent[j] > 100.0f)
            KillParticle(j);
        else
            ++j;
    }
    ApplyRingBuffer();
}

void ParticleSystem::UpdateBounds()
{
    ParticleSystemState& state = *m_State;
    ParticleSystemParticles& particles = *m_Particles;
    // Kernels run the last group of four whole, past the count.
    particles.PadToGroupsOfFour();
    const size_t count = particles.GetParticleCount();
    const InitialModule& initial = m_Modules->initial;
    float largestSize = std::max(MinMaxCurveValueRange(initial.startSize).second, 0.0f) *
                        std::max({std::fabs(state.localScale.x), std::fabs(state.localScale.y), std::fabs(state.localScale.z)});
    largestSize = std::max(largestSize, state.scriptSizeBound);
    Vector3f lo, hi;
    if (state.procedural && !state.nonProceduralEvent)
    {
        // Everything a particle can reach within the longest lifetime, from the settings alone.
        const float T = initial.GetLargestStartLifetime();
        const std::pair<float, float> speed = MinMaxCurveValueRange(initial.startSpeed);
        lo = Vector3f(0.0f, 0.0f, std::min(speed.first * T, 0.0f));
        hi = Vector3f(0.0f, 0.0f, std::max(speed.second * T, 0.0f));
        if (m_Modules->shape.enabled)
        {
            ShapeBounds box{lo, hi};
            float distances[2] = {speed.first * T, speed.second * T};
            m_Modules->shape.ComputeBounds(box, state.emitterScale, distances);
            lo = box.min;
            hi = box.max;
        }
        const Vector3f fall = GetGravity() * (initial.gravityModifier.GetScalar() * 0.5f * T * T);
        Extend(lo, hi, fall, fall);
        if (m_Modules->velocity.enabled)
        {
            Vector3f moveLo, moveHi;
            m_Modules->velocity.CalculateProceduralBounds(moveLo, moveHi, state.inverseMatrix, T);
            Extend(lo, hi, moveLo, moveHi);
        }
        const ForceModule& force = m_Modules->force;
        if (force.enabled)
        {
            Vector3f pushLo, pushHi;
            force.GetDisplacementBounds(pushLo, pushHi, state.inverseMatrix, T);
            Extend(lo, hi, pushLo, pushHi);
        }
    }
    else if (count > 0)
    {
        const float inf = std::numeric_limits<float>::infinity();
        lo = Vector3f(inf, inf, inf);
        hi = Vector3f(-inf, -inf, -inf);
        for (size_t i = 0; i < count; ++i)
        {
            largestSize = std::max(largestSize, particles.size[0][i]);
            for (int c = 0; c < 3; ++c)
            {
                lo[c] = std::min(lo[c], particles.position[c][i]);
                hi[c] = std::max(hi[c], particles.position[c][i]);
            }
        }
        // Stretched particles reach back along their velocity, by the speed and by their size.
        if (state.rendererMode == kParticleRendererStretched)
            for (size_t i = 0; i < count; ++i)
            {
                Vector3f v;
                for (int c = 0; c < 3; ++c)
                    v[c] = particles.velocity[c][i] + particles.animatedVelocity[c][i];
                const float speed = Magnitude(v);
                const float back = std::fabs(state.stretchVelocityScale) + (speed > 1e-5f ? std::fabs(state.stretchLengthScale) * largestSize / speed : 0.0f);
                const Vector3f p(particles.position[0][i], particles.position[1][i], particles.position[2][i]);
                lo = Min(lo, p - v * back);
                hi = Max(hi, p - v * back);
            }
        // Trails reach back over their recorded points.
        const TrailModule& trail = m_Modules->trail;
        if (trail.RecordsPositions() && particles.usesTrailHistory)
        {
            const TrailHistory& history = particles.trailHistory;
            const bool toLocal = trail.worldSpace && m_ReadOnlyState->moveWithTransform != kSimulationSpaceWorld;
            for (size_t i = 0; i < std::min(count, history.GetTrackedParticles()); ++i)
                for (int64_t k = 0; k < history.GetPointCount(i); ++k)
                {
                    const Vector3f& point = history.GetPoint(i, k).position;
                    const Vector3f p = toLocal ? state.inverseMatrix.MultiplyPoint3(point) : point;
                    lo = Min(lo, p);
                    hi = Max(hi, p);
                }
        }
    }
    else
    {
        lo = hi = m_ReadOnlyState->moveWithTransform == kSimulationSpaceWorld ? state.emitterMatrix.GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
        largestSize = std::max(largestSize, 0.00002f);
    }
    // A whole size: a turned billboard reaches past half of it.
    const float pad = largestSize;
    state.boundsMin = lo - Vector3f(pad, pad, pad);
    state.boundsMax = hi + Vector3f(pad, pad, pad);
}

void ParticleSystem::GetWorldBounds(Vector3f& center, Vector3f& extent) const
{
    const ParticleSystemState& state = *m_State;
    center = (state.boundsMin + state.boundsMax) * 0.5f;
    extent = (state.boundsMax - state.boundsMin) * 0.5f;
    if (m_ReadOnlyState->moveWithTransform == kSimulationSpaceWorld)
        return;
    // The box in the emitter's frame, taken to world space.
    const Matrix4x4f& m = state.emitterMatrix;
    const Vector3f worldCenter = m.MultiplyPoint3(center);
    Vector3f worldExtent;
    for (int row = 0; row < 3; ++row)
        worldExtent[row] = std::fabs(m.Get(row, 0)) * extent.x + std::fabs(m.Get(row, 1)) * extent.y + std::fabs(m.Get(row, 2)) * extent.z;
    center = worldCenter;
    extent = worldExtent;
}

namespace
{
// sRGB byte to linear byte, rounded to the nearest.
struct LinearTable
{
    LinearTable()
    {
        for (int i = 0; i < 256; ++i)
        {
            const float c = float(i) / 255.0f;
            const float linear = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
            bytes[i] = uint8_t(std::lround(linear * 255.0f));
        }
    }
    uint8_t bytes[256];
};
} // namespace

void ParticleSystem::EvaluateRenderColors(ColorRGBA32* colors, bool linear, float* sheetFrames) const
{
    EvaluateRenderColors(*m_Particles, *m_Modules, colors, linear, sheetFrames);
}

void ParticleSystem::EvaluateRenderColors(const ParticleSystemParticles& particles, const ParticleSystemModules& modules, ColorRGBA32* colors,
                                          bool linear, float* sheetFrames)
{
    const size_t count = particles.GetParticleCount();
    std::copy(particles.color.begin(), particles.color.begin() + count, colors);
    const ColorModule& color = modules.color;
    if (color.enabled)
        color.Apply(particles, colors);
    if (modules.colorBySpeed.enabled)
        modules.colorBySpeed.Update(particles, colors);
    if (linear)
    {
        static const LinearTable table;
        for (size_t i = 0; i < count; ++i)
            colors[i] = ColorRGBA32(table.bytes[colors[i].r], table.bytes[colors[i].g], table.bytes[colors[i].b], colors[i].a);
    }
    if (sheetFrames != nullptr && modules.uv.enabled)
        modules.uv.Update(particles, sheetFrames);
}
