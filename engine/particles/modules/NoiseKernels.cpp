#include "engine/particles/modules/NoiseKernels.h"

#include <algorithm>
#include <cmath>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/TempAllocScope.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/modules/NoiseModule.h"

namespace
{
// Ken Perlin's permutation of improved noise, twice, so an index up to 511 needs no wrap.
constexpr int32_t kNoisePermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142, 8,   99,  37,  240,
    21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,
    237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111,
    229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,
    209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217,
    226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,
    223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,
    108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241,
    81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,
    150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180,
};

inline int32_t Permutation(int32_t i) { return kNoisePermutation[i & 255]; }

constexpr float kNoiseGradients1D[2] = {1.0f, -1.0f};
constexpr float kS = 0.70710677f;
constexpr float kNoiseGradients2D[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {kS, kS}, {-kS, kS}, {kS, -kS}, {-kS, -kS}};
constexpr float kNoiseGradients3D[16][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
                                       {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {-1, 1, 0}, {0, -1, 1}, {0, -1, -1}};

// The particle-curve salts of the noise module.
constexpr uint32_t kStrengthSalt = 1054653076u;
constexpr uint32_t kPositionAmountSalt = 3078415258u;
constexpr uint32_t kRotationAmountSalt = 2838228427u;

inline float Fade(float t) { return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f); }
inline float FadeDerivative(float t) { return 30.0f * t * t * (t * t - 2.0f * t + 1.0f); }

// The lattice cell (masked to 0..255) and the fraction within it.
inline void Lattice(float v, int32_t& cell, float& fraction)
{
    const float floor = std::floor(v);
    fraction = v - floor;
    cell = int32_t(floor) & 255;
}

void NoiseGradient1D(float x, float f, float& a, float& b)
{
    int32_t X;
    float t;
    Lattice(x * f, X, t);
    const float ga = kNoiseGradients1D[Permutation(X) & 1];
    const float gb = kNoiseGradients1D[Permutation(X + 1) & 1];
    const float qa = ga * t, qb = gb * (t - 1.0f);
    a = 2.0f * f * (ga + FadeDerivative(t) * (qb - qa) + Fade(t) * (gb - ga));
    b = 0.0f;
}

void NoiseGradient2D(float x, float y, float f, float& a, float& b)
{
    int32_t X, Y;
    float tx, ty;
    Lattice(x * f, X, tx);
    Lattice(y * f, Y, ty);
    const auto g = [](int32_t cx, int32_t cy) { return kNoiseGradients2D[Permutation(Permutation(cx) + (cy & 255)) & 7]; };
    const float* g00 = g(X, Y);
    const float* g10 = g(X + 1, Y);
    const float* g01 = g(X, Y + 1);
    const float* g11 = g(X + 1, Y + 1);
    const float p00 = g00[0] * tx + g00[1] * ty, p10 = g10[0] * (tx - 1.0f) + g10[1] * ty;
    const float p01 = g01[0] * tx + g01[1] * (ty - 1.0f), p11 = g11[0] * (tx - 1.0f) + g11[1] * (ty - 1.0f);
    const float u = Fade(tx), v = Fade(ty), m = p00 - p10 - p01 + p11;
    const float dx = g00[0] + u * (g10[0] - g00[0]) + v * (g01[0] - g00[0]) + u * v * (g00[0] - g10[0] - g01[0] + g11[0]) +
                     FadeDerivative(tx) * (p10 - p00 + v * m);
    const float dy = g00[1] + u * (g10[1] - g00[1]) + v * (g01[1] - g00[1]) + u * v * (g00[1] - g10[1] - g01[1] + g11[1]) +
                     FadeDerivative(ty) * (p01 - p00 + u * m);
    a = 1.4142135f * f * dx;
    b = 1.4142135f * f * dy;
}

void NoiseGradient3D(float x, float y, float z, float f, float& a, float& b)
{
    int32_t X, Y, Z;
    float tx, ty, tz;
    Lattice(x * f, X, tx);
    Lattice(y * f, Y, ty);
    Lattice(z * f, Z, tz);
    float p[2][2][2];
    const float* g[2][2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int l = 0; l < 2; ++l)
            {
                g[i][j][l] = kNoiseGradients3D[Permutation(Permutation(Permutation(X + i) + ((Y + j) & 255)) + ((Z + l) & 255)) & 15];
                p[i][j][l] = g[i][j][l][0] * (tx - float(i)) + g[i][j][l][1] * (ty - float(j)) + g[i][j][l][2] * (tz - float(l));
            }
    const float u = Fade(tx), v = Fade(ty), w = Fade(tz);
    const float m1 = p[1][0][0] - p[0][0][0], m2 = p[0][1][0] - p[0][0][0];
    const float m4 = p[0][0][0] - p[1][0][0] - p[0][1][0] + p[1][1][0];
    const float m5 = p[0][0][0] - p[0][1][0] - p[0][0][1] + p[0][1][1];
    const float m6 = p[0][0][0] - p[1][0][0] - p[0][0][1] + p[1][0][1];
    const float m7 = -p[0][0][0] + p[1][0][0] + p[0][1][0] - p[1][1][0] + p[0][0][1] - p[1][0][1] - p[0][1][1] + p[1][1][1];
    float bx = 0.0f, by = 0.0f;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int l = 0; l < 2; ++l)
            {
                const float weight = (i ? u : 1.0f - u) * (j ? v : 1.0f - v) * (l ? w : 1.0f - w);
                bx += weight * g[i][j][l][0];
                by += weight * g[i][j][l][1];
            }
    a = f * (bx + FadeDerivative(tx) * (m1 + v * m4 + w * (m6 + v * m7)));
    b = f * (by + FadeDerivative(ty) * (m2 + u * m4 + w * (m5 + u * m7)));
}

