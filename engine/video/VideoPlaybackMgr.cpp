#include "engine/video/VideoPlaybackMgr.h"
#include <algorithm>
#include "engine/video/VideoMediaAttributes.h"
#include "engine/video/avf/VideoTextureCache.h"
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/video/webm/VideoClipPlayback.h"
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

// The manager is gone and the last destruction has handed its playback over: the queue goes on
// the main thread, where playbacks are destroyed.
void ReleaseOrphanedDeletionQueue(void* data)
{
    DeletionQueue* queue = static_cast<DeletionQueue*>(data);
    queue->DestroyQueued();
    delete queue;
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

void DeletionQueue::Push(VideoPlayback* playback)
{
    bool last = false;
    {
        SimpleLock::AutoLock guard(lock);
        playbacks.push_back(playback);
        last = --pending == 0 && orphaned;
    }
    if (!last)
        return;
    if (BackgroundJobQueue* background = GetBackgroundJobQueue())
        background->ScheduleMainThreadJob(&ReleaseOrphanedDeletionQueue, this);
    else
        ReleaseOrphanedDeletionQueue(this);
}

void DeletionQueue::DestroyQueued()
{
    std::vector<VideoPlayback*> queued;
    {
        SimpleLock::AutoLock guard(lock);
        queued.swap(playbacks);
    }
    for (VideoPlayback* playback : queued)
    {
        destroying.erase(std::remove(destroying.begin(), destroying.end(), playback), destroying.end());
        delete playback;
    }
}

void DeletionQueue::FinishPending()
{
    for (VideoPlayback* playback : destroying)
        static_cast<VideoClipPlayback*>(playback)->WaitForDestruction();
    DestroyQueued();
}

VideoPlaybackMgr::~VideoPlaybackMgr()
{
    RemoveAllPlaybacks();
    m_DeletionQueue->DestroyQueued();
    // Destructions still running free the queue when the last of them ends.
    bool running = false;
    {
        SimpleLock::AutoLock guard(m_DeletionQueue->lock);
        running = m_DeletionQueue->pending.load() > 0;
        m_DeletionQueue->orphaned = running;
    }
    if (!running)
        delete m_DeletionQueue;
}

void VideoPlaybackMgr::RemoveAllPlaybacks()
{
    for (std::vector<VideoPlayback*>* list : {&m_ClipPlaybacks, &m_NativePlaybacks})
        while (!list->empty())
        {
            VideoPlayback* playback = list->back();
            playback->ReleaseLoadContext();
            DestroyPlayback(playback);
            Erase(*list, playback);
        }
}

void VideoPlaybackMgr::FinishDestructions()
{
    RemoveAllPlaybacks();
    m_DeletionQueue->FinishPending();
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
        // Destroyed once its jobs have ended, without waiting for them here.
        if (VideoClipPlayback* clip = dynamic_cast<VideoClipPlayback*>(playback))
        {
            clip->ScheduleDestruction(*m_DeletionQueue);
            return;
        }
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
    m_DeletionQueue->DestroyQueued();
    // Platform player frames the GPU has finished with go, those of destroyed playbacks too.
    PollVideoTextureCaches();
}

size_t VideoPlaybackMgr::GetDeletionQueueCount()
{
    SimpleLock::AutoLock guard(m_DeletionQueue->lock);
    return m_DeletionQueue->playbacks.size();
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

void FinishVideoPlaybackDestructions()
{
    if (s_PlaybackMgr != nullptr)
        s_PlaybackMgr->FinishDestructions();
}

void ReleaseVideoPlaybackMgr()
{
    delete s_PlaybackMgr;
    s_PlaybackMgr = nullptr;
}
