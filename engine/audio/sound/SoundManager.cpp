#include "engine/audio/sound/SoundManager.h"
#include <chrono>
#include <thread>
#include "engine/audio/AudioManager.h"
#include "engine/audio/SampleClip.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"

namespace
{
// Disposal waits end after this much real time.
constexpr double kFlushTimeoutSeconds = 2.0;
constexpr double kFlushPollSeconds = 0.01;

double MonotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SleepSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

AudioRealClock s_RealClock = &MonotonicSeconds;
AudioRealSleep s_RealSleep = &SleepSeconds;

FMOD::System* KitSystem()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetFMODSystem() : nullptr;
}

void UpdateKit()
{
    if (FMOD::System* system = KitSystem())
        system->update();
}
} // namespace

void SetAudioRealClock(AudioRealClock clock)
{
    s_RealClock = clock != nullptr ? clock : &MonotonicSeconds;
}

double GetAudioRealTime()
{
    return s_RealClock();
}

void SetAudioRealSleep(AudioRealSleep sleep)
{
    s_RealSleep = sleep != nullptr ? sleep : &SleepSeconds;
}

void AudioRealSleepFor(double seconds)
{
    s_RealSleep(seconds);
}

SoundManager* GetSoundManager()
{
    AssertMainThread("SoundManager *GetSoundManager()");
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetSoundManager() : nullptr;
}

SoundManager::SoundManager()
{
    GetGlobalCallbacks().exitPlayMode.RegisterCallback(&SoundManager::OnExitPlayModeStatic);
    GetGlobalCallbacks().beforeScriptingDomainUnload.RegisterCallback(&SoundManager::OnBeforeDomainUnloadStatic);
}

SoundManager::~SoundManager()
{
    GetGlobalCallbacks().exitPlayMode.UnregisterCallback(&SoundManager::OnExitPlayModeStatic);
    GetGlobalCallbacks().beforeScriptingDomainUnload.UnregisterCallback(&SoundManager::OnBeforeDomainUnloadStatic);
    // Sounds still opening are not released; a bounded wait keeps a stuck open from hanging
    // the shut-down.
    double start = GetAudioRealTime();
    while (!m_LoadingSounds.Empty())
    {
        Update();
        UpdateKit();
        if (GetAudioRealTime() - start > kFlushTimeoutSeconds)
        {
            ErrorString("Audio: sounds were still opening after two seconds; they are left behind.");
            m_LoadingSounds.Clear();
            break;
        }
    }
    m_LoadedSounds.ForEach([this](SoundHandle::Instance& instance) { DisposeSound(&instance); });
    FlushDisposedSounds();
    m_AllChannels.Clear();
    m_ModifiedClips.Clear();
    m_DisposedSounds.Clear();
}

SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int subsoundIndex, FMOD_MODE mode, uint32_t flags, SampleClip* clip, bool forceNew)
{
    AssertMainThread("SoundHandle SoundManager::GetHandle(const StreamedResource &, int, FMOD_MODE, UInt32, SampleClip *, bool)");
    if (!forceNew)
    {
        for (AudioListNode<SoundHandle::Instance>* node = m_LoadedSounds.First(); node != m_LoadedSounds.End(); node = node->next)
        {
            SoundHandle::Instance& instance = *node->owner;
            if (instance.m_Resource == resource && instance.m_SubsoundIndex == subsoundIndex && instance.m_Mode == mode && (instance.m_Flags & kSoundFlagExclusive) == 0)
                return SoundHandle(&instance);
        }
    }
    // The kit takes 32-bit offsets and sizes: anything beyond is refused rather than cut.
    if (resource.m_Offset > UINT32_MAX || resource.m_Size > UINT32_MAX)
    {
        ErrorString(FormatString("Audio: the data of %s lies beyond 4 GiB (offset %llu, size %llu) and cannot be opened.", resource.m_Source.c_str(),
                                 (unsigned long long)resource.m_Offset, (unsigned long long)resource.m_Size)
                        .c_str());
        return SoundHandle();
    }
    SoundHandle::Instance* instance = nullptr;
    if (CreateFMODSound(&instance, resource.m_Source.c_str(), mode, clip, uint32_t(resource.m_Size), uint32_t(resource.m_Offset), nullptr) != FMOD_OK)
        return SoundHandle();
    return IntegrateFMODSound(instance, resource, flags, subsoundIndex, SoundHandleAPI::kLoadStateLoadingBase);
}

SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t flags, SampleClip*)
{
    AssertMainThread("SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance *, UInt32, SampleClip *)");
    if (instance == nullptr || (instance->m_FSB == nullptr && instance->m_Sound == nullptr))
        return SoundHandle();
    FMOD::Sound* sound = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound;
    for (AudioListNode<SoundHandle::Instance>* node = m_LoadedSounds.First(); node != m_LoadedSounds.End(); node = node->next)
        if (node->owner->m_LoadState == SoundHandleAPI::kLoadStateLoaded && node->owner->m_Sound == sound)
            return SoundHandle(node->owner);
    instance->m_FSB = sound;
    instance->m_Sound = nullptr;
    return IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandleAPI::kLoadStateLoadingBase);
}

FMOD_RESULT SoundManager::CreateSoundInternal(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, SoundHandle& handle, uint32_t flags, SampleClip* clip)
{
    AssertMainThread("FMOD_RESULT SoundManager::CreateSoundInternal(const char *, FMOD_MODE, FMOD_CREATESOUNDEXINFO *, SoundHandle &, UInt32, SampleClip *)");
    SoundHandle::Instance* instance = nullptr;
    FMOD_RESULT result = CreateFMODSound(&instance, nameOrData, mode, clip, 0, 0, exinfo);
    if (result != FMOD_OK)
    {
        handle.Release();
        return result;
    }
    instance->m_Sound = instance->m_FSB;
    instance->m_FSB = nullptr;
    handle = IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandleAPI::kLoadStateLoaded);
    return FMOD_OK;
}

SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource, uint32_t flags, int subsoundIndex, SoundHandle::LoadState state)
{
    if (state == SoundHandleAPI::kLoadStateLoadingBase && (instance->m_Mode & FMOD_NONBLOCKING) == 0)
    {
        instance->m_Sound = GetSubSound(instance->m_FSB, subsoundIndex);
        if (instance->m_Sound == nullptr)
        {
            instance->m_Sound = instance->m_FSB;
            instance->m_FSB = nullptr;
        }
        state = SoundHandleAPI::kLoadStateLoaded;
    }
    instance->m_Flags = flags;
    instance->m_SubsoundIndex = subsoundIndex;
    instance->m_LoadState = state;
    instance->m_Resource = resource;
    if (instance->m_Sound != nullptr)
        FMOD_ASSERT(instance->m_Sound->setUserData(&instance->m_UserData));
    if (state == SoundHandleAPI::kLoadStateLoaded)
        m_LoadedSounds.PushBack(instance->m_ManagerNode);
    else
        m_LoadingSounds.PushBack(instance->m_ManagerNode);
    // Format 7 data starts with 2112 frames of encoder priming, which a loop must skip.
    SampleClip* clip = instance->GetSampleClip();
    FMOD::Sound* sound = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound;
    if (sound != nullptr && clip != nullptr && clip->m_CompressionFormat == 7)
    {
        float end = clip->m_Length * float(clip->m_Frequency) + 2112.0f;
        unsigned int loopEnd = end > 0.0f ? (end < 4294967296.0f ? unsigned(end) : UINT32_MAX) : 0u;
        sound->setLoopPoints(2112, FMOD_TIMEUNIT_PCM, loopEnd, FMOD_TIMEUNIT_PCM);
    }
    return SoundHandle(instance);
}

bool SoundManager::StartWaitingChannel(SoundHandle::Instance& instance, SoundChannelInstance& channel)
{
    FMOD::System* system = KitSystem();
    FMOD::Channel* fmodChannel = nullptr;
    FMOD_RESULT result = system != nullptr ? system->playSound(FMOD_CHANNEL_FREE, instance.m_Sound, true, &fmodChannel) : FMOD_ERR_UNINITIALIZED;
    if (result == FMOD_OK && fmodChannel != nullptr)
    {
        channel.SetFMODChannel(fmodChannel);
        channel.ApplyBufferedParameters();
        channel.UpdateVolume();
        channel.UpdatePauseState();
        channel.m_WaitingNode.Unlink();
        return true;
    }
    int32_t context = instance.GetClipInstanceID();
    if (result == FMOD_ERR_CHANNEL_ALLOC)
        WarningStringObject("Ran out of virtual channels. Sound will not be played.", context);
    else if (result == FMOD_ERR_NOTREADY)
        WarningStringObject(FormatString("Streaming system overload -- deferring playback. FMOD Error: %s", FMOD_ErrorString(result)).c_str(), context);
    else
        ErrorStringObject(FormatString("Sound could not be played. FMOD Error: %s", FMOD_ErrorString(result)).c_str(), context);
    return false;
}