struct NoiseJobData
{
    const NoiseModule* module;
    ParticleSystemParticles* particles;
    size_t fromIndex, toIndex;
    float noiseOffset[3];
    float dt;
    int dimensions;
};

// One job's particles; each job evaluates with its own curve caches (MinMaxCurve::Evaluate).
// One octave at the four lanes' points; the dimension count is the kernel's, fixed at compile time.
template<int Dimensions>
NoiseDerivatives NoiseGradient(const float (&point)[3][4], float frequency)
{
    NoiseDerivatives out;
    for (int k = 0; k < 4; ++k)
    {
        if constexpr (Dimensions == 1)
            NoiseGradient1D(point[0][k], frequency, out.a[k], out.b[k]);
        else if constexpr (Dimensions == 2)
            NoiseGradient2D(point[0][k], point[1][k], frequency, out.a[k], out.b[k]);
        else
            NoiseGradient3D(point[0][k], point[1][k], point[2][k], frequency, out.a[k], out.b[k]);
    }
    return out;
}

template<int Dimensions>
NoiseDerivatives FractalNoiseGradient(const float (&point)[3][4], float frequency, int32_t octaves, float octaveScale,
                                      float octaveMultiplier)
{
    NoiseDerivatives sum = NoiseGradient<Dimensions>(point, frequency);
    float f = frequency, weight = 1.0f, total = 1.0f;
    for (int32_t octave = 1; octave < octaves; ++octave)
    {
        f *= octaveScale;
        weight *= octaveMultiplier;
        total += weight;
        const NoiseDerivatives layer = NoiseGradient<Dimensions>(point, f);
        for (int k = 0; k < 4; ++k)
        {
            sum.a[k] += weight * layer.a[k];
            sum.b[k] += weight * layer.b[k];
        }
    }
    for (int k = 0; k < 4; ++k)
    {
        sum.a[k] /= total;
        sum.b[k] /= total;
    }
    return sum;
}

