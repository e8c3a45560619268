// The output that buffers decoded frames in memory: a pool of RGBA images, or of Y and chroma
// planes that the decode shader converts into the target. It also decides when decoding has
// fallen too far behind the clock and asks the playback to seek ahead (catch-up).
#pragma once
#include "engine/objects/PPtr.h"
#include "engine/video/webm/VideoFramePool.h"
#include "engine/video/webm/VideoMediaOutput.h"

class Texture2D;

class VideoMediaMemoryOutput final : public VideoMediaOutput
{
public:
    // Fills the pool with min(poolSize, the media's frame count) frames of the media's layout.
    VideoMediaMemoryOutput(VideoClipMedia& media, bool allowGpuConversion, uint32_t poolSize);
    ~VideoMediaMemoryOutput() override;

    void ScheduleFlush(JobFence& fence, JobBatchDispatcher& batch, const JobFence& after) override;
    bool IsBufferFull() override;
    uint32_t GetBufferedFrameCount() override;
    bool FindFrame(VideoOutputPlayback& playback, double time, VideoMediaOutputFrame*& frame) override;
    bool UploadFrame(RenderTexture* texture, VideoMediaOutputFrame* frame, VideoOutputPlayback& playback, bool stale, int64_t& frameIndex,
                     double& time) override;
    int32_t GetAlphaLayout() override { return m_Alpha ? 1 : 0; }
    bool WrapsByItself() override { return true; }
    bool GetNextFrameTime(double& time) override;
    void AddTimeOffset(float seconds) override { m_Pool.AddLoopTimeOffset(seconds); }
    void ShowFrameAt(VideoOutputPlayback& playback, double from, double to) override;
    void ScheduleDecode(JobFence& fence, VideoClipMedia& media, bool loop, std::atomic<int32_t>* generation, JobBatchDispatcher& batch,
                        const JobFence& after, float speed) override;
    int32_t GetDecodableFrameCount() override;
    void CreateResources() override;
    void OnLoopDisabled() override { m_Pool.RebaseOffsets(); }
    VideoClipMedia* GetMedia() override { return &m_Media; }
    double GetCatchUpFrameCount() override;

    bool IsPlanar() const { return m_Planar; }
    bool HasAlpha() const { return m_Alpha; }
    // Y, U, V; the RGBA path keeps its image texture at 0.
    Texture2D* GetPlaneTexture(int plane) const;
    VideoFramePool& GetPool() { return m_Pool; }
    // FNV-1a over the planes of each frame uploaded while on (rows as decoded), the same on every
    // graphics back end.
    void SetPictureHashing(bool hashing) { m_HashPictures = hashing; }
    uint32_t GetPictureHash() const { return m_PictureHash; }

private:
    struct DecodeRecord;
    static void DecodeJob(void* data);
    static void FlushJob(void* data);
    bool DecodeOne(DecodeRecord& record);
    Texture2D* CreatePlaneTexture(const char* name, int width, int height, int32_t format);

    VideoClipMedia& m_Media;
    VideoFramePool m_Pool;
    bool m_Planar = false;
    bool m_Alpha = false;
    bool m_SeparateChroma = true;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_PixelFormat = 0;
    PPtr<Texture2D> m_Planes[3];
    double m_CatchUpMultiplier = 1.0;
    uint32_t m_PictureHash = 0;
    bool m_HashPictures = false;
};
