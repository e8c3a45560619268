// Chooses and creates a playback for a clip or URL by its container kind, from the back ends that
// registered: the platform player first, then the engine's own clip playback. The one manager
// keeps every playback it made, updates those registered for it once per frame and removes
// playbacks without waiting on their jobs: a playback whose load still runs removes itself once
// the load has ended, a clip playback is destroyed once its destruction jobs have run.
#pragma once
#include <atomic>
#include <vector>
#include "engine/core/threads/SimpleLock.h"
#include "engine/video/VideoPlayback.h"

// Clip playbacks whose jobs have all ended, destroyed by the manager's update on the main thread.
// The pending count holds the destructions whose jobs have not run yet.
struct DeletionQueue
{
    std::vector<VideoPlayback*> playbacks;
    std::atomic<int32_t> pending{0};
    SimpleLock lock;
    // The manager is gone: the last pending destruction hands the queue to the main thread.
    bool orphaned = false;
    // Main thread: the clip playbacks whose destruction was scheduled and that are not destroyed yet.
    std::vector<VideoPlayback*> destroying;

    // Any thread: a destruction's last job hands its playback over.
    void Push(VideoPlayback* playback);
    // Main thread: destroys the playbacks handed over so far.
    void DestroyQueued();
    // Main thread: waits for the jobs of every destruction still running, then destroys them all.
    void FinishPending();
};

// The kinds a URL may name: the platform's (0) and WebM (4).
bool IsSupportedContainer(const char* path);

// Back ends register at start-up and unregister at clean-up (null removes).
void SetVideoNativePlaybackFactory(VideoPlaybackFactory* factory);
void SetVideoClipPlaybackFactory(VideoPlaybackFactory* factory);

class VideoPlaybackMgr
{
public:
    // Removes every playback still alive; their loads are ended first.
    virtual ~VideoPlaybackMgr();

    // Removes every playback and waits for their destructions to end.
    void FinishDestructions();
    VideoPlayback* CreateClipPlayback(const VideoPlaybackRequest& request, const VideoPlaybackCallbacks& callbacks, bool updateByManager);
    void DestroyPlayback(VideoPlayback* playback);
    void Update();

    size_t GetClipPlaybackCount() const { return m_ClipPlaybacks.size(); }
    size_t GetNativePlaybackCount() const { return m_NativePlaybacks.size(); }
    size_t GetUpdatedPlaybackCount() const { return m_UpdatedPlaybacks.size(); }
    size_t GetDeletionQueueCount();
    int32_t GetPendingDeletionCount() const { return m_DeletionQueue->pending.load(); }

private:
    void RemoveAllPlaybacks();

    std::vector<VideoPlayback*> m_ClipPlaybacks;
    std::vector<VideoPlayback*> m_NativePlaybacks;
    // Registered for manager updates, and those waiting for their load before deletion.
    std::vector<VideoPlayback*> m_UpdatedPlaybacks;
    int32_t m_FrameQueueSize = 16;
    DeletionQueue* m_DeletionQueue = new DeletionQueue();
};

// Null before the first creation and after the release.
VideoPlaybackMgr* GetVideoPlaybackMgr();

// Kind 6 is decided from the path. Null for an empty path, when no back end can play it or when
// the playback failed at once. With updateByManager the manager runs the playback's Update.
VideoPlayback* CreateVideoClipPlayback(const VideoPlaybackRequest& request, const VideoPlaybackCallbacks& callbacks, bool updateByManager = false);
VideoPlayback* CreateVideoPlayback(const core::string& url, bool allowGpuConversion, const VideoPlaybackCallbacks& callbacks, bool updateByManager = false);
// Nothing for null or when no manager exists.
void DestroyVideoPlayback(VideoPlayback* playback);
// The manager's per-frame update: decodes scheduled, registered playbacks updated, removed ones destroyed.
void UpdateVideoPlaybacks();
// At quit, before the job queues stop: nothing would run a destruction's later steps, so every
// playback is removed and its destruction waited for.
void FinishVideoPlaybackDestructions();
void ReleaseVideoPlaybackMgr();