template<int Dimensions, bool Fractal, bool Separate>
void NoiseKernel(void* userData)
{
    const NoiseJobData& job = *static_cast<const NoiseJobData*>(userData);
    const NoiseModule& m = *job.module;
    ParticleSystemParticles& particles = *job.particles;
    const float fq = std::max(m.frequency, 1e-6f);
    const float inv = 1.0f / fq;
    const float damp = m.damping ? inv : 1.0f;
    const float offset[3] = {job.noiseOffset[0] * 100.0f, job.noiseOffset[1] * 100.0f, job.noiseOffset[2] * 100.0f};
    const float kr = job.dt * 0.008726646f;
    const bool rotates = m.rotationAmount.GetScalar() != 0.0f;
    const MinMaxCurve* strengths[3] = {&m.strength, Separate ? &m.strengthY : &m.strength, Separate ? &m.strengthZ : &m.strength};
    const MinMaxCurve* remaps[3] = {&m.remap, Separate ? &m.remapY : &m.remap, Separate ? &m.remapZ : &m.remap};
    for (size_t base = job.fromIndex; base < job.toIndex; base += 4)
    {
        const size_t lanes = std::min<size_t>(4, job.toIndex - base);
        float points[3][3][4] = {}; // sample point A, B, C; coordinate c1..c3; lane
        float age[4] = {};
        for (size_t k = 0; k < lanes; ++k)
        {
            const size_t i = base + k;
            age[k] = particles.agePercent[i] * 0.01f;
            const float x = particles.position[0][i] + offset[0], y = particles.position[1][i] + offset[1], z = particles.position[2][i] + offset[2];
            const float a[3] = {z, y, x}, b[3] = {x + 100.0f, z, y}, c[3] = {y, x + 100.0f, z};
            for (int coordinate = 0; coordinate < 3; ++coordinate)
            {
                points[0][coordinate][k] = a[coordinate];
                points[1][coordinate][k] = b[coordinate];
                points[2][coordinate][k] = c[coordinate];
            }
            // The scroll moves the last coordinate the noise reads.
            for (int point = 0; point < 3; ++point)
                points[point][Dimensions - 1][k] += m.scrollOffset;
        }
        NoiseDerivatives d[3];
        for (int point = 0; point < 3; ++point)
            d[point] = Fractal ? FractalNoiseGradient<Dimensions>(points[point], fq, m.octaves, m.octaveScale, m.octaveMultiplier)
                               : NoiseGradient<Dimensions>(points[point], fq);
        for (size_t k = 0; k < lanes; ++k)
        {
            const size_t i = base + k;
            const uint32_t seed = particles.randomSeed[i];
            float n[3] = {d[2].a[k] - d[1].b[k], d[0].a[k] - d[2].b[k], d[1].a[k] - d[0].b[k]};
            float r[3];
            ParticleRandomSequence(seed, kStrengthSalt, r, Separate ? 3 : 1);
            for (int c = 0; c < 3; ++c)
            {
                if (m.remapEnabled)
                {
                    const float t = std::clamp(n[c] * (0.5f * inv) * 0.5f + 0.5f, 0.0f, 1.0f);
                    n[c] = remaps[c]->Evaluate(t, 1.0f) * (2.0f * fq);
                }
                n[c] *= damp * strengths[c]->Evaluate(age[k], r[Separate ? c : 0]);
            }
            const float position = m.positionAmount.Evaluate(age[k], ParticleRandom01(seed, kPositionAmountSalt));
            for (int c = 0; c < 3; ++c)
                particles.animatedVelocity[c][i] += position * n[c];
            if (rotates)
            {
                const float rotation = m.rotationAmount.Evaluate(age[k], ParticleRandom01(seed, kRotationAmountSalt)) * kr;
                if (particles.uses3DRotation)
                    for (int c = 0; c < 3; ++c)
                        particles.rotation[c][i] += rotation * n[c];
                else
                    particles.rotation[2][i] += rotation * n[2];
            }
            for (int c = 0; c < 3; ++c)
            {
                if (particles.usesNoiseA)
                    particles.noiseA[c][i] += n[c] * job.dt;
                if (particles.usesNoiseB)
                    particles.noiseB[c][i] = n[c];
            }
        }
    }
}

template<int Dimensions>
JobFunction KernelFor(bool fractal, bool separate)
{
    if (fractal)
        return separate ? &NoiseKernel<Dimensions, true, true> : &NoiseKernel<Dimensions, true, false>;
    return separate ? &NoiseKernel<Dimensions, false, true> : &NoiseKernel<Dimensions, false, false>;
}
} // namespace

NoiseJobSplit SplitNoiseJobs(size_t n)
{
    if (n == 0)
        return {0, 0};
    const size_t jobs = (n + 499) / 500;
    const size_t per = (n + jobs - 1) / jobs;
    return {jobs, (per + 3) / 4 * 4};
}

void ScheduleNoiseJobs(const NoiseModule& module, int dimensions, ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, const float (&noiseOffset)[3],
                float dt)
{
    const NoiseJobSplit split = SplitNoiseJobs(toIndex > fromIndex ? toIndex - fromIndex : 0);
    if (split.count == 0)
        return;
    const bool fractal = module.octaves >= 2;
    const JobFunction kernel = dimensions == 1   ? KernelFor<1>(fractal, module.separateAxes)
                               : dimensions == 2 ? KernelFor<2>(fractal, module.separateAxes)
                                                 : KernelFor<3>(fractal, module.separateAxes);
    // Small job lists (every one-particle call of the newborn step) stay on the stack.
    TempAllocScope jobBlock(split.count * sizeof(NoiseJobData), alignof(NoiseJobData));
    NoiseJobData* jobs = jobBlock.Get<NoiseJobData>();
    for (size_t k = 0; k < split.count; ++k)
        jobs[k] = NoiseJobData{&module, &particles, std::min(fromIndex + k * split.step, toIndex), std::min(fromIndex + (k + 1) * split.step, toIndex),
                           {noiseOffset[0], noiseOffset[1], noiseOffset[2]}, dt, dimensions};
    if (split.count == 1)
    {
        kernel(&jobs[0]);
        return;
    }
    TempAllocScope tableBlock(split.count * sizeof(JobFunctionAndData), alignof(JobFunctionAndData));
    JobFunctionAndData* table = tableBlock.Get<JobFunctionAndData>();
    for (size_t k = 0; k < split.count; ++k)
        table[k] = JobFunctionAndData{kernel, &jobs[k]};
    JobFence fence;
    ScheduleMultipleJobs(fence, table, int(split.count));
    SyncFence(fence);
}
