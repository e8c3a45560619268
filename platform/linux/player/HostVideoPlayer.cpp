#include "platform/linux/player/HostVideoPlayer.h"

#include <algorithm>
#include <vector>
#include "engine/core/time/Clock.h"
#include "engine/video/VideoDataProvider.h"
#include "engine/video/webm/WebmIndex.h"
#include "platform/linux/host/RunLoop.h"

namespace
{
std::vector<HostVideoPlayer*>& LivePlayers()
{
    static std::vector<HostVideoPlayer*> players;
    return players;
}

} // namespace

HostVideoPlayer::~HostVideoPlayer()
{
    GetMainRunLoop().CancelMainQueueBlocks(this);
    std::erase(LivePlayers(), this);
}

bool HostVideoPlayer::loadVideo(const std::string& url)
{
    const std::string path = ZintraFullScreenVideo::filePathOfUrl(url);
    VideoDataFileProvider provider;
    if (path.empty() || !provider.OpenSource(path.c_str(), 0, 0))
        return false;
    WebmIndex index;
    const bool readable = index.Build(provider) == WebmIndexResult::kOk;
    for (const WebmTrack& track : index.tracks)
        if (track.type == kWebmTrackVideo)
        {
            m_Width = float(track.width);
            m_Height = float(track.height);
        }
    int64_t lengthNs = index.durationNs;
    if (lengthNs < 0 && !index.blocks.empty())
        lengthNs = index.blocks.back().timeNs;
    m_Duration = double(std::max<int64_t>(lengthNs, 0)) * 1e-9;
    // Copies of the delegate calls run, so that they may end (and drop) this player.
    GetMainRunLoop().PostToMainQueue(this, [this, readable] {
        if (readable)
        {
            if (std::function<void()> ready = onPlayerReady)
                ready();
        }
        else if (std::function<void(const std::string&)> failed = onPlayerError)
            failed("the file is not a WebM clip");
    });
    return true;
}

void HostVideoPlayer::playVideoPlayer()
{
    if (m_Start >= 0)
        return;
    m_Start = GetClock().GetSeconds();
    LivePlayers().push_back(this);
}

void HostVideoPlayer::unloadPlayer()
{
    GetMainRunLoop().CancelMainQueueBlocks(this);
    std::erase(LivePlayers(), this);
    m_Start = -1;
}

double HostVideoPlayer::currentTime()
{
    return m_Start < 0 ? 0.0 : std::min(GetClock().GetSeconds() - m_Start, m_Duration);
}

void HostVideoPlayer::Tick()
{
    if (m_Start < 0 || GetClock().GetSeconds() - m_Start < m_Duration)
        return;
    std::erase(LivePlayers(), this);
    // The end is told from the run loop: finishing destroys this player.
    GetMainRunLoop().PostToMainQueue(this, [this] {
        if (std::function<void()> finished = onPlayerDidFinishPlayingVideo)
            finished();
    });
}

void HostVideoPlayer::TickAll()
{
    const std::vector<HostVideoPlayer*> players = LivePlayers();
    for (HostVideoPlayer* player : players)
        player->Tick();
}
