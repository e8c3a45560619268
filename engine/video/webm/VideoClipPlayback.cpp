#include "engine/video/webm/VideoClipPlayback.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/core/jobs/JobBatchDispatcher.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/time/Clock.h"
#include "engine/video/VideoMediaAttributes.h"
#include "engine/video/VideoPlaybackMgr.h"
#include "engine/video/webm/VP8VideoMedia.h"
#include "engine/video/webm/AudioTrackOutput.h"
#include "engine/video/webm/VideoMediaMemoryOutput.h"
#include "engine/video/webm/VideoMediaTextureOutput.h"

namespace
{
constexpr int32_t kErrorOpenFailed = 2;
std::atomic<bool> s_WaitForDueFrames{false};

// A remote open waits for the previous load of its lane, which bounds the remote opens running at
// once to the number of lanes. Made on first use; a load never outlives its playback, so once no
// clip playback is left every fence is done and the lanes are made again with the next one.
struct LoadLanes
{
    std::vector<JobFence> fences;
    size_t index = 0;
    int32_t playbacks = 0;
};
LoadLanes s_LoadLanes;

void UseLoadLanes(const BackgroundJobQueue& queue)
{
    if (s_LoadLanes.playbacks++ == 0 || s_LoadLanes.fences.empty())
    {
        s_LoadLanes.fences.assign(size_t(std::max(queue.GetWorkerCount() / 2, 1)), JobFence());
        s_LoadLanes.index = 0;
    }
}

void LeaveLoadLanes()
{
    if (--s_LoadLanes.playbacks == 0)
        s_LoadLanes.fences.clear();
}
}

void VideoClipPlayback::SetWaitForDueFrames(bool wait)
{
    s_WaitForDueFrames = wait;
}

// What the load job opens; shared with the job, which lets go of it before its fence is done.
struct VideoClipPlayback::LoadContext
{
    VideoPlaybackRequest request;
    uint32_t frameQueueSize = 16;
    struct MediaDeleter
    {
        void operator()(VP8VideoMedia* media) const { DestroyVideoMedia(media); }
    };
    std::unique_ptr<VP8VideoMedia, MediaDeleter> media;
    std::unique_ptr<VideoMediaOutput> output;
    VideoMediaMemoryOutput* memoryOutput = nullptr;
    std::atomic<bool> abandoned{false};
    std::atomic<bool> done{false};
    bool opened = false;
};

struct VideoClipPlayback::SeekJob
{
    VP8VideoMedia* media;
    double target;
    float speed;
    int32_t generation;
    std::atomic<int32_t>* generationPointer;
};

VideoClipPlayback::VideoClipPlayback(const VideoPlaybackRequest& request, const VideoPlaybackCallbacks& callbacks, uint32_t frameQueueSize)
    : m_Callbacks(callbacks)
{
    int32_t kind = request.containerKind;
    if (kind == kVideoContainerUndecided)
        kind = GetContainerKind(request.path.c_str());
    // Only the WebM kind gives a media.
    VideoClipMedia* media = CreateVideoMedia(kind);
    BackgroundJobQueue* queue = GetBackgroundJobQueue();
    if (media == nullptr || queue == nullptr)
    {
        DestroyVideoMedia(media);
        m_Error = kErrorOpenFailed;
        return;
    }
    m_Load = std::make_shared<LoadContext>();
    m_Load->request = request;
    m_Load->frameQueueSize = frameQueueSize;
    m_Load->media.reset(static_cast<VP8VideoMedia*>(media));
    UseLoadLanes(*queue);
    JobFence& lane = s_LoadLanes.fences[s_LoadLanes.index];
    const JobFence after = m_Load->media->IsRemote(request.path.c_str()) ? lane : JobFence();
    m_LoadFence = queue->ScheduleJob(&LoadJob, new std::shared_ptr<LoadContext>(m_Load), after);
    lane = m_LoadFence;
    s_LoadLanes.index = (s_LoadLanes.index + 1) % s_LoadLanes.fences.size();
    GetVideoDecodeScheduler().Add(*this);
}

