// The WebM media: the container is indexed once at open (WebmIndex), VP8 frames are decoded with
// libvpx on one thread, with a second decoder for an alpha stream carried in block additions.
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>
#include "engine/video/VideoMedia.h"
#include "engine/video/VideoMediaAttributes.h"
#include "engine/video/webm/VorbisTrackDecoder.h"
#include "engine/video/webm/WebmIndex.h"

class VideoDataProvider;
struct vpx_codec_ctx;
struct vpx_image;

class VP8MediaAttributes final : public SimpleMediaAttributes
{
public:
    int32_t GetPixelFormat() const override { return 4; }
    MediaAttributes* Clone(MemLabelId label) const override;
};

class VP8VideoMedia final : public VideoClipMedia
{
public:
    // Paths read over the network.
    bool IsRemote(const char* path) const override;
    VP8VideoMedia();
    ~VP8VideoMedia() override;
    VP8VideoMedia(const VP8VideoMedia&) = delete;
    VP8VideoMedia& operator=(const VP8VideoMedia&) = delete;

    // Live WebM media in the process.
    static int32_t GetLiveCount();

    bool Open(const char* path, char mode, MediaAttributes* attributes) override;
    bool OpenAt(const char* path, uint64_t offset, uint64_t size, char mode, MediaAttributes* attributes) override;
    // Reads the container from an opened provider; the path only names it in messages.
    bool OpenProvider(std::unique_ptr<VideoDataProvider> provider, const char* path, MediaAttributes* attributes);
    void Close() override;
    void Shutdown() override { Close(); }

    MediaAttributes* GetAttributes() override { return &m_Attributes; }
    void SetAudioTrackEnabled(uint16_t track, bool enabled) override;
    bool DecodeNextFrame(ImageReference& image) override;
    bool DecodeFrame(ImageReference& image, int64_t& frameIndex, double& time) override;
    bool DecodeFramePlanes(ImageReference& image, ImageReference& u, ImageReference& v, int64_t& frameIndex, double& time) override;
    bool ReadAudio(uint16_t track, dynamic_array<float>& samples) override;
    bool Seek(double time, float lead) override;
    bool SeekToFrame(int64_t frame) override;
    bool ReadFrameAt(int64_t frame, ImageReference& image) override;
    bool ReadFrameAtTime(double time, ImageReference& image) override;
    bool SkipFrames(uint64_t count) override;
    bool Rewind() override;
    uint64_t GetFrameCount() override { return m_FrameCount.load(std::memory_order_relaxed); }
    void GetFrameRange(uint64_t& first, uint64_t& last) override;
    core::string GetPath() const override { return m_Path; }
    bool IsOpen() const { return m_Opened; }
    double GetCurrentTime() const { return m_CurrentTime; }

private:
    struct VorbisTrack
    {
        uint64_t number = 0;
        std::string language;
        uint16_t channelCount = 0;
        uint32_t sampleRate = 0;
        // Set on the main thread, read by the decode jobs.
        struct Flag
        {
            std::atomic<bool> value{true};
            Flag() = default;
            Flag(const Flag& other) : value(other.value.load()) {}
            Flag& operator=(const Flag& other) { return value = other.value.load(), *this; }
            bool load(std::memory_order order) const { return value.load(order); }
            Flag& operator=(bool on) { return value = on, *this; }
        } enabled;
        std::unique_ptr<VorbisTrackDecoder> decoder;
        // Decoded and not yet read, interleaved.
        std::vector<float> samples;
    };

    bool FindVideoTrack();
    bool EstimateFrameRate();
    void CollectAudioTracks(const char* path);
    bool CreateDecoders();
    void FillAttributes(MediaAttributes* request);
    // Decodes the next video block; false at the end or on a failure (end tells which).
    bool DecodeNextBlock(bool& end);
    bool DecodeBlockData(vpx_codec_ctx* decoder, uint64_t offset, uint64_t size, std::vector<uint8_t>& buffer, vpx_image*& image);
    // The decoded picture must be the size the pool's images were made for.
    bool FrameFits(const vpx_image& image) const;
    void FrameTimeOfLastBlock(int64_t& frameIndex, double& time);
    // Decodes the enabled tracks' blocks that lie before the given block of the index.
    void DecodeAudioBefore(size_t blockIndex);
    // After a jump: audio continues from the next video block; decoders restart and drop what
    // they held.
    void RestartAudio();

    size_t CueBlockFor(int64_t timeNs) const;

    VP8MediaAttributes m_Attributes;
    core::string m_Path;
    std::unique_ptr<VideoDataProvider> m_Provider;
    WebmIndex m_Index;
    const WebmTrack* m_VideoTrack = nullptr;
    std::vector<size_t> m_VideoBlocks;
    size_t m_NextBlock = 0;
    // The first block of the index whose audio is not decoded yet.
    size_t m_NextAudioBlock = 0;
    // Seeks and skips decode video only.
    bool m_VideoOnly = false;
    std::vector<VorbisTrack> m_AudioTracks;
    std::unique_ptr<vpx_codec_ctx> m_Decoder;
    std::unique_ptr<vpx_codec_ctx> m_AlphaDecoder;
    std::vector<uint8_t> m_FrameBuffer;
    std::vector<uint8_t> m_AlphaBuffer;
    std::vector<uint8_t> m_AudioBuffer;
    vpx_image* m_Picture = nullptr;
    vpx_image* m_AlphaPicture = nullptr;
    double m_CurrentTime = -1.0;
    double m_FrameRate = 0.0;
    int64_t m_LastBlockTimeNs = 0;
    // Learnt at the stream's end on the decode thread, read by the player: atomic.
    std::atomic<uint64_t> m_FrameCount{uint64_t(-1)};
    uint32_t m_ReportedWidth = 0;
    uint32_t m_ReportedHeight = 0;
    char m_Mode = 0;
    bool m_Opened = false;
};
