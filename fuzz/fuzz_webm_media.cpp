// Arbitrary bytes opened as a WebM clip from memory, then up to 10 frames decoded both ways:
// a failed open or decode is fine, reading outside the bytes or the pictures is not. Vorbis
// tracks decode along the frames and are read back.
#include <cstdlib>
#include <memory>
#include <vector>
#include "engine/image/ImageReference.h"
#include "engine/video/VideoDataProvider.h"
#include "engine/video/webm/VP8VideoMedia.h"
#include "fuzz/FuzzSupport.h"
#include "tools/video/VideoTestClipWriter.h"

namespace
{
class FuzzBytesProvider final : public VideoDataMemProvider
{
public:
    FuzzBytesProvider(const uint8_t* data, size_t size) { KeepSlice(data, size, 0, 0); }
};

void WriteSeed(const char* name, const VideoTestClipOptions& options)
{
    const std::vector<uint8_t> clip = WriteVideoTestClip(options);
    WriteFuzzSeed(name, clip.data(), clip.size());
}

void WriteSeeds()
{
    VideoTestClipOptions small;
    small.width = small.height = 16;
    small.frameCount = 6;
    small.keyframeInterval = 3;
    WriteSeed("simple", small);
    VideoTestClipOptions alpha = small;
    alpha.alphaStream = true;
    alpha.audioTracks.resize(1);
    WriteSeed("alpha-groups", alpha);
    VideoTestClipOptions split = small;
    split.splitAlpha = true;
    split.cues = false;
    split.defaultDuration = false;
    WriteSeed("split-no-cues", split);
    VideoTestClipOptions vorbis = small;
    vorbis.audioTracks.resize(1);
    vorbis.audioTracks[0].codecId = "A_VORBIS";
    vorbis.audioTracks[0].toneHz = 440.0;
    vorbis.audioTracks[0].sampleRate = 8000.0;
    vorbis.audioTracks[0].channels = 1;
    WriteSeed("vorbis", vorbis);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VP8VideoMedia media;
    VP8MediaAttributes request;
    request.SetAlphaLayout(kVideoAlphaSplit);
    if (!media.OpenProvider(std::make_unique<FuzzBytesProvider>(data, size), "fuzz.webm", &request))
        return 0;
    int32_t width = 0, height = 0;
    media.GetAttributes()->GetDimensions(width, height);
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024)
        return 0;
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4), y(size_t(width) * 2 * size_t(height)), u(size_t(width) * size_t(height)),
        v(size_t(width) * size_t(height));
    ImageReference image(width, height, width * 4, 4, rgba.data());
    ImageReference yPlane(width * 2, height, width * 2, 1, y.data());
    ImageReference uPlane(width, height, width, 1, u.data()), vPlane(width, height, width, 1, v.data());
    int64_t frame = 0;
    double time = 0.0;
    dynamic_array<float> samples;
    for (int i = 0; i < 5; ++i)
    {
        media.DecodeFrame(image, frame, time);
        samples.resize_uninitialized(4096);
        media.ReadAudio(0, samples);
    }
    media.Seek(0.0, 0.0f);
    for (int i = 0; i < 5; ++i)
        media.DecodeFramePlanes(yPlane, uPlane, vPlane, frame, time);
    return 0;
}
