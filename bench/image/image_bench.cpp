// Software decoding of ETC2 and ASTC into RGBA32, the high-quality scale beside a direct
// stb_image_resize call, and mip generation, all at 2048 x 2048. Items are pixels.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdint>
#include <vector>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/image/ImageMips.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureDecompression.h"
#include "engine/image/TextureFormat.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

namespace
{
constexpr int kImageBenchSize = 2048;

std::vector<uint8_t> RandomImageBenchBytes(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes)
    {
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    return bytes;
}

void SetImageBenchBits(uint8_t* block, int start, int count, uint32_t value)
{
    for (int i = 0; i < count; ++i)
    {
        int bit = start + i;
        block[bit >> 3] = uint8_t((block[bit >> 3] & ~(1u << (bit & 7))) | (((value >> i) & 1) << (bit & 7)));
    }
}

// Random ASTC blocks made valid LDR ones: a fixed block mode, RGBA direct endpoints and random
// colour and weight bits; 4x4 blocks alternate one and two partitions.
std::vector<uint8_t> MakeImageBenchASTC(int edge)
{
    int blocks = (kImageBenchSize / edge) * (kImageBenchSize / edge);
    std::vector<uint8_t> data = RandomImageBenchBytes(size_t(blocks) * 16, 7u);
    for (int i = 0; i < blocks; ++i)
    {
        uint8_t* block = data.data() + size_t(i) * 16;
        if (edge == 4)
        {
            SetImageBenchBits(block, 0, 11, 0x42);   // 4x4 grid of 2-bit weights
            if (i & 1)
            {
                SetImageBenchBits(block, 11, 2, 1);    // two partitions sharing one endpoint mode
                SetImageBenchBits(block, 23, 6, 12u << 2);
            }
            else
            {
                SetImageBenchBits(block, 11, 2, 0);
                SetImageBenchBits(block, 13, 4, 12);
            }
        }
        else
        {
            SetImageBenchBits(block, 0, 11, 0x544);  // 8x8 grid of 1-bit weights
            SetImageBenchBits(block, 11, 2, 0);
            SetImageBenchBits(block, 13, 4, 12);
        }
    }
    return data;
}

void DecodeImageBench(benchmark::State& state, int32_t format, const std::vector<uint8_t>& source)
{
    std::vector<uint8_t> destination(size_t(kImageBenchSize) * kImageBenchSize * 4);
    for (auto _ : state)
    {
        DecompressTextureData(format, kTexFormatRGBA32, kImageBenchSize, kImageBenchSize, source.data(), kImageBenchSize, kImageBenchSize, destination.data());
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kImageBenchSize * kImageBenchSize);
}

void BM_DecodeETC2RGB(benchmark::State& state)
{
    DecodeImageBench(state, kTexFormatETC2_RGB, RandomImageBenchBytes(size_t(kImageBenchSize / 4) * (kImageBenchSize / 4) * 8, 1u));
}
void BM_DecodeETC2RGBA8(benchmark::State& state)
{
    DecodeImageBench(state, kTexFormatETC2_RGBA8, RandomImageBenchBytes(size_t(kImageBenchSize / 4) * (kImageBenchSize / 4) * 16, 2u));
}
void BM_DecodeASTC4x4(benchmark::State& state) { DecodeImageBench(state, kTexFormatASTC_RGBA_4x4, MakeImageBenchASTC(4)); }
void BM_DecodeASTC8x8(benchmark::State& state) { DecodeImageBench(state, 57, MakeImageBenchASTC(8)); }

void BM_HighQualityScale(benchmark::State& state)
{
    ImageBuffer source(kImageBenchSize, kImageBenchSize, kTexFormatRGBA32);
    std::vector<uint8_t> bytes = RandomImageBenchBytes(size_t(kImageBenchSize) * kImageBenchSize * 4, 3u);
    std::copy(bytes.begin(), bytes.end(), source.GetImageData());
    ImageBuffer destination(kImageBenchSize / 2, kImageBenchSize / 2, kTexFormatRGBA32);
    for (auto _ : state)
        destination.CopyImage(source, CopyMode::HighQualityScale);
    state.SetItemsProcessed(int64_t(state.iterations()) * kImageBenchSize * kImageBenchSize);
}

void BM_StbResizeDirect(benchmark::State& state)
{
    std::vector<uint8_t> source = RandomImageBenchBytes(size_t(kImageBenchSize) * kImageBenchSize * 4, 3u);
    std::vector<uint8_t> destination(size_t(kImageBenchSize / 2) * (kImageBenchSize / 2) * 4);
    for (auto _ : state)
        stbir_resize(source.data(), kImageBenchSize, kImageBenchSize, kImageBenchSize * 4, destination.data(), kImageBenchSize / 2,
                     kImageBenchSize / 2, kImageBenchSize * 2, STBIR_TYPE_UINT8, 4, STBIR_ALPHA_CHANNEL_NONE, STBIR_FLAG_ALPHA_PREMULTIPLIED,
                     STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, STBIR_FILTER_MITCHELL, STBIR_FILTER_MITCHELL, STBIR_COLORSPACE_LINEAR, nullptr);
    state.SetItemsProcessed(int64_t(state.iterations()) * kImageBenchSize * kImageBenchSize);
}

void BM_GenerateMipLevels(benchmark::State& state)
{
    std::vector<uint8_t> chain(size_t(FullMipChainByteSize(kImageBenchSize, kImageBenchSize, kTexFormatRGBA32)));
    std::vector<uint8_t> level0 = RandomImageBenchBytes(size_t(kImageBenchSize) * kImageBenchSize * 4, 4u);
    std::copy(level0.begin(), level0.end(), chain.begin());
    for (auto _ : state)
        GenerateMipLevels(chain.data(), kImageBenchSize, kImageBenchSize, 1, kTexFormatRGBA32);
    state.SetItemsProcessed(int64_t(state.iterations()) * kImageBenchSize * kImageBenchSize);
}
} // namespace

BENCHMARK(BM_DecodeETC2RGB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeETC2RGBA8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeASTC4x4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeASTC8x8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighQualityScale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StbResizeDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateMipLevels)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