VideoClipPlayback::~VideoClipPlayback()
{
    GetVideoDecodeScheduler().Remove(*this);
    ++m_Generation;
    ReleaseLoadContext();
    // Done already when the manager destroys it. The load job may still hold the load context
    // after marking it done: its last reference must not go on the job's thread.
    SyncFence(m_LoadFence);
    // Queued decode and seek jobs see the new generation and end at once.
    SyncFence(m_DecodeFence);
    if (m_Load == nullptr)
        return;
    LeaveLoadLanes();
    // The output goes before the media it reads, then the audio tracks it fed.
    m_Output = nullptr;
    m_MemoryOutput = nullptr;
    m_Media = nullptr;
    m_Load.reset();
    ReleaseAudioOutputs();
}

void VideoClipPlayback::ReleaseAudioOutputs()
{
    m_AudioOutputs.clear();
}

void VideoClipPlayback::DiscardQueuedAudio()
{
    for (const std::unique_ptr<AudioTrackOutput>& output : m_AudioOutputs)
        if (output != nullptr)
            output->DiscardQueuedFrames();
}

void VideoClipPlayback::MarkForDeletion()
{
    m_DestroyRequested = true;
}

void VideoClipPlayback::ReleaseLoadContext()
{
    if (m_Load == nullptr || m_Prepared || m_LoadReleased)
        return;
    // A load still running ends at its next step; the destruction waits for it, not this call.
    m_Load->abandoned = true;
    m_Load->media->Cancel();
    m_LoadReleased = true;
}

void VideoClipPlayback::ScheduleDestruction(DeletionQueue& queue)
{
    GetVideoDecodeScheduler().Remove(*this);
    ++queue.pending;
    queue.destroying.push_back(this);
    ++m_Generation;
    m_DeletionQueue = &queue;
    JobFence destruction;
    ScheduleJobDepends(destruction, &DestructionJob, this, m_DecodeFence);
    m_DecodeFence = destruction;
}

void VideoClipPlayback::DestructionJob(void* data)
{
    VideoClipPlayback* playback = static_cast<VideoClipPlayback*>(data);
    if (BackgroundJobQueue* background = GetBackgroundJobQueue())
        playback->m_ShutdownFence = background->ScheduleJob(&ShutdownJob, playback, playback->m_LoadFence);
    else
        ShutdownJob(playback);
}

void VideoClipPlayback::WaitForDestruction()
{
    // The first job stores the background step's fence before its own fence is done.
    SyncFence(m_DecodeFence);
    if (BackgroundJobQueue* background = GetBackgroundJobQueue())
        background->GetQueue().WaitForFence(m_ShutdownFence);
}

void VideoClipPlayback::ShutdownJob(void* data)
{
    VideoClipPlayback* playback = static_cast<VideoClipPlayback*>(data);
    if (playback->m_Load != nullptr && playback->m_Load->media != nullptr)
        playback->m_Load->media->Shutdown();
    if (playback->m_Load != nullptr && playback->m_Load->output != nullptr)
        playback->m_Load->output->OnDestroy();
    playback->m_DeletionQueue->Push(playback);
}

void VideoClipPlayback::DetachCallbacks()
{
    VideoPlayback::DetachCallbacks();
    m_Callbacks = VideoPlaybackCallbacks();
    m_SeekCallback = nullptr;
    m_SeekUser = nullptr;
    for (SeekRequest& request : m_SeekRequests)
        request.callback = nullptr, request.user = nullptr;
}

void VideoClipPlayback::LoadJob(void* data)
{
    std::unique_ptr<std::shared_ptr<LoadContext>> holder(static_cast<std::shared_ptr<LoadContext>*>(data));
    LoadContext& state = **holder;
    if (!state.abandoned)
    {
        SimpleMediaAttributes attributes;
        attributes.SetAlphaLayout(state.request.splitAlpha ? kVideoAlphaSplit : state.request.allowGpuConversion ? kVideoAlphaConvertOnGpu : kVideoAlphaNone);
        attributes.SetSplitAlpha(state.request.splitAlpha ? 1 : 0);
        const VideoPlaybackRequest& r = state.request;
        state.opened = state.media->OpenWithAlternativePath(r.path.c_str(), r.alternativePath.c_str(), r.offset, r.size, 'r', &attributes);
        VideoTextureMedia* textures = state.opened ? state.media->GetTextureMedia() : nullptr;
        if (state.opened && r.allowGpuConversion && state.media->SupportsTextureOutput() && textures != nullptr)
            state.output = std::make_unique<VideoMediaTextureOutput>(*state.media, *textures);
        else if (state.opened)
        {
            auto memory = std::make_unique<VideoMediaMemoryOutput>(*state.media, r.allowGpuConversion, state.frameQueueSize);
            state.memoryOutput = memory.get();
            state.output = std::move(memory);
        }
        else
            state.media->Cancel();
    }
    state.done.store(true, std::memory_order_release);
}

