// The bulk vertex transform (the strided kernel for positions and for positions with normals)
// over 1M vertices of 24 bytes, against a plain scalar loop doing the same per vertex with the
// matrix's point and direction products. The "speedup" counter is the best scalar run divided
// by the best kernel run.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>
#include "engine/core/kernels/VertexTransformKernels.h"
#include "engine/core/math/Matrix4x4.h"

namespace
{
constexpr size_t kVertexCount = 1000000;
constexpr size_t kSourceFloats = 6; // position, normal

const std::vector<float>& Source()
{
    static const std::vector<float> source = [] {
        std::vector<float> values(kVertexCount * kSourceFloats);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = std::sin(float(i) * 0.01f);
        return values;
    }();
    return source;
}

Matrix4x4f Transform()
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), Quaternionf(0.1f, 0.2f, 0.3f, 0.927f), Vector3f(1.5f, 1.5f, 1.5f));
    return m;
}

void ScalarLoop(const Matrix4x4f& m, const float* src, float* dst, bool normals)
{
    for (size_t i = 0; i < kVertexCount; ++i, src += kSourceFloats)
    {
        const Vector3f p = m.MultiplyPoint3(Vector3f(src[0], src[1], src[2]));
        *dst++ = p.x, *dst++ = p.y, *dst++ = p.z;
        if (normals)
        {
            const Vector3f n = m.MultiplyVector3(Vector3f(src[3], src[4], src[5]));
            *dst++ = n.x, *dst++ = n.y, *dst++ = n.z;
        }
    }
}

double ElapsedSeconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Argument: 0 positions only, 1 positions and normals.
void BM_ScalarVertexTransform(benchmark::State& state)
{
    const bool normals = state.range(0) != 0;
    const Matrix4x4f m = Transform();
    std::vector<float> out(kVertexCount * kSourceFloats);
    for (auto _ : state)
    {
        ScalarLoop(m, Source().data(), out.data(), normals);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kVertexCount));
}
BENCHMARK(BM_ScalarVertexTransform)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StridedTransformKernel(benchmark::State& state)
{
    const bool normals = state.range(0) != 0;
    const Matrix4x4f m = Transform();
    std::vector<float> out(kVertexCount * kSourceFloats);
    const float* begin = Source().data();
    const float* end = begin + kVertexCount * kSourceFloats;
    const StridedTransformKernel kernel = StridedTransformKernels[normals ? kStridedTransformColumns : 0];

    double scalar = 1e30;
    for (int run = 0; run < 5; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        ScalarLoop(m, begin, out.data(), normals);
        benchmark::ClobberMemory();
        scalar = std::min(scalar, ElapsedSeconds(start));
    }
    double best = 1e30;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        kernel(begin, end, nullptr, &m, out.data(), kSourceFloats * sizeof(float));
        benchmark::ClobberMemory();
        best = std::min(best, ElapsedSeconds(start));
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kVertexCount));
    state.counters["speedup"] = scalar / best;
}
BENCHMARK(BM_StridedTransformKernel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}
