// The fixed-point blitter and the row converters: bilinear ARGB32 1920x1080 -> 1280x720, and
// RGBA32 -> RGB565 rows (two steps through ARGB32) with the bulk split and with scalar cells only.
// Bytes are the source's.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>
#include "engine/image/FormatConverter.h"
#include "engine/image/ImageBlit.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"

namespace
{
void FillBlitBenchBytes(uint8_t* bytes, size_t count)
{
    uint32_t seed = 99u;
    for (size_t i = 0; i < count; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = uint8_t(seed >> 24);
    }
}

void BM_BilinearARGB32FullHDTo720p(benchmark::State& state)
{
    ImageBuffer source(1920, 1080, kTexFormatARGB32);
    FillBlitBenchBytes(source.GetImageData(), size_t(1920) * 1080 * 4);
    ImageBuffer destination(1280, 720, kTexFormatARGB32);
    for (auto _ : state)
    {
        BlitImage(source, destination, CopyMode::BilinearScale);
        benchmark::DoNotOptimize(destination.GetImageData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1920 * 1080 * 4);
}

constexpr int kBlitBenchRow = 1920;
constexpr int kBlitBenchRows = 1080;

// Bulk: the converter's own split. Scalar: the same two cells run without their bulk functions.
void BM_RGBA32ToRGB565Rows(benchmark::State& state)
{
    bool bulk = state.range(0) != 0;
    std::vector<uint8_t> source(size_t(kBlitBenchRow) * kBlitBenchRows * 4);
    FillBlitBenchBytes(source.data(), source.size());
    std::vector<uint8_t> middle(size_t(kBlitBenchRow) * 4 + 4);
    std::vector<uint8_t> destination(size_t(kBlitBenchRow) * kBlitBenchRows * 2);
    FormatConverter converter = FormatConverter::Create(kTexFormatRGBA32, kTexFormatRGB565);
    const PixelConverterCell* first = GetDirectConverter(kTexFormatRGBA32, kTexFormatARGB32);
    const PixelConverterCell* second = GetDirectConverter(kTexFormatARGB32, kTexFormatRGB565);
    for (auto _ : state)
    {
        for (int y = 0; y < kBlitBenchRows; ++y)
        {
            const uint8_t* in = source.data() + size_t(y) * kBlitBenchRow * 4;
            uint8_t* out = destination.data() + size_t(y) * kBlitBenchRow * 2;
            if (bulk)
                converter.ConvertRow(out, in, kBlitBenchRow);
            else
            {
                first->scalar(PixelRowSpan{middle.data(), in, 4, 4, kBlitBenchRow});
                second->scalar(PixelRowSpan{out, middle.data(), 2, 4, kBlitBenchRow});
            }
        }
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
} // namespace

BENCHMARK(BM_BilinearARGB32FullHDTo720p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RGBA32ToRGB565Rows)->Arg(1)->Arg(0)->ArgName("bulk")->Unit(benchmark::kMillisecond);
