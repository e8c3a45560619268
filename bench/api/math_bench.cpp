// The math value types on the hot paths of game scripts: Vector3 normalisation, the quaternion
// product, the matrix product, and a resolved quaternion internal call against a direct call of
// the same native function (the frame's goal: within 1.2x).
#include <benchmark/benchmark.h>
#include <bit>
#include "api/core/CoreModule.h"
#include "api/core/math/Matrix4x4.h"
#include "api/core/math/Quaternion.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/scripting/bindings/MathABI.h"

namespace
{
using namespace RederEngine;

// The engine's inverse, as the native side computes it: the conjugate.
__attribute__((noinline)) void Conjugate(const icall::QuaternionABI* rotation, icall::QuaternionABI* result)
{
    *result = {-rotation->x, -rotation->y, -rotation->z, rotation->w};
}

// The same wrapper with the native function called directly: what remains between the two is
// the frame's slot load, test and indirect call.
__attribute__((noinline)) Quaternion InverseCalledDirectly(Quaternion rotation)
{
    const icall::QuaternionABI argument = std::bit_cast<icall::QuaternionABI>(rotation);
    icall::QuaternionABI result{};
    Conjugate(&argument, &result);
    return std::bit_cast<Quaternion>(result);
}

void BM_Vector3Normalise(benchmark::State& state)
{
    Vector3 v{1.5f, -2.0f, 0.25f};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(v);
        Vector3 unit = Vector3::UnitOf(v);
        benchmark::DoNotOptimize(unit);
    }
}
BENCHMARK(BM_Vector3Normalise);

void BM_QuaternionProduct(benchmark::State& state)
{
    Quaternion a{0.1f, -0.7f, 0.3f, 0.6f}, b{0.5f, 0.5f, -0.5f, 0.5f};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        Quaternion product = a * b;
        benchmark::DoNotOptimize(product);
    }
}
BENCHMARK(BM_QuaternionProduct);

void BM_Matrix4x4Product(benchmark::State& state)
{
    Matrix4x4 a = Matrix4x4::get_identity(), b = Matrix4x4::ScaleMatrix({2.0f, 3.0f, 4.0f});
    a.e03 = 5.0f;
    a.e12 = 0.5f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        Matrix4x4 product = a * b;
        benchmark::DoNotOptimize(product);
    }
}
BENCHMARK(BM_Matrix4x4Product);

void BM_QuaternionInverseDirect(benchmark::State& state)
{
    Quaternion q{0.1f, -0.7f, 0.3f, 0.6f};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(q);
        Quaternion inverse = InverseCalledDirectly(q);
        benchmark::DoNotOptimize(inverse);
    }
}
BENCHMARK(BM_QuaternionInverseDirect);

void BM_QuaternionInverseInternalCall(benchmark::State& state)
{
    Quaternion q{0.1f, -0.7f, 0.3f, 0.6f};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(q);
        Quaternion inverse = Quaternion::Inverse(q);
        benchmark::DoNotOptimize(inverse);
    }
}
BENCHMARK(BM_QuaternionInverseInternalCall);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
    RuntimeInitialize("Reder Root Domain");
    EnterInternalCall<icall::Quaternion_Inverse_Injected::Function>(icall::Quaternion_Inverse_Injected::kName, &Conjugate);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
