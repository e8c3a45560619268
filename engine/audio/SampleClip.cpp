#include "engine/serialize/TransferImplement.h"
#include "engine/audio/SampleClip.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/sound/SoundManager.h"
#include "engine/core/logging/LogAssert.h"

REDER_IMPLEMENT_CLASS(SampleClip, "SampleClip", "", 271, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(SampleClip)

namespace
{
// Compression formats whose data the kit's hardware path plays.
bool IsHardwareFormat(int32_t format)
{
    return format == 4 || format == 5 || format == 8;
}
} // namespace

bool IsAudioAvailable()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetSoundManager() != nullptr;
}

SampleClip::SampleClip(MemLabelId label) : NamedObject(label), m_WeakData(WeakPtr<SampleClip>::CreateSharedData(kMemAudio, this)) {}

SampleClip::~SampleClip()
{
    m_ModifiedClipNode.Unlink();
    m_Sound.Release();
    m_WeakData->ClearTarget();
    m_WeakData->Release();
}

void SampleClip::ReleaseSoundIfCurrent(const SoundHandle& handle)
{
    if (m_Sound.GetInstance() != nullptr && m_Sound.GetInstance() == handle.GetInstance())
        m_Sound.Release();
}

SoundHandle::LoadState SampleClip::GetLoadState() const
{
    if (!IsAudioAvailable())
        return SoundHandleAPI::kLoadStateNone;
    return m_Sound.GetLoadState();
}

FMOD_MODE SampleClip::GetOpenMode() const
{
    FMOD_MODE mode = IsHardwareFormat(m_CompressionFormat) ? FMOD_HARDWARE | FMOD_3D | FMOD_LOOP_NORMAL : FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL;
    if (m_IsTrackerFormat)
    {
        mode |= FMOD_ACCURATETIME;
        if (m_LoadInBackground)
            ErrorStringObject("At present background loading of tracked music files is not supported and will therefore block the system. Consider changing the "
                              "load type of the AudioClip such that it is loaded when the scene is initialized.",
                              GetInstanceID());
    }
    else if (m_LoadInBackground)
        mode |= FMOD_NONBLOCKING;
    int32_t loadType = m_LoadType;
    // Short streams stay in memory; multichannel compressed data can only be streamed.
    if (m_Channels < 3 && loadType == kStreaming && m_Length < 0.5f)
        loadType = kCompressedInMemory;
    else if (m_Channels >= 3 && loadType == kCompressedInMemory && m_CompressionFormat != 0)
        loadType = kStreaming;
    if (loadType == kStreaming)
        mode |= FMOD_CREATESTREAM;
    else if (loadType == kCompressedInMemory)
        mode |= FMOD_CREATECOMPRESSEDSAMPLE;
    else if (loadType == kDecompressOnLoad)
        mode |= FMOD_CREATESAMPLE;
    return mode;
}

bool SampleClip::IsStreamed() const
{
    FMOD_MODE mode = GetOpenMode();
    if (m_IsTrackerFormat)
        return (mode & FMOD_CREATESTREAM) != 0 || m_LoadType == kCompressedInMemory;
    return (mode & FMOD_CREATESTREAM) != 0;
}

void SampleClip::LoadSound()
{
    if (!IsAudioAvailable() || m_Resource.m_Size == 0)
        return;
    m_Sound = GetSoundManager()->GetHandle(m_Resource, m_SubsoundIndex, GetOpenMode(), IsStreamed() ? uint32_t(kSoundFlagExclusive) : 0u, this, false);
}

bool SampleClip::RequestLoad()
{
    if (!IsAudioAvailable())
        return true;
    LoadSound();
    if (!m_PreloadAudioData)
        GetSoundManager()->RegisterModifiedClip(this);
    return true;
}

bool SampleClip::RequestUnload()
{
    if (!IsAudioAvailable())
        return true;
    SoundHandle::LoadState state = m_Sound.GetInstance() != nullptr ? m_Sound.GetLoadState() : SoundHandleAPI::kLoadStateLoaded;
    if (state != SoundHandleAPI::kLoadStateLoaded && state != SoundHandleAPI::kLoadStateFailed)
        WarningStringObject("Dynamically unloading a sound that hasn't finished loading yet. If you see this message a lot, some scripts may be doing too many "
                            "dynamic load/unload operations which will negatively affect performance.",
                            GetInstanceID());
    GetSoundManager()->UnloadClip(this);
    if (m_PreloadAudioData)
        GetSoundManager()->RegisterModifiedClip(this);
    return true;
}

void SampleClip::RestoreAfterPlayMode()
{
    if (!m_PreloadAudioData)
    {
        RequestUnload();
        return;
    }
    m_ModifiedClipNode.Unlink();
    if (!m_Resource.m_Source.empty())
        LoadSound();
}

SoundChannel SampleClip::CreateChannel(bool paused, uint64_t startTime)
{
    if (!IsAudioAvailable())
        return SoundChannel();
    if (m_Sound.GetInstance() == nullptr)
        LoadSound();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    if (startTime != 0 && channel.IsValid())
    {
        FMOD_RESULT result = channel.setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, uint32_t(startTime >> 32), uint32_t(startTime));
        CheckFMODResult(result, "Modules/Audio/Public/SampleClip", __LINE__, "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, Reder_HiWord(startTime), Reder_LoWord(startTime))");
    }
    return channel;
}
