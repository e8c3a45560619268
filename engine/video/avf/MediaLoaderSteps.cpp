#include "engine/video/avf/MediaLoaderSteps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <strings.h>
#include "engine/core/logging/LogAssert.h"

namespace
{
constexpr int kMaxTracksReopens = 4;
constexpr uint32_t kPositiveInfinity = 4;
constexpr uint32_t kNegativeInfinity = 8;
constexpr uint32_t kIndefinite = 16;
}

VideoMediaTime DivideTime(VideoMediaTime time, int32_t n)
{
    const int64_t scaled = int64_t(time.timescale) * int64_t(n);
    if (time.IsValid() && n != 0 && scaled > 0 && scaled <= std::numeric_limits<int32_t>::max())
        return VideoMediaTime::Make(time.value, int32_t(scaled));
    if (n != 0)
    {
        VideoMediaTime result = time;
        result.value = int64_t(std::llround(double(time.value) * (1.0 / double(n))));
        return result;
    }
    const bool numeric = (time.flags & VideoMediaTime::kValid) != 0 && (time.flags & (kPositiveInfinity | kNegativeInfinity | kIndefinite)) == 0;
    if (!numeric)
        return time;
    if (time.value == 0)
        return VideoMediaTime();
    VideoMediaTime infinite;
    infinite.flags = VideoMediaTime::kValid | (((time.value > 0) == (time.timescale > 0)) ? kPositiveInfinity : kNegativeInfinity);
    return infinite;
}

MediaSeekTolerances RateChangeSeekTolerances(float rate, int32_t multiplier, int32_t timescale)
{
    const double seconds = double(std::fabs(rate)) * 0.5 / double(std::max(multiplier, 1));
    const VideoMediaTime tolerance = VideoMediaTime::FromSeconds(seconds, timescale);
    const VideoMediaTime zero = VideoMediaTime::Make(0, timescale);
    return {rate > 0.0f ? zero : tolerance, rate < 0.0f ? zero : tolerance};
}

std::string NormalizeLoaderURL(const char* url)
{
    std::string text = url != nullptr ? url : "";
    if (text.find('\\') == std::string::npos)
        return text;
    WarningString(("URL passed to VideoPlayer contains '\\' which is explicitly forbidden by RFC 2396. They were changed to '/'.\n" + text + "\n").c_str());
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

bool IsHttpURL(const char* url)
{
    return url != nullptr && (strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0);
}

MediaLoaderKeyLoading::Outcome MediaLoaderKeyLoading::Check(const char* const* keys, const bool* keyLoaded, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (keyLoaded[i])
            continue;
        if (std::strcmp(keys[i], "tracks") == 0 && ++m_FailedLoadTracksAttempts <= kMaxTracksReopens)
            return kReopen;
        return kFailed;
    }
    m_FailedLoadTracksAttempts = 0;
    return kLoaded;
}
