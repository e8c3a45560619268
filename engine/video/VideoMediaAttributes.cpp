#include "engine/video/VideoMediaAttributes.h"
#include <cstdint>
#include <cstring>
#include <strings.h>
#include "engine/core/memory/Memory.h"

namespace
{
// The extension of the last path component, without a URL query.
core::string ExtensionOf(const char* path)
{
    const char* component = std::strrchr(path, '/');
    component = component != nullptr ? component + 1 : path;
    const char* dot = std::strrchr(component, '.');
    if (dot == nullptr)
        return core::string(kMemVideo);
    const char* extension = dot + 1;
    const char* query = std::strchr(extension, '?');
    return core::string(extension, query != nullptr ? size_t(query - extension) : std::strlen(extension), kMemVideo);
}

bool IsUrl(const char* path)
{
    return std::strstr(path, "://") != nullptr;
}
}

int32_t GetContainerKind(const char* path)
{
    struct Entry
    {
        const char* extension;
        int32_t kind;
    };
    static const Entry kEntries[] = {
        {"mov", 0}, {"dv", 0}, {"mp4", 0}, {"m4v", 0}, {"mpg", 0}, {"mpeg", 0}, {"ogv", 3}, {"vp8", 4}, {"webm", 4}, {"resource", 4},
    };
    const core::string extension = ExtensionOf(path);
    for (const Entry& entry : kEntries)
        if (strcasecmp(extension.c_str(), entry.extension) == 0)
            return entry.kind;
    if (!IsUrl(path) || strncasecmp(path, "file://", 7) == 0)
        return kVideoContainerUndecided;
    return kVideoContainerPlatform;
}

void SimpleMediaAttributes::SetDimensions(int32_t width, int32_t height)
{
    m_Width = width, m_Height = height;
    SetDisplayRect(0, 0, width, height);
}

void SimpleMediaAttributes::GetDisplayRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const
{
    x = m_DisplayX, y = m_DisplayY, width = m_DisplayWidth, height = m_DisplayHeight;
}

void SimpleMediaAttributes::SetDisplayRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    m_DisplayX = x, m_DisplayY = y, m_DisplayWidth = width, m_DisplayHeight = height;
}

void SimpleMediaAttributes::SetChannelCount(uint16_t track, uint16_t channels)
{
    if (track < m_AudioTracks.size())
        m_AudioTracks[track].channelCount = channels;
}

uint16_t SimpleMediaAttributes::GetChannelCount(uint16_t track) const
{
    return track < m_AudioTracks.size() ? m_AudioTracks[track].channelCount : 0;
}

void SimpleMediaAttributes::SetSampleRate(uint16_t track, uint32_t rate)
{
    if (track < m_AudioTracks.size())
        m_AudioTracks[track].sampleRate = rate;
}

uint32_t SimpleMediaAttributes::GetSampleRate(uint16_t track) const
{
    return track < m_AudioTracks.size() ? m_AudioTracks[track].sampleRate : 0;
}

void SimpleMediaAttributes::SetLanguage(uint16_t track, const core::string& language)
{
    if (track < m_AudioTracks.size())
        m_AudioTracks[track].language = language;
}

core::string SimpleMediaAttributes::GetLanguage(uint16_t track) const
{
    return track < m_AudioTracks.size() ? m_AudioTracks[track].language : core::string(kMemVideo);
}

void SimpleMediaAttributes::CopyFrom(const MediaAttributes& other)
{
    SetCode0(other.GetCode0());
    int32_t a = 0, b = 0, c = 0, d = 0;
    other.GetDimensions(a, b);
    SetDimensions(a, b);
    other.GetDisplayRect(a, b, c, d);
    SetDisplayRect(a, b, c, d);
    uint32_t numerator = 1, denominator = 1;
    other.GetPixelAspectRatio(numerator, denominator);
    SetPixelAspectRatio(numerator, denominator);
    SetFrameRate(other.GetFrameRate());
    SetCode1(other.GetCode1());
    SetFrameCount(other.GetFrameCount());
    SetAlphaLayout(other.GetAlphaLayout());
    SetSplitAlpha(other.GetSplitAlpha());
    SetCode2(other.GetCode2());
    SetCode3(other.GetCode3());
    const uint16_t tracks = other.GetAudioTrackCount();
    SetAudioTrackCount(tracks);
    for (uint16_t track = 0; track < tracks; ++track)
    {
        SetChannelCount(track, other.GetChannelCount(track));
        SetSampleRate(track, other.GetSampleRate(track));
        SetLanguage(track, other.GetLanguage(track));
    }
}

MediaAttributes* SimpleMediaAttributes::Clone(MemLabelId label) const
{
    SimpleMediaAttributes* copy = REDER_NEW(SimpleMediaAttributes, label)();
    copy->CopyFrom(*this);
    return copy;
}

double VideoDurationOf(uint64_t frameCount, double frameRate)
{
    return frameRate > 0.0 ? double(frameCount) / frameRate : 0.0;
}

int64_t VideoTimeToFrame(double time, double frameRate)
{
    // Stored rates and times come from outside: no frame for NaN, the int64 range at the extremes.
    const double frame = time * frameRate + 0.5;
    if (!(frame == frame))
        return 0;
    if (frame >= 9.2233720368547748e18)
        return INT64_MAX;
    if (frame <= -9.2233720368547748e18)
        return INT64_MIN;
    return int64_t(frame);
}

double VideoFrameToTime(int64_t frame, double frameRate)
{
    return frameRate > 0.0 ? double(frame) / frameRate : 0.0;
}
