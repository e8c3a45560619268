// WebM clips for tests, benchmarks and sample bundles: pictures encoded with libvpx VP8 (one
// thread, no lag, a fixed quantizer, a keyframe every k frames) and muxed by a small EBML writer
// of our own. Variants cover what the media must cope with: other codecs, no video track, split
// or stream alpha, no cues, blocks in groups, an extra audio track, an offset inside a larger file.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One 4:2:0 picture, tightly packed planes.
struct VideoTestPicture
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> y, u, v;

    void Resize(int32_t w, int32_t h);
    // Fills the rectangle (clipped) with one YCbCr value; chroma is set per 2 x 2 block.
    void Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t luma, uint8_t cb, uint8_t cr);
};

struct VideoTestYuv
{
    uint8_t y, u, v;
};

// BT.601 video range, the inverse of the player's conversion.
VideoTestYuv VideoTestYuvFromRgb(uint8_t r, uint8_t g, uint8_t b);

// The bars of the default pattern, left to right, in the lower half of every frame.
extern const VideoTestYuv kVideoTestBars[4];
// The default pattern: the frame index as eight luma blocks (most significant bit first) across
// the upper half, the colour bars across the lower half.
void DrawVideoTestPattern(int32_t frameIndex, VideoTestPicture& picture);
// Reads the index back from a decoded RGBA picture of the default pattern.
int32_t ReadVideoTestFrameIndex(const uint8_t* rgba, int32_t rowBytes, int32_t width, int32_t height);

struct VideoTestAudioTrack
{
    std::string codecId = "A_OPUS";
    std::vector<uint8_t> codecPrivate;
    double sampleRate = 48000.0;
    uint64_t channels = 2;
    std::string language = "eng";
    // Above 0 (with "A_VORBIS"): a sine tone of this frequency over the clip's length, encoded
    // by libvorbisenc, its headers as the codec private data and its packets spread over the
    // video frames' times. Otherwise each frame gets a few bytes that are no audio.
    double toneHz = 0.0;
    // The tone packets of each video frame's share in one Xiph-laced block instead of a block each.
    bool laced = false;
};

struct VideoTestClipOptions
{
    int32_t width = 64;
    int32_t height = 64;
    int32_t framesPerSecond = 30;
    int32_t frameCount = 30;
    int32_t keyframeInterval = 10;
    int32_t quantizer = 4;
    bool videoTrack = true;
    std::string videoCodecId = "V_VP8";
    bool frameRateElement = false;
    bool defaultDuration = true;
    bool durationElement = true;
    // Display size; 0 = the pixel size, written only when set.
    int32_t displayWidth = 0;
    int32_t displayHeight = 0;
    // The pixel size the track declares; 0 = the encoded size.
    int32_t declaredWidth = 0;
    int32_t declaredHeight = 0;
    // AlphaMode 1 and a second VP8 stream of the alpha picture in each block's BlockAdditions.
    bool alphaStream = false;
    // The picture is twice as wide: colour on the left, alpha as luma on the right.
    bool splitAlpha = false;
    bool cues = true;
    // BlockGroups (with a reference for inter frames) instead of SimpleBlocks.
    bool blockGroups = false;
    std::vector<VideoTestAudioTrack> audioTracks;
    // Bytes before and after the clip, for slices of a larger file.
    uint64_t leadingBytes = 0;
    uint64_t trailingBytes = 0;
    // The colour picture of a frame (width x height); default: DrawVideoTestPattern.
    std::function<void(int32_t frame, VideoTestPicture& picture)> draw;
    // The alpha values of a frame as a width x height luma plane; default: 255 on the left half, 0 on the right.
    std::function<void(int32_t frame, std::vector<uint8_t>& alpha)> drawAlpha;
};

// frameCount flat frames at the defaults, red up to redFrames, blue after: colours that survive
// the coding for tests that look at pictures.
VideoTestClipOptions RedThenBlueClipOptions(int32_t frameCount, int32_t redFrames);

// Empty when libvpx fails.
std::vector<uint8_t> WriteVideoTestClip(const VideoTestClipOptions& options);
bool WriteVideoTestClipFile(const std::string& path, const VideoTestClipOptions& options);
