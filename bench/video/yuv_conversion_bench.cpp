// CPU conversion of a 1280 x 720 4:2:0 frame to RGBA, with and without alpha from the right half
// of a double-width Y plane; reported in megapixels per second.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>
#include "engine/video/VideoYUVConversion.h"

namespace
{
void BM_ConvertYUVToRGBA(benchmark::State& state)
{
    const bool alpha = state.range(0) != 0;
    const int width = 1280, height = 720;
    const int yWidth = alpha ? width * 2 : width;
    std::vector<uint8_t> y(size_t(yWidth * height)), cb(size_t(width / 2 * height / 2)), cr(cb.size()), rgba(size_t(width * height * 4));
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = uint8_t(16 + i % 220);
    for (size_t i = 0; i < cb.size(); ++i)
        cb[i] = uint8_t(i * 7), cr[i] = uint8_t(i * 13);
    VideoPlanes planes;
    planes.y = y.data(), planes.cb = cb.data(), planes.cr = cr.data();
    planes.yStride = yWidth, planes.cbStride = width / 2, planes.crStride = width / 2;
    planes.hasAlpha = alpha;
    const VideoImageDescription target{width, height, width * 4, rgba.data()};
    for (auto _ : state)
    {
        ConvertYUVToRGBA(planes, target);
        benchmark::DoNotOptimize(rgba.data());
        benchmark::ClobberMemory();
    }
    state.counters["MPixel/s"] = benchmark::Counter(double(width) * height * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvertYUVToRGBA)->Arg(0)->Arg(1)->ArgName("alpha");
}