void VideoClipPlayback::CompleteLoad()
{
    if (m_Load == nullptr || !m_Load->done.load(std::memory_order_acquire))
        return;
    if (!m_Load->opened || !m_Load->media->FinishOpen(nullptr, m_Load->request.offset, m_Load->request.size, m_Load->media->GetAttributes()))
    {
        m_Error = kErrorOpenFailed;
        return;
    }
    m_Media = m_Load->media.get();
    m_Output = m_Load->output.get();
    m_MemoryOutput = m_Load->memoryOutput;
    if (m_MemoryOutput != nullptr)
        m_MemoryOutput->SetPictureHashing(m_HashPictures);
    m_Media->GetAttributes()->GetDimensions(m_Width, m_Height);
    if (m_Output->GetError() == 0)
    {
        m_Output->CreateResources();
        m_Prepared = true;
    }
    else
        m_Error = kErrorOpenFailed;
    const uint16_t tracks = m_Media->GetAttributes()->GetAudioTrackCount();
    m_DirectVolumes.assign(tracks, 1.0f);
    m_DirectMutes.assign(tracks, false);
    m_AudioOutputs.clear();
    m_AudioOutputs.resize(tracks);
    for (uint16_t track = 0; track < tracks; ++track)
        ConfigureAudioTrack(track);
}

double VideoClipPlayback::GetDuration() const
{
    return m_Media != nullptr ? m_Media->GetDuration() : 0.0;
}

double VideoClipPlayback::GetTime() const
{
    const double duration = GetDuration();
    if (duration <= 0.0)
        return 0.0;
    const double time = m_Clock.GetTime();
    return m_Loop ? std::fmod(time, duration) : std::min(time, duration - kVideoLastTimeBeforeEnd);
}

void VideoClipPlayback::SetLoop(bool loop)
{
    const double time = GetTime();
    const bool was = m_Loop;
    m_Loop = loop;
    if (!was || loop || m_Output == nullptr)
        return;
    m_Output->OnLoopDisabled();
    const double duration = GetDuration();
    if (duration > 0.0)
        m_Clock.SetClockTime(std::fmod(time, duration));
}

float VideoClipPlayback::GetFrameRate() const
{
    return m_Media != nullptr ? m_Media->GetAttributes()->GetFrameRate() : 30.0f;
}

uint64_t VideoClipPlayback::GetFrameCount() const
{
    return m_Media != nullptr ? m_Media->GetFrameCount() : 0;
}

int32_t VideoClipPlayback::GetAlphaLayout() const
{
    return m_Output != nullptr ? m_Output->GetAlphaLayout() : 0;
}

bool VideoClipPlayback::IsBufferReady() const
{
    return m_Prepared && !IsSeekPendingOrQueued() && m_Output->IsBufferFull();
}

uint32_t VideoClipPlayback::GetPixelAspectRatioNumerator() const
{
    uint32_t numerator = 1, denominator = 1;
    if (m_Media != nullptr)
        m_Media->GetAttributes()->GetPixelAspectRatio(numerator, denominator);
    return numerator;
}

uint32_t VideoClipPlayback::GetPixelAspectRatioDenominator() const
{
    uint32_t numerator = 1, denominator = 1;
    if (m_Media != nullptr)
        m_Media->GetAttributes()->GetPixelAspectRatio(numerator, denominator);
    return denominator;
}

void VideoClipPlayback::SetPlaybackSpeed(float speed)
{
    if (double(speed) == m_Clock.GetSpeed())
        return;
    for (const std::unique_ptr<AudioTrackOutput>& output : m_AudioOutputs)
        if (output != nullptr)
            output->SetSpeed(speed);
    m_Clock.SetClockTime(m_Loop ? m_Clock.GetTime() : GetTime());
    m_Clock.SetSpeed(speed);
}

void VideoClipPlayback::SetDirectAudioVolume(uint16_t track, float volume)
{
    if (track >= m_DirectVolumes.size())
        return;
    m_DirectVolumes[track] = volume;
    if (track < m_AudioOutputs.size() && m_AudioOutputs[track] != nullptr)
        m_AudioOutputs[track]->SetVolume(volume, m_DirectMutes[track]);
}

