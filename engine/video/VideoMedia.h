// The decoder of one video file as playbacks and their outputs see it: attributes, frames,
// audio, seeks. VideoClipMedia adds opening, planar decoding, rewinding and the decode and seek
// time averages the playback schedules by.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"

class ImageReference;
class MediaAttributes;
class VideoTextureMedia;

class VideoMedia
{
public:
    virtual ~VideoMedia() = default;

    virtual MediaAttributes* GetAttributes() = 0;
    virtual void SetAudioTrackEnabled(uint16_t track, bool enabled) = 0;
    virtual bool DecodeNextFrame(ImageReference& image) = 0;
    virtual bool ReadAudio(uint16_t track, dynamic_array<float>& samples) = 0;
    virtual bool Seek(double time, float speed) = 0;
    virtual bool SeekToFrame(int64_t frame) = 0;
    virtual bool ReadFrameAt(int64_t frame, ImageReference& image) = 0;
    virtual bool ReadFrameAtTime(double time, ImageReference& image) = 0;
    // Frame arithmetic over the attributes' frame rate (0 without a positive rate).
    virtual double GetDuration();
    virtual uint64_t GetFrameCount() = 0;
    virtual void GetFrameRange(uint64_t& first, uint64_t& last) = 0;
    virtual int64_t TimeToFrame(double time);
    virtual double FrameToTime(int64_t frame);
    virtual int32_t GetError() { return 0; }
    virtual core::string GetPath() const = 0;

private:
    double FrameRate();
};

// An exponential average changed from several threads: the first sample replaces the value,
// later ones weigh in by the weight; values stay in [0, 1].
class VideoTimeAverage
{
public:
    explicit VideoTimeAverage(float weight = 0.9f) : m_Weight(weight) {}
    void AddSample(float sample);
    float Get() const { return m_Value.load(); }

private:
    std::atomic<float> m_Value{0.0f};
    std::atomic<bool> m_HasSample{false};
    float m_Weight;
};

class VideoClipMedia : public VideoMedia
{
public:
    virtual bool IsRemote(const char* path) const;
    virtual bool Open(const char* path, char mode, MediaAttributes* attributes) = 0;
    virtual bool OpenAt(const char* path, uint64_t offset, uint64_t size, char mode, MediaAttributes* attributes);
    virtual bool OpenWithAlternativePath(const char* path, const char* alternativePath, uint64_t offset, uint64_t size, char mode,
                                         MediaAttributes* attributes);
    virtual bool FinishOpen(void* loadContext, uint64_t offset, uint64_t size, MediaAttributes* attributes);
    virtual void Close() = 0;
    virtual bool DecodeFrame(ImageReference& image, int64_t& frameIndex, double& time) = 0;
    virtual bool DecodeFramePlanes(ImageReference& image, ImageReference& u, ImageReference& v, int64_t& frameIndex, double& time);
    virtual bool SkipFrames(uint64_t count);
    virtual bool Rewind();
    virtual void Cancel() { m_Cancelled = true; }
    virtual bool IsCancelled() const { return m_Cancelled; }
    virtual bool HasSeparateChromaPlanes() const { return true; }
    virtual bool SupportsTextureOutput() const { return false; }
    // The texture side of a media that decodes into textures; null for the others.
    virtual VideoTextureMedia* GetTextureMedia() { return nullptr; }
    virtual void Shutdown() = 0;

    VideoTimeAverage m_AverageDecodeTime;
    VideoTimeAverage m_AverageSeekTime;

private:
    std::atomic<bool> m_Cancelled{false};
};

// Kind 4 gives a new WebM media (under the video label); every other kind gives null.
VideoClipMedia* CreateVideoMedia(int32_t kind);
// Nothing for null.
void DestroyVideoMedia(VideoMedia* media);
