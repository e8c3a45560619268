// The force modules' kernels: 100,000 particles through the orbital velocity kernels with every
// curve in one form (constant, polynomial: two curves with their fast forms, general: keys
// evaluated directly), and noise on 16,000 particles with 1, 2 and all workers; the size,
// custom-data and texture-sheet kernels in the same three forms.
#include <benchmark/benchmark.h>
#include <thread>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/modules/CustomDataModule.h"
#include "engine/particles/modules/NoiseKernels.h"
#include "engine/particles/modules/NoiseModule.h"
#include "engine/particles/modules/SizeModule.h"
#include "engine/particles/modules/UVModule.h"
#include "engine/particles/modules/VelocityKernels.h"

namespace
{
constexpr size_t kOrbitingParticles = 100000;

// Two curves of three keys (fast forms valid) or four keys (not).
void MakeCurve(MinMaxCurve& curve, ParticleCurveForm form, float scale)
{
    if (form == kCurveFormConstant)
    {
        curve.Reset(kMinMaxCurveScalar, scale);
        return;
    }
    curve.Reset(kMinMaxCurveTwoCurves, scale);
    for (AnimationCurve* keys : {&curve.GetWritableMaxCurve(), &curve.GetWritableMinCurve()})
    {
        *keys = AnimationCurve(kMemParticles);
        keys->AddKey(Keyframe(0.0f, 0.0f));
        keys->AddKey(Keyframe(0.4f, 1.0f));
        if (form == kCurveFormGeneral)
            keys->AddKey(Keyframe(0.7f, 0.5f));
        keys->AddKey(Keyframe(1.0f, 0.2f));
    }
    curve.UpdateOptimizedCurves();
}

void OrbitalKernels(benchmark::State& state, ParticleCurveForm form)
{
    MinMaxCurve curves[7] = {MinMaxCurve(kMemParticles), MinMaxCurve(kMemParticles), MinMaxCurve(kMemParticles), MinMaxCurve(kMemParticles),
                             MinMaxCurve(kMemParticles), MinMaxCurve(kMemParticles), MinMaxCurve(kMemParticles)};
    for (int i = 0; i < 7; ++i)
        MakeCurve(curves[i], form, 0.5f + 0.1f * float(i));
    if (SelectCurveForm(curves[0]) != form)
        state.SkipWithError("unexpected curve form");
    const OrbitalCurves orbit = {{&curves[0], &curves[1], &curves[2]}, {&curves[3], &curves[4], &curves[5]}, &curves[6]};
    ParticleSystemParticles particles(kMemParticles);
    particles.Resize(kOrbitingParticles);
    for (size_t i = 0; i < kOrbitingParticles; ++i)
    {
        particles.agePercent[i] = float(i % 100);
        particles.randomSeed[i] = uint32_t(i * 2654435761u);
        for (int c = 0; c < 3; ++c)
        {
            particles.position[c][i] = float((i + size_t(c)) % 17) * 0.25f;
            particles.animatedVelocity[c][i] = 0.0f;
        }
    }
    Matrix3x3f back;
    back.SetIdentity();
    Matrix4x4f toLocal;
    toLocal.SetIdentity();
    const float dt[4] = {0.016f, 0.016f, 0.016f, 0.016f};
    for (auto _ : state)
    {
        UpdateOrbitalVelocity(orbit, particles, 0, kOrbitingParticles, back, toLocal, dt);
        benchmark::ClobberMemory();
    }
    state.counters["particles_per_second"] = benchmark::Counter(double(state.iterations()) * double(kOrbitingParticles), benchmark::Counter::kIsRate);
}

void BM_OrbitalConstant(benchmark::State& state) { OrbitalKernels(state, kCurveFormConstant); }
void BM_OrbitalPolynomial(benchmark::State& state) { OrbitalKernels(state, kCurveFormTwoCurves); }
void BM_OrbitalGeneral(benchmark::State& state) { OrbitalKernels(state, kCurveFormGeneral); }
} // namespace

BENCHMARK(BM_OrbitalConstant)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrbitalPolynomial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrbitalGeneral)->Unit(benchmark::kMillisecond);

