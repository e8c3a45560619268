// The output for media that decode straight into textures of their own: it keeps no pool, asks
// the media for the frame due and has it copied into the target. At most 8 decode jobs are in
// flight; the media drops what it cannot buffer.
#pragma once
#include <atomic>
#include "engine/video/webm/VideoFramePool.h"
#include "engine/video/webm/VideoMediaOutput.h"

// What a media that decodes into textures offers its texture output. Times are the media's own,
// from 0 to its duration.
class VideoTextureMedia
{
public:
    virtual ~VideoTextureMedia() = default;
    // Decodes the next frame into the media's textures.
    virtual bool DecodeTextureFrame(int64_t& frameIndex, double& time) = 0;
    // The latest decoded frame at or before time; false while none is.
    virtual bool FindTextureFrame(double time, int64_t& frameIndex, double& frameTime) = 0;
    // Copies the frame found last into the target.
    virtual bool CopyTextureFrame(RenderTexture* target) = 0;
    virtual bool IsTextureBufferReady() = 0;
    virtual bool HasTextureFrames() = 0;
    virtual uint32_t GetBufferedTextureFrameCount() = 0;
    virtual int32_t GetTextureAlphaLayout() = 0;
    virtual bool GetNextTextureFrameTime(double& time) = 0;
};

class VideoMediaTextureOutput final : public VideoMediaOutput
{
public:
    VideoMediaTextureOutput(VideoClipMedia& media, VideoTextureMedia& textures) : m_Media(media), m_Textures(textures) {}

    // Nothing to discard: the given fence is the flush.
    void ScheduleFlush(JobFence& fence, JobBatchDispatcher& batch, const JobFence& after) override;
    bool IsBufferFull() override { return m_Textures.IsTextureBufferReady(); }
    bool HasFrames() override { return m_Textures.HasTextureFrames(); }
    uint32_t GetBufferedFrameCount() override { return m_Textures.GetBufferedTextureFrameCount(); }
    bool FindFrame(VideoOutputPlayback& playback, double time, VideoMediaOutputFrame*& frame) override;
    bool UploadFrame(RenderTexture* texture, VideoMediaOutputFrame* frame, VideoOutputPlayback& playback, bool stale, int64_t& frameIndex,
                     double& time) override;
    int32_t GetAlphaLayout() override { return m_Textures.GetTextureAlphaLayout(); }
    bool WrapsByItself() override { return false; }
    bool GetNextFrameTime(double& time) override;
    void AddTimeOffset(float seconds) override { m_TimeOffset += seconds; }
    void ShowFrameAt(VideoOutputPlayback&, double, double) override {}
    void ScheduleDecode(JobFence& fence, VideoClipMedia& media, bool loop, std::atomic<int32_t>* generation, JobBatchDispatcher& batch,
                        const JobFence& after, float speed) override;
    int32_t GetDecodableFrameCount() override;
    VideoClipMedia* GetMedia() override { return &m_Media; }

private:
    // The frame found last, as FindFrame hands it to UploadFrame.
    struct Frame final : VideoMediaOutputFrame
    {
        int64_t index = -1;
        double time = 0.0;
    };
    struct DecodeRecord;
    static void DecodeJob(void* data);

    VideoClipMedia& m_Media;
    VideoTextureMedia& m_Textures;
    Frame m_Found;
    std::atomic<int32_t> m_JobsInFlight{0};
    double m_TimeOffset = 0.0;
};