void VideoClipPlayback::SetDirectAudioMute(uint16_t track, bool mute)
{
    if (track >= m_DirectMutes.size())
        return;
    m_DirectMutes[track] = mute;
    if (track < m_AudioOutputs.size() && m_AudioOutputs[track] != nullptr)
        m_AudioOutputs[track]->SetVolume(m_DirectVolumes[track], mute);
}

void VideoClipPlayback::SetAudioTrackTarget(uint16_t track, int32_t audioSourceInstanceID)
{
    if (track >= m_AudioRequests.size())
        m_AudioRequests.resize(size_t(track) + 1);
    m_AudioRequests[track].target = audioSourceInstanceID;
}

void VideoClipPlayback::SetAudioTrack(uint16_t track, bool enabled, bool sampleAccessOnly)
{
    if (track >= m_AudioRequests.size())
        m_AudioRequests.resize(size_t(track) + 1);
    m_AudioRequests[track].enabled = enabled;
    m_AudioRequests[track].sampleAccessOnly = sampleAccessOnly;
    if (m_Prepared)
        ConfigureAudioTrack(track);
}

void VideoClipPlayback::ConfigureAudioTrack(uint16_t track)
{
    if (track >= m_AudioOutputs.size())
        return;
    MediaAttributes* attributes = m_Media->GetAttributes();
    const uint16_t channels = attributes->GetChannelCount(track);
    const uint32_t rate = attributes->GetSampleRate(track);
    const AudioTrackRequest request = track < m_AudioRequests.size() ? m_AudioRequests[track] : AudioTrackRequest();
    const bool enabled = channels != 0 && rate != 0 && request.enabled;
    m_Media->SetAudioTrackEnabled(track, enabled);
    m_AudioOutputs[track] = enabled ? AudioTrackOutput::Create(channels, rate, request.sampleAccessOnly, request.target) : nullptr;
    if (m_AudioOutputs[track] != nullptr)
    {
        m_AudioOutputs[track]->SetPlaying(IsPlaying());
        m_AudioOutputs[track]->SetVolume(m_DirectVolumes[track], m_DirectMutes[track]);
        m_AudioOutputs[track]->SetSpeed(float(m_Clock.GetSpeed()));
    }
    // Jobs already scheduled keep the sinks they were given until they end.
    VideoAudioSinks sinks;
    for (const std::unique_ptr<AudioTrackOutput>& output : m_AudioOutputs)
        sinks.push_back(output != nullptr ? output->GetSink() : nullptr);
    m_Output->SetAudioSinks(sinks);
}

uint32_t VideoClipPlayback::GetAudioSampleProviderId(uint16_t track) const
{
    return track < m_AudioOutputs.size() && m_AudioOutputs[track] != nullptr ? m_AudioOutputs[track]->GetProviderId() : 0;
}

void VideoClipPlayback::SetAudioPlaying(bool playing)
{
    for (const std::unique_ptr<AudioTrackOutput>& output : m_AudioOutputs)
        if (output != nullptr)
            output->SetPlaying(playing);
}

void VideoClipPlayback::Play()
{
    m_Clock.StartClock();
    SetAudioPlaying(true);
}

void VideoClipPlayback::Pause()
{
    m_Clock.PauseClock();
    SetAudioPlaying(false);
}

void VideoClipPlayback::Stop()
{
    OnStop();
    SetAudioPlaying(false);
    m_Clock.StopClock();
}

void VideoClipPlayback::OnStop()
{
    if (!m_Prepared)
        return;
    JobBatchDispatcher batch;
    JobFence flushed;
    m_Output->ScheduleFlush(flushed, batch, m_DecodeFence);
    m_DecodeFence = m_FlushFence = flushed;
    batch.KickJobs();
}