// Noise on 16,000 particles (3-D, 2 octaves) with 1, 2 and all job workers.
namespace
{
void BM_Noise16000(benchmark::State& state)
{
    constexpr size_t kNoiseParticles = 16000;
    InitializeJobQueuesWithWorkers(int(state.range(0)));
    NoiseModule module(kMemParticles);
    module.octaves = 2;
    module.quality = 2;
    ParticleSystemParticles particles(kMemParticles);
    particles.Resize(kNoiseParticles);
    for (size_t i = 0; i < kNoiseParticles; ++i)
    {
        particles.agePercent[i] = float(i % 100);
        particles.randomSeed[i] = uint32_t(i * 2654435761u);
        for (int c = 0; c < 3; ++c)
        {
            particles.position[c][i] = float((i * 7 + size_t(c) * 13) % 997) * 0.05f;
            particles.animatedVelocity[c][i] = 0.0f;
        }
    }
    const float offset[3] = {0.25f, 0.5f, 0.75f};
    for (auto _ : state)
    {
        ScheduleNoiseJobs(module, 3, particles, 0, kNoiseParticles, offset, 0.016f);
        benchmark::ClobberMemory();
    }
    state.counters["particles_per_second"] = benchmark::Counter(double(state.iterations()) * double(kNoiseParticles), benchmark::Counter::kIsRate);
    ShutdownJobQueues();
}
} // namespace

BENCHMARK(BM_Noise16000)->Arg(1)->Arg(2)->Arg(int(std::thread::hardware_concurrency()))->Unit(benchmark::kMillisecond)->UseRealTime();

// The lifetime kernels on 100,000 particles with their curve in one form: size over lifetime,
// four custom-data components and the texture sheet over lifetime.
namespace
{
constexpr size_t kLifetimeParticles = 100000;

void FillLifetimeParticles(ParticleSystemParticles& particles)
{
    particles.Resize(kLifetimeParticles);
    for (size_t i = 0; i < kLifetimeParticles; ++i)
    {
        particles.agePercent[i] = float(i % 100);
        particles.randomSeed[i] = uint32_t(i * 2654435761u);
        particles.invStartLifetime[i] = 1.0f;
        particles.size[0][i] = 1.0f;
    }
}

template<class Run>
void LifetimeKernel(benchmark::State& state, ParticleCurveForm form, Run&& run)
{
    MinMaxCurve curve(kMemParticles);
    MakeCurve(curve, form, 0.8f);
    if (SelectCurveForm(curve) != form)
        state.SkipWithError("unexpected curve form");
    ParticleSystemParticles particles(kMemParticles);
    particles.AddCurrentSize();
    particles.AddCustomData(0);
    FillLifetimeParticles(particles);
    std::vector<float> frames((kLifetimeParticles + 3) / 4 * 4);
    for (auto _ : state)
    {
        run(curve, particles, frames.data());
        benchmark::ClobberMemory();
    }
    state.counters["particles_per_second"] = benchmark::Counter(double(state.iterations()) * double(kLifetimeParticles), benchmark::Counter::kIsRate);
}

void SizeKernel(benchmark::State& state, ParticleCurveForm form)
{
    LifetimeKernel(state, form, [](const MinMaxCurve& curve, ParticleSystemParticles& particles, float*) {
        SizeModule module(kMemParticles);
        module.curve = curve;
        module.Update(particles, 0, kLifetimeParticles);
    });
}

void CustomDataKernel(benchmark::State& state, ParticleCurveForm form)
{
    LifetimeKernel(state, form, [](const MinMaxCurve& curve, ParticleSystemParticles& particles, float*) {
        CustomDataModule module(kMemParticles);
        module.mode[0] = kCustomDataVector;
        for (MinMaxCurve& component : module.vector[0])
            component = curve;
        module.Update(particles, 0, kLifetimeParticles);
    });
}

void SheetKernel(benchmark::State& state, ParticleCurveForm form)
{
    LifetimeKernel(state, form, [](const MinMaxCurve& curve, ParticleSystemParticles& particles, float* frames) {
        UVModule module(kMemParticles);
        module.frameOverTime = curve;
        module.Update(particles, frames);
    });
}

void BM_SizeConstant(benchmark::State& state) { SizeKernel(state, kCurveFormConstant); }
void BM_SizePolynomial(benchmark::State& state) { SizeKernel(state, kCurveFormTwoCurves); }
void BM_SizeGeneral(benchmark::State& state) { SizeKernel(state, kCurveFormGeneral); }
void BM_CustomDataConstant(benchmark::State& state) { CustomDataKernel(state, kCurveFormConstant); }
void BM_CustomDataPolynomial(benchmark::State& state) { CustomDataKernel(state, kCurveFormTwoCurves); }
void BM_CustomDataGeneral(benchmark::State& state) { CustomDataKernel(state, kCurveFormGeneral); }
void BM_SheetConstant(benchmark::State& state) { SheetKernel(state, kCurveFormConstant); }
void BM_SheetPolynomial(benchmark::State& state) { SheetKernel(state, kCurveFormTwoCurves); }
void BM_SheetGeneral(benchmark::State& state) { SheetKernel(state, kCurveFormGeneral); }
} // namespace

BENCHMARK(BM_SizeConstant)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SizePolynomial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SizeGeneral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomDataConstant)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomDataPolynomial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomDataGeneral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetConstant)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetPolynomial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetGeneral)->Unit(benchmark::kMillisecond);
