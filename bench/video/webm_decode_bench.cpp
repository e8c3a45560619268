// A 1280 x 720, 30 fps, 10 s clip from the clip writer: the media's decode with the CPU
// conversion to RGBA, or into planes, against a bare libvpx decode loop over the same packets.
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include "engine/image/ImageReference.h"
#include "engine/video/VideoDataProvider.h"
#include "engine/video/webm/VP8VideoMedia.h"
#include "engine/video/webm/WebmIndex.h"
#include "tools/video/VideoTestClipWriter.h"

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class BytesProvider final : public VideoDataMemProvider
{
public:
    explicit BytesProvider(const std::vector<uint8_t>& bytes) { KeepSlice(bytes.data(), bytes.size(), 0, 0); }
};

const std::vector<uint8_t>& Clip()
{
    static const std::vector<uint8_t> clip = [] {
        VideoTestClipOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.frameCount = 300;
        options.keyframeInterval = 30;
        options.quantizer = 20;
        return WriteVideoTestClip(options);
    }();
    return clip;
}

// Each iteration opens the clip and decodes it to its end with decodeOne.
template<class DecodeOne>
void DecodeWholeClip(benchmark::State& state, DecodeOne decodeOne)
{
    const std::vector<uint8_t>& clip = Clip();
    int64_t frames = 0;
    for (auto _ : state)
    {
        VP8VideoMedia media;
        if (!media.OpenProvider(std::make_unique<BytesProvider>(clip), "bench.webm", nullptr))
        {
            state.SkipWithError("open failed");
            return;
        }
        while (decodeOne(media))
            ++frames;
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

void BM_WebmDecodeToRgba(benchmark::State& state)
{
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    ImageReference image(kWidth, kHeight, kWidth * 4, 4, pixels.data());
    DecodeWholeClip(state, [&](VP8VideoMedia& media) { return media.DecodeNextFrame(image); });
}
BENCHMARK(BM_WebmDecodeToRgba)->Unit(benchmark::kMillisecond)->UseRealTime();

// The path the GPU conversion takes: planes copied out for upload.
void BM_WebmDecodePlanes(benchmark::State& state)
{
    std::vector<uint8_t> y(size_t(kWidth) * kHeight), u(y.size() / 4), v(y.size() / 4);
    ImageReference yImage(kWidth, kHeight, kWidth, 1, y.data());
    ImageReference uImage(kWidth / 2, kHeight / 2, kWidth / 2, 1, u.data()), vImage(kWidth / 2, kHeight / 2, kWidth / 2, 1, v.data());
    int64_t index = 0;
    double time = 0.0;
    DecodeWholeClip(state, [&](VP8VideoMedia& media) { return media.DecodeFramePlanes(yImage, uImage, vImage, index, time); });
}
BENCHMARK(BM_WebmDecodePlanes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareVp8Decode(benchmark::State& state)
{
    BytesProvider provider(Clip());
    WebmIndex index;
    if (index.Build(provider) != WebmIndexResult::kOk)
    {
        state.SkipWithError("index failed");
        return;
    }
    std::vector<std::vector<uint8_t>> packets;
    for (const WebmBlock& block : index.blocks)
    {
        packets.emplace_back(size_t(block.frameSize));
        provider.ReadAt(block.frameOffset, block.frameSize, packets.back().data());
    }
    int64_t frames = 0;
    for (auto _ : state)
    {
        vpx_codec_ctx_t decoder;
        vpx_codec_dec_cfg_t config = {1, kWidth, kHeight};
        vpx_codec_dec_init(&decoder, vpx_codec_vp8_dx(), &config, 0);
        for (const std::vector<uint8_t>& packet : packets)
        {
            vpx_codec_decode(&decoder, packet.data(), unsigned(packet.size()), nullptr, 0);
            vpx_codec_iter_t iterator = nullptr;
            benchmark::DoNotOptimize(vpx_codec_get_frame(&decoder, &iterator));
            ++frames;
        }
        vpx_codec_destroy(&decoder);
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareVp8Decode)->Unit(benchmark::kMillisecond)->UseRealTime();
}