void VideoClipPlayback::SeekToTime(double seconds, SeekCompletedCallback callback, void* user)
{
    if (m_Media == nullptr)
    {
        m_Clock.SetSeekPending(false); // nothing to seek in yet
        return;
    }
    const int64_t current = m_Media->TimeToFrame(GetTime());
    const int64_t target = m_Media->TimeToFrame(seconds);
    m_CatchUp = false;
    const double duration = GetDuration();
    const double loops = duration > 0.0 ? std::trunc(m_Clock.GetTime() / duration) : 0.0;
    if (target != current)
        DiscardQueuedAudio();
    if (target == current || target == current + 1)
    {
        if (target == current + 1)
            StepForward();
        m_Clock.SetClockTime(duration * loops + seconds);
        if (callback != nullptr)
            callback(user);
        return;
    }
    ++m_Generation;
    m_SeekCallback = callback;
    m_SeekUser = user;
    const uint64_t frames = m_Media->GetFrameCount();
    const double last = frames > 0 ? m_Media->FrameToTime(int64_t(frames) - 1) : 0.0;
    m_PendingSeekTime = std::clamp(seconds, 0.0, last);
}

void VideoClipPlayback::SeekToFrameIndex(int64_t frame, SeekCompletedCallback callback, void* user)
{
    if (m_Media != nullptr)
        SeekToTime(m_Media->FrameToTime(frame), callback, user);
    else
        m_Clock.SetSeekPending(false);
}

void VideoClipPlayback::StartCatchUpSeek(double target)
{
    if (IsSeekPendingOrQueued())
        return;
    m_Clock.SetSeekPending(true);
    m_PendingSeekTime = target;
    m_SeekCallback = nullptr;
    m_CatchUp = true;
}

void VideoClipPlayback::StepForward()
{
    if (!m_Prepared)
        return;
    const double rate = GetFrameRate();
    const double next = std::trunc(rate * GetTime() + 0.5) + 1.0;
    if (next >= double(GetFrameCount()))
        return;
    const double time = m_Clock.GetTime() + (rate > 0.0 ? 1.0 / rate : 0.0);
    m_Output->ShowFrameAt(*this, m_Clock.GetTime(), time);
    m_Clock.SetClockTime(time);
}

void VideoClipPlayback::SeekJobRun(void* data)
{
    std::unique_ptr<SeekJob> job(static_cast<SeekJob*>(data));
    if (job->generationPointer->load() != job->generation)
        return;
    const uint64_t start = GetClock().GetNanoseconds();
    job->media->Seek(job->target, job->speed);
    job->media->m_AverageSeekTime.AddSample(float(double(GetClock().GetNanoseconds() - start) * 1e-9));
}

bool VideoClipPlayback::NeedsDecodeWork()
{
    return m_Prepared && (m_PendingSeekTime >= 0.0 || m_FlushRequested || m_Output->GetDecodableFrameCount() >= 1);
}

double VideoClipPlayback::GetBufferedSeconds()
{
    const double rate = GetFrameRate();
    if (!m_Prepared || IsSeekPendingOrQueued() || rate <= 0.0)
        return 0.0;
    return double(m_Output->GetBufferedFrameCount()) / rate;
}

void VideoClipPlayback::RewindJob(void* data)
{
    std::unique_ptr<SeekJob> job(static_cast<SeekJob*>(data));
    if (job->generationPointer->load() == job->generation)
        job->media->Rewind();
}

void VideoClipPlayback::DispatchJobsNow()
{
    JobBatchDispatcher batch;
    DispatchJobs(batch);
    batch.KickJobs();
}

void VideoClipPlayback::DispatchJobs(JobBatchDispatcher& batch)
{
    if (!m_Prepared)
        return;
    bool seekDispatched = false;
    if (m_PendingSeekTime >= 0.0)
    {
        JobFence flushed, sought;
        m_Output->ScheduleFlush(flushed, batch, m_DecodeFence);
        m_FlushFence = flushed;
        ++m_Generation;
        SeekJob* job = new SeekJob{m_Media, m_PendingSeekTime, m_CatchUp ? GetEffectivePlaybackSpeed() : 0.0f, m_Generation.load(), &m_Generation};
        batch.ScheduleJobDepends(sought, &SeekJobRun, job, flushed);
        m_SeekRequests.push_back({sought, m_SeekCallback, m_SeekUser, m_CatchUp ? -1.0 : m_PendingSeekTime});
        m_DecodeFence = sought;
        m_CatchUp = false;
        m_PendingSeekTime = -1.0;
        m_SeekCallback = nullptr;
        seekDispatched = true;
    }
    if (m_FlushRequested)
    {
        JobFence rewound;
        batch.ScheduleJobDepends(rewound, &RewindJob, new SeekJob{m_Media, 0.0, 0.0f, m_Generation.load(), &m_Generation}, m_DecodeFence);
        m_DecodeFence = m_FlushFence = rewound;
        m_FlushRequested = false;
    }
    if (seekDispatched || m_Output->GetDecodableFrameCount() > 0)
    {
        JobFence decoded;
        m_Output->ScheduleDecode(decoded, *m_Media, m_Loop, &m_Generation, batch, m_DecodeFence, GetEffectivePlaybackSpeed());
        m_DecodeFence = decoded;
    }
}

