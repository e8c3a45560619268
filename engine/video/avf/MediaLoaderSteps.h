// The media loader's steps that need no media kit: composition time, seek tolerances for a rate
// change, the URL it opens, and the retries of an asset whose tracks failed to load.
#pragma once
#include <cstdint>
#include <string>
#include "engine/video/avf/AVFoundationMediaLoader.h"

// t divided by n on the media kit's terms: a finer time scale when that stays valid, else the
// value scaled; n = 0 gives an invalid or infinite time for a numeric t.
VideoMediaTime DivideTime(VideoMediaTime time, int32_t n);

// The seek a rate change makes lands within |rate| x 0.5 / multiplier seconds on the side the
// playback moves to, and exactly on the other side.
struct MediaSeekTolerances
{
    VideoMediaTime before;
    VideoMediaTime after;
};
MediaSeekTolerances RateChangeSeekTolerances(float rate, int32_t multiplier, int32_t timescale);

// The URL a player opens: backslashes, which RFC 2396 forbids, become slashes with a warning
// naming the URL.
std::string NormalizeLoaderURL(const char* url);
bool IsHttpURL(const char* url);

// Loading the asset's keys: a "tracks" key that did not load reopens the asset, up to four
// times; after that, or for any other key, the load failed.
class MediaLoaderKeyLoading
{
public:
    enum Outcome
    {
        kLoaded,
        kReopen,
        kFailed
    };
    // keyLoaded[i] for keys[i], in order.
    Outcome Check(const char* const* keys, const bool* keyLoaded, int count);
    int32_t GetFailedTracksAttempts() const { return m_FailedLoadTracksAttempts; }
    void Reset() { m_FailedLoadTracksAttempts = 0; }

private:
    int32_t m_FailedLoadTracksAttempts = 0;
};
