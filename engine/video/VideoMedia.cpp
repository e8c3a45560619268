#include "engine/video/VideoMedia.h"

#include <algorithm>
#include "engine/core/memory/Memory.h"
#include "engine/video/VideoMediaAttributes.h"
#include "engine/video/webm/VP8VideoMedia.h"

double VideoMedia::FrameRate()
{
    const MediaAttributes* attributes = GetAttributes();
    return attributes != nullptr ? attributes->GetFrameRate() : 0.0;
}

double VideoMedia::GetDuration()
{
    return VideoDurationOf(GetFrameCount(), FrameRate());
}

int64_t VideoMedia::TimeToFrame(double time)
{
    return VideoTimeToFrame(time, FrameRate());
}

double VideoMedia::FrameToTime(int64_t frame)
{
    return VideoFrameToTime(frame, FrameRate());
}

void VideoTimeAverage::AddSample(float sample)
{
    sample = std::clamp(sample, 0.0f, 1.0f);
    bool expectedFirst = false;
    if (m_HasSample.compare_exchange_strong(expectedFirst, true))
    {
        m_Value = sample;
        return;
    }
    float current = m_Value.load();
    while (!m_Value.compare_exchange_weak(current, std::clamp(current * (1.0f - m_Weight) + sample * m_Weight, 0.0f, 1.0f)))
    {
    }
}

bool VideoClipMedia::IsRemote(const char*) const
{
    return false;
}

bool VideoClipMedia::OpenAt(const char*, uint64_t, uint64_t, char, MediaAttributes*)
{
    return false;
}

bool VideoClipMedia::OpenWithAlternativePath(const char* path, const char*, uint64_t offset, uint64_t size, char mode, MediaAttributes* attributes)
{
    return OpenAt(path, offset, size, mode, attributes);
}

bool VideoClipMedia::FinishOpen(void*, uint64_t, uint64_t, MediaAttributes*)
{
    return true;
}

bool VideoClipMedia::DecodeFramePlanes(ImageReference&, ImageReference&, ImageReference&, int64_t&, double&)
{
    return false;
}

bool VideoClipMedia::SkipFrames(uint64_t)
{
    return false;
}

bool VideoClipMedia::Rewind()
{
    return false;
}

VideoClipMedia* CreateVideoMedia(int32_t kind)
{
    return kind == kVideoContainerWebM ? REDER_NEW(VP8VideoMedia, kMemVideo)() : nullptr;
}

void DestroyVideoMedia(VideoMedia* media)
{
    REDER_DELETE(media, kMemVideo);
}
