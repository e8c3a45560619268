// The decoded frames between the decoder and the main thread: a fixed set of CPU images made at
// start, kept in queue order (decoded oldest first, then the one being decoded, then free ones),
// guarded by one recursive mutex. Frames the render thread may still read wait in a second list
// until a device callback has cleared their flags.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include "engine/core/threads/Mutex.h"
#include "engine/image/ImageReference.h"

class Texture2D;

class VideoMediaOutputFrame
{
public:
    virtual ~VideoMediaOutputFrame() = default;
};

class VideoClipImage final : public VideoMediaOutputFrame
{
public:
    ImageBuffer m_Image;
    std::unique_ptr<ImageBuffer> m_ChromaU;
    std::unique_ptr<ImageBuffer> m_ChromaV;
    int64_t m_FrameIndex = 0;
    double m_Time = 0.0;
    double m_TimeOffset = 0.0;
    bool m_Ready = false;
    bool m_InUse = false;

    double PresentationTime() const { return m_Time + m_TimeOffset; }

private:
    friend class VideoFramePool;
    friend struct VideoFrameList;
    VideoClipImage* m_Previous = nullptr;
    VideoClipImage* m_Next = nullptr;
    // Shared with the pool: a render-thread callback on a kept frame may run after the pool is gone.
    std::shared_ptr<Mutex> m_PoolMutex;
};

struct VideoFrameParameters
{
    bool yuv = true;
    int32_t widthShift = 0;
    bool separateChroma = true;
    int32_t width = 0;
    int32_t height = 0;
};

// An intrusive list: moving frames between lists allocates nothing.
struct VideoFrameList
{
    VideoClipImage* head = nullptr;
    VideoClipImage* tail = nullptr;

    bool Empty() const { return head == nullptr; }
    void PushBack(VideoClipImage& frame);
    void Remove(VideoClipImage& frame);
};

class VideoFramePool
{
public:
    ~VideoFramePool() { DestroyAllFrames(); }

    // Makes up to count frames; stops at the first whose picture memory fails.
    void Allocate(uint64_t count, const VideoFrameParameters& parameters);
    // The first frame not in use, claimed and not ready; null when all are in use.
    VideoClipImage* AcquireFreeFrame();
    // A claimed frame becomes ready with its index, time and the current loop offset, or free
    // again after a failed decode.
    void MarkFrameReady(VideoClipImage& frame, int64_t index, double time);
    void ReturnFrame(VideoClipImage& frame);
    uint64_t CountReadyFrames();
    VideoClipImage* FirstReadyFrame();
    // The latest ready frame strictly before t (only the ready run at the head counts), with the
    // times of the first and the last frame of that run (-1 when none).
    VideoClipImage* FindFrameForTime(double t, double& first, double& last);
    // Frees every frame from the head up to and including the given one; with keep, that frame
    // waits for the render thread before it can be reclaimed.
    void ReleaseFramesUpTo(VideoClipImage& frame, bool keep);
    void ResetFlags();
    // Looping switched off: frames decoded after a wrap (a larger offset) are dropped, the rest
    // lose their offset; without drops the loop offset starts again at 0.
    void RebaseOffsets();
    void AddLoopTimeOffset(float seconds);
    float GetLoopTimeOffset() const { return m_LoopTimeOffset.load(); }
    void DestroyAllFrames();
    // Writes the frame's planes into textures of their sizes; absent planes or textures are skipped.
    void UploadPlanes(VideoClipImage& frame, Texture2D* y, Texture2D* u, Texture2D* v);

    uint64_t GetFrameCount() const { return m_FrameCount; }
    std::atomic<int32_t> m_JobsInFlight{0};

private:
    void Reclaim();
    static void ClearKeptFrame(int eventId, void* data);
    static void DestroyFrameList(int eventId, void* data);

    VideoFrameList m_Frames;
    VideoFrameList m_Returning;
    uint64_t m_FrameCount = 0;
    std::shared_ptr<Mutex> m_Mutex = std::make_shared<Mutex>();
    std::atomic<float> m_LoopTimeOffset{0.0f};
};