void SoundManager::UpdateChannels()
{
    AssertMainThread("void SoundManager::UpdateChannels()");
    m_AllChannels.ForEach([](SoundChannelInstance& channel) { channel.Update(); });
}

void SoundManager::Update()
{
    AssertMainThread("void SoundManager::Update()");
    UpdateChannels();
    // Channels that met "not ready" while their sound was loaded wait on it: nothing else would
    // ever start them, so they get one more try each update.
    m_LoadedSounds.ForEach([this](SoundHandle::Instance& instance) {
        instance.m_PendingChannels.ForEach([&](SoundChannelInstance& channel) { StartWaitingChannel(instance, channel); });
    });
    m_LoadingSounds.ForEach([this](SoundHandle::Instance& instance) {
        instance.UpdateLoadState();
        if (instance.m_LoadState == SoundHandleAPI::kLoadStateLoaded)
        {
            instance.m_PendingChannels.ForEach([&](SoundChannelInstance& channel) { StartWaitingChannel(instance, channel); });
            m_LoadedSounds.PushBack(instance.m_ManagerNode);
        }
        else if (instance.m_LoadState == SoundHandleAPI::kLoadStateFailed)
            DisposeSound(&instance);
    });
    m_DisposedSounds.ForEach([](SoundHandle::Instance& instance) {
        if (instance.m_LoadState == SoundHandleAPI::kLoadStateLoaded || instance.m_LoadState == SoundHandleAPI::kLoadStateFailed)
            REDER_DELETE(&instance, kMemAudio);
        else
            instance.UpdateLoadState();
    });
}

void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    AssertMainThread("void SoundManager::DisposeSound(SoundHandle::Instance *)");
    if (instance == nullptr || instance->m_Disposed)
        return;
    m_DisposedSounds.PushBack(instance->m_ManagerNode);
    instance->m_Disposed = true;
}

void SoundManager::FlushDisposedSounds()
{
    AssertMainThread("void SoundManager::FlushDisposedSounds()");
    if (m_DisposedSounds.Empty())
        return;
    Update();
    UpdateKit();
    double start = GetAudioRealTime();
    while (!m_DisposedSounds.Empty())
    {
        if (GetAudioRealTime() - start >= kFlushTimeoutSeconds)
        {
            ErrorString(FormatString("Audio: %u disposed sounds were still opening after two seconds; they are released later.", unsigned(m_DisposedSounds.Size())).c_str());
            return;
        }
        s_RealSleep(kFlushPollSeconds);
        Update();
        UpdateKit();
    }
}

void SoundManager::RegisterModifiedClip(SampleClip* clip)
{
    AssertMainThread("void SoundManager::RegisterModifiedClip(SampleClip *)");
    if (clip != nullptr)
        m_ModifiedClips.PushBack(clip->m_ModifiedClipNode);
}

void SoundManager::UnloadClip(SampleClip* clip)
{
    AssertMainThread("void SoundManager::UnloadClip(SampleClip *)");
    if (clip == nullptr)
        return;
    auto disposeOfClip = [clip](SoundHandle::Instance& instance) {
        SampleClip* owner = instance.GetSampleClip();
        if (owner == clip || (owner == nullptr && instance.m_Resource == clip->m_Resource))
            instance.Dispose();
    };
    m_LoadingSounds.ForEach(disposeOfClip);
    m_LoadedSounds.ForEach(disposeOfClip);
    FlushDisposedSounds();
    clip->m_ModifiedClipNode.Unlink();
}

void SoundManager::OnExitPlayModeStatic()
{
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr)
        return;
    manager->m_ModifiedClips.ForEach([](SampleClip& clip) { clip.RestoreAfterPlayMode(); });
}

void SoundManager::OnBeforeDomainUnloadStatic()
{
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr)
        return;
    manager->m_LoadedSounds.ForEach([](SoundHandle::Instance& instance) {
        if (SampleClip* clip = instance.GetSampleClip())
            clip->OnDomainUnload();
    });
}