void VideoClipPlayback::CompleteSeeks()
{
    size_t done = 0;
    while (done < m_SeekRequests.size() && IsFenceDone(m_SeekRequests[done].fence))
        ++done;
    if (done == 0)
        return;
    if (m_SeekRequests[done - 1].target != -1.0)
    {
        m_LastCheckedTime = -1.0;
        m_FirstFramePending = true;
        m_Clock.SetClockTime(m_SeekRequests[done - 1].target);
    }
    else
        m_Clock.SetClockTime(m_Clock.GetTime());
    std::vector<SeekRequest> completed(m_SeekRequests.begin(), m_SeekRequests.begin() + int64_t(done));
    m_SeekRequests.erase(m_SeekRequests.begin(), m_SeekRequests.begin() + int64_t(done));
    for (const SeekRequest& request : completed)
        if (request.callback != nullptr)
            request.callback(request.user);
}

void VideoClipPlayback::CheckEndAndLoop()
{
    const double rate = GetFrameRate();
    const double current = m_SkipOnDrop ? GetTime() : std::max(double(m_LastFrameIndex) / rate, 0.0);
    double end = GetDuration() - kVideoLastTimeBeforeEnd;
    if (!m_SkipOnDrop)
        end = (std::trunc(end * rate + 0.5) - 1.0) / rate;
    const bool endReached = current >= end && current != m_LastCheckedTime;
    if (m_Loop)
    {
        // The memory output wraps by itself: its frames already carry the loop offset. Other
        // outputs are told the new offset and the media rewinds.
        const bool wrapsByItself = m_Output->WrapsByItself();
        const bool wrapped = (m_SkipOnDrop || wrapsByItself) && current < m_LastCheckedTime;
        if (wrapped || (!m_SkipOnDrop && endReached))
        {
            if (!wrapsByItself)
            {
                m_Output->AddTimeOffset(float(GetDuration()));
                m_FlushRequested = true;
            }
            if (m_Callbacks.end != nullptr)
                m_Callbacks.end(m_Callbacks.user);
        }
    }
    else if (endReached)
    {
        Pause();
        if (m_Callbacks.end != nullptr)
            m_Callbacks.end(m_Callbacks.user);
    }
    m_LastCheckedTime = current;
}

void VideoClipPlayback::Update()
{
    if (m_DestroyRequested)
    {
        // The delayed removal, once the load has ended.
        if (m_Load == nullptr || m_Load->done.load(std::memory_order_acquire))
        {
            // The manager destroys it once its jobs have ended too.
            ReleaseLoadContext();
            DestroyVideoPlayback(this);
        }
        return;
    }
    if (!m_Prepared && m_Error == 0)
    {
        if (s_WaitForDueFrames)
            WaitForLoad();
        CompleteLoad();
    }
    if (!m_Prepared)
        return;
    for (const std::unique_ptr<AudioTrackOutput>& output : m_AudioOutputs)
        if (output != nullptr)
            output->Upkeep(IsPlaying());
    ResyncToTimeReference();
    if (m_Error == 0)
        m_Error = m_Media->GetError();
    CompleteSeeks();
    CheckEndAndLoop();
    if (s_WaitForDueFrames)
        WaitForDecodes();
}

