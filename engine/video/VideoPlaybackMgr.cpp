#include "engine/video/VideoPlaybackMgr.h"
#include <algorithm>
#include "engine/video/VideoMediaAttributes.h"
#include "engine/video/avf/VideoTextureCache.h"
#include "engine/video/webm/VideoDecodeScheduler.h"

namespace
{
VideoPlaybackFactory* s_NativeFactory = nullptr;
VideoPlaybackFactory* s_ClipFactory = nullptr;
VideoPlaybackMgr* s_PlaybackMgr = nullptr;

VideoPlaybackMgr& GetOrCreatePlaybackMgr()
{
    if (s_PlaybackMgr == nullptr)
        s_PlaybackMgr = new VideoPlaybackMgr();
    return *s_PlaybackMgr;
}

bool Erase(std::vector<VideoPlayback*>& list, VideoPlayback* playback)
{
    auto it = std::find(list.begin(), list.end(), playback);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}
} // namespace

bool IsSupportedContainer(const char* path)
{
    const int32_t kind = GetContainerKind(path);
    return kind == kVideoContainerPlatform || kind == kVideoContainerWebM;
}

void SetVideoNativePlaybackFactory(VideoPlaybackFactory* factory)
{
    s_NativeFactory = factory;
}

void SetVideoClipPlaybackFactory(VideoPlaybackFactory* factory)
{
    s_ClipFactory = factory;
}

VideoPlaybackMgr::~VideoPlaybackMgr()
{
    for (std::vector<VideoPlayback*>* list : {&m_ClipPlaybacks, &m_NativePlaybacks})
        while (!list->empty())
        {
            VideoPlayback* playback = list->back();
            playback->ReleaseLoadContext();
            DestroyPlayback(playback);
            Erase(*list, playback);
        }
    DestroyQueuedPlaybacks(true);
}

VideoPlayback* VideoPlaybackMgr::CreateClipPlayback(const VideoPlaybackRequest& request, const VideoPlaybackCallbacks& callbacks, bool updateByManager)
{
    if (request.path.empty())
        return nullptr;
    VideoPlaybackRequest decided = request;
    if (decided.containerKind == kVideoContainerUndecided)
        decided.containerKind = GetContainerKind(decided.path.c_str());
    decided.frameQueueSize = uint32_t(m_FrameQueueSize);
    const bool native = s_NativeFactory != nullptr && s_NativeFactory->CanCreate(decided.containerKind, decided.allowGpuConversion);
    VideoPlaybackFactory* factory = native ? s_NativeFactory : s_ClipFactory;
    if (factory == nullptr || (!native && !factory->CanCreate(decided.containerKind, decided.allowGpuConversion)))
        return nullptr;
    VideoPlayback* playback = factory->Create(decided, callbacks);
    if (playback == nullptr)
        return nullptr;
    if (playback->GetError() != 0)
    {
        delete playback;
        return nullptr;
    }
    (native ? m_NativePlaybacks : m_ClipPlaybacks).push_back(playback);
    if (updateByManager)
        m_UpdatedPlaybacks.push_back(playback);
    return playback;
}

void VideoPlaybackMgr::DestroyPlayback(VideoPlayback* playback)
{
    playback->DetachCallbacks();
    playback->Stop();
    if (!playback->IsPrepareDone())
    {
        // Its load still runs: the playback asks for its removal again once the load has ended.
        playback->MarkForDeletion();
        if (std::find(m_UpdatedPlaybacks.begin(), m_UpdatedPlaybacks.end(), playback) == m_UpdatedPlaybacks.end())
            m_UpdatedPlaybacks.push_back(playback);
        return;
    }
    Erase(m_UpdatedPlaybacks, playback);
    if (Erase(m_ClipPlaybacks, playback))
    {
        // Its jobs are told to end; an update on the main thread destroys it once they have.
        playback->MarkForDeletion();
        Mutex::AutoLock lock(m_DeletionLock);
        m_DeletionQueue.push_back(playback);
        return;
    }
    Erase(m_NativePlaybacks, playback);
    delete playback;
}

void VideoPlaybackMgr::Update()
{
    GetVideoDecodeScheduler().ScheduleDecodes();
    for (size_t i = 0; i < m_UpdatedPlaybacks.size();)
    {
        VideoPlayback* playback = m_UpdatedPlaybacks[i];
        playback->Update();
        // An update that removed its entry leaves the next one at the same index.
        if (i < m_UpdatedPlaybacks.size() && m_UpdatedPlaybacks[i] == playback)
            ++i;
    }
    DestroyQueuedPlaybacks(false);
    // Platform player frames the GPU has finished with go, those of destroyed playbacks too.
    PollVideoTextureCaches();
}

size_t VideoPlaybackMgr::GetDeletionQueueCount()
{
    Mutex::AutoLock lock(m_DeletionLock);
    return m_DeletionQueue.size();
}

void VideoPlaybackMgr::DestroyQueuedPlaybacks(bool all)
{
    std::vector<VideoPlayback*> queued;
    {
        Mutex::AutoLock lock(m_DeletionLock);
        queued.swap(m_DeletionQueue);
    }
    std::vector<VideoPlayback*> waiting;
    for (VideoPlayback* playback : queued)
    {
        if (all || playback->HaveJobsEnded())
            delete playback;
        else
            waiting.push_back(playback);
    }
    if (waiting.empty())
        return;
    Mutex::AutoLock lock(m_DeletionLock);
    m_DeletionQueue.insert(m_DeletionQueue.begin(), waiting.begin(), waiting.end());
}

VideoPlaybackMgr* GetVideoPlaybackMgr()
{
    return s_PlaybackMgr;
}

VideoPlayback* CreateVideoClipPlayback(const VideoPlaybackRequest& request, const VideoPlaybackCallbacks& callbacks, bool updateByManager)
{
    return GetOrCreatePlaybackMgr().CreateClipPlayback(request, callbacks, updateByManager);
}

VideoPlayback* CreateVideoPlayback(const core::string& url, bool allowGpuConversion, const VideoPlaybackCallbacks& callbacks, bool updateByManager)
{
    VideoPlaybackRequest request;
    request.path = url;
    request.alternativePath = url;
    request.containerKind = GetContainerKind(url.c_str());
    request.allowGpuConversion = allowGpuConversion;
    return CreateVideoClipPlayback(request, callbacks, updateByManager);
}

void DestroyVideoPlayback(VideoPlayback* playback)
{
    if (playback != nullptr && s_PlaybackMgr != nullptr)
        s_PlaybackMgr->DestroyPlayback(playback);
}

void UpdateVideoPlaybacks()
{
    if (s_PlaybackMgr != nullptr)
        s_PlaybackMgr->Update();
}

void ReleaseVideoPlaybackMgr()
{
    delete s_PlaybackMgr;
    s_PlaybackMgr = nullptr;
}