void VideoClipPlayback::WaitForLoad() const
{
    // The load runs on a background worker, which a waiting main thread does not help: polled.
    while (m_Load != nullptr && !m_Load->done.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void VideoClipPlayback::WaitForDecodes()
{
    if (m_MemoryOutput == nullptr)
        return;
    // Each pass runs a pending seek or flush, or decodes at least one frame; else the decoder is
    // as far as it gets (a full pool, the end of the clip) and the wait ends.
    for (uint64_t pass = 0; pass <= m_MemoryOutput->GetPool().GetFrameCount(); ++pass)
    {
        SyncFence(m_DecodeFence);
        if (!NeedsDecodeWork())
            return;
        const bool repositioning = m_PendingSeekTime >= 0.0 || m_FlushRequested;
        const uint32_t ready = m_Output->GetBufferedFrameCount();
        DispatchJobsNow();
        SyncFence(m_DecodeFence);
        if (!repositioning && m_Output->GetBufferedFrameCount() == ready)
            return;
    }
}

bool VideoClipPlayback::PresentFrameAt(RenderTexture* texture, int64_t& frameIndex, double time)
{
    if (!m_Prepared)
        return false;
    const bool realSeekWaiting = (m_PendingSeekTime >= 0.0 && !m_CatchUp) ||
                                 std::any_of(m_SeekRequests.begin(), m_SeekRequests.end(), [](const SeekRequest& r) { return r.target != -1.0; });
    if (realSeekWaiting)
        return false;
    VideoMediaOutputFrame* frame = nullptr;
    if (!m_Output->FindFrame(*this, time, frame))
        return false;
    const bool stale = m_FlushRequested || !IsFenceDone(m_FlushFence);
    double shownTime = 0.0;
    if (!m_Output->UploadFrame(texture, frame, *this, stale, frameIndex, shownTime))
        return false;
    return true;
}

void VideoClipPlayback::SetPictureHashing(bool hashing)
{
    m_HashPictures = hashing;
    if (m_MemoryOutput != nullptr)
        m_MemoryOutput->SetPictureHashing(hashing);
}

uint32_t VideoClipPlayback::GetPresentedPictureHash() const
{
    return m_MemoryOutput != nullptr ? m_MemoryOutput->GetPictureHash() : 0;
}

void VideoClipPlayback::WaitForDueFrame(double time)
{
    if (!m_Prepared || m_MemoryOutput == nullptr || !IsPlaying() || IsSeekPendingOrQueued() || GetFrameCount() == 0)
        return;
    const double rate = GetFrameRate();
    const int64_t lastFrame = int64_t(GetFrameCount()) - 1;
    const double due = (m_Loop ? std::floor(time * rate) : std::min(std::floor(time * rate), double(lastFrame))) / rate;
    auto decoded = [this, due] {
        double first = -1.0, last = -1.0;
        m_MemoryOutput->GetPool().FindFrameForTime(std::numeric_limits<double>::infinity(), first, last);
        return last >= due - 1e-9;
    };
    // A full pool ahead of the due frame is decoded far enough: the passes are bounded by it.
    for (uint64_t pass = 0; pass <= m_MemoryOutput->GetPool().GetFrameCount() && !decoded(); ++pass)
    {
        SyncFence(m_DecodeFence);
        if (!decoded())
            DispatchJobsNow();
    }
}

bool VideoClipPlayback::UpdateTextureSkipping(RenderTexture* texture, int64_t& frameIndex)
{
    if (s_WaitForDueFrames)
        WaitForDueFrame(m_Clock.GetTime());
    return PresentFrameAt(texture, frameIndex, m_Clock.GetTime());
}

bool VideoClipPlayback::UpdateTextureInOrder(RenderTexture* texture, int64_t& frameIndex)
{
    if (s_WaitForDueFrames)
        WaitForDueFrame(m_Clock.GetTime());
    if (!m_Prepared || IsSeekPendingOrQueued())
        return false;
    double next = 0.0;
    double time = 0.0;
    if (!IsPlaying())
    {
        const bool hasNext = m_Output->GetNextFrameTime(next);
        if (!hasNext && !m_Output->HasFrames())
            return false;
        time = m_FirstFramePending ? next : double(m_LastFrameIndex) / GetFrameRate();
    }
    else
    {
        if (!m_Output->GetNextFrameTime(next))
            return false;
        time = std::min(m_Clock.GetTime(), next);
    }
    if (!PresentFrameAt(texture, frameIndex, time))
        return false;
    m_FirstFramePending = false;
    return true;
}

bool VideoClipPlaybackFactory::CanCreate(int32_t containerKind, bool) const
{
    return containerKind == kVideoContainerWebM;
}

VideoPlayback* VideoClipPlaybackFactory::Create(const VideoPlaybackRequest& request, const VideoPlaybackCallbacks& callbacks)
{
    return new VideoClipPlayback(request, callbacks, request.frameQueueSize);
}
