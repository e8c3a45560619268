#include "engine/audio/Director/AudioClipPlayable.h"

#include <algorithm>
#include <cmath>
#include "engine/animation/playables/PlayableOutput.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/scripting/runtime/ManagedLookup.h"

namespace
{
constexpr const char* kClipPlayableFile = "Modules/Audio/Public/Director/AudioClipPlayable";
constexpr double kScrubWindowSeconds = 1.0 / 3.0;
constexpr double kMaxScrubSpeed = 3.0;

bool IsUnitSpeed(double speed)
{
    return std::fabs(speed - 1.0) <= 0.000001;
}

// Times from scripts can be anything: counts saturate, and negative ones are 0.
uint64_t SaturatedTicks(double value)
{
    if (!(value > 0.0))
        return 0;
    return value >= 18446744073709551616.0 ? UINT64_MAX : uint64_t(value);
}

uint64_t ClockAfter(uint64_t clock, uint32_t sampleRate, double seconds)
{
    const uint64_t ticks = SaturatedTicks(std::floor(double(sampleRate) * seconds + 0.5));
    return ticks > UINT64_MAX - clock ? UINT64_MAX : clock + ticks;
}
} // namespace

AudioClipPlayable::~AudioClipPlayable()
{
    m_Channel = SoundChannel();
}

void AudioClipPlayable::PrepareFrame(VisitContext& context)
{
    const float effective = context.info->effectiveSpeed;
    if (std::fabs(m_Speed - effective) > 0.000001f)
    {
        m_Speed = effective;
        m_SpeedChanged = true;
    }
    AudioPlayable::PrepareFrame(context);
}

void AudioClipPlayable::SetTime(double time)
{
    m_TimeSet = true;
    AudioPlayable::SetTime(time);
}

void* AudioClipPlayable::GetPlayedAsset() const
{
    return GetClip();
}

ManagedClass* AudioClipPlayable::GetScriptType() const
{
    return FindManagedClass(kAudioModuleImage, "RederEngine.Audio", "AudioClipPlayable");
}

bool AudioClipPlayable::IsOfScriptType(ManagedClass* klass) const
{
    return (klass != nullptr && klass == GetScriptType()) || AudioPlayable::IsOfScriptType(klass);
}

void AudioClipPlayable::OnPlayerPause(bool paused)
{
    if (paused)
        StopAudio();
}

void AudioClipPlayable::OnPlayStateNotified(int32_t state)
{
    if (state != kPlayStatePaused || !m_WasPlaying)
        return;
    if (SoundChannelInstance* channel = m_Channel.operator->())
        channel->Stop();
    m_Channel = SoundChannel();
    m_WasPlaying = false;
}

void AudioClipPlayable::Cleanup()
{
    StopAudio();
    AudioPlayable::Cleanup();
}

void AudioClipPlayable::AdvanceTime(double deltaTime)
{
    if (HasFlag(kPlayableTimeWasSet))
        return AudioPlayable::AdvanceTime(deltaTime);
    bool pauseAfter = false;
    if (m_PauseDelay > 0.0)
    {
        if (m_PauseDelay - deltaTime > 0.0)
            m_PauseDelay -= deltaTime;
        else
        {
            deltaTime = m_PauseDelay;
            m_PauseDelay = 0.0;
            pauseAfter = true;
        }
    }
    if (m_StartDelay > 0.0)
    {
        if (m_StartDelay - deltaTime >= 0.0)
        {
            m_StartDelay -= deltaTime;
            deltaTime = 0.0;
        }
        else
        {
            deltaTime -= m_StartDelay;
            m_StartDelay = 0.0;
        }
    }
    AudioPlayable::AdvanceTime(deltaTime);
    if (pauseAfter)
        Pause();
}

void AudioClipPlayable::Attach(FMOD::System*)
{
    SoundChannelInstance* channel = m_Channel.operator->();
    if (channel == nullptr)
        return;
    CheckFMODResult(channel->setChannelGroup(m_ChannelGroup), kClipPlayableFile, __LINE__, "m_Channel.setChannelGroup(m_ChannelGroup)");
    channel->m_Paused = GetPlayState() == kPlayStatePaused;
    channel->UpdatePauseState();
}

void AudioClipPlayable::Detach(FMOD::System* system)
{
    if (SoundChannelInstance* channel = m_Channel.operator->())
    {
        channel->m_Paused = true;
        channel->UpdatePauseState();
    }
    FMOD::ChannelGroup* masterGroup = nullptr;
    CheckFMODResult(system->getMasterChannelGroup(&masterGroup), kClipPlayableFile, __LINE__, "fmodSystem->getMasterChannelGroup(&masterGroup)");
    if (SoundChannelInstance* channel = m_Channel.operator->())
        channel->setChannelGroup(masterGroup);
}

void AudioClipPlayable::StopAudio()
{
    if (SoundChannelInstance* channel = m_Channel.operator->())
        channel->Stop();
    m_Channel = SoundChannel();
    m_WasPlaying = false;
}

void AudioClipPlayable::SetWeight(float weight)
{
    if (SoundChannelInstance* channel = m_Channel.operator->())
    {
        channel->m_PlayableVolume = weight;
        channel->UpdateVolume();
    }
}

void AudioClipPlayable::SetClip(AudioClip* clip)
{
    StopAudio();
    m_Clip = PPtr<AudioClip>(clip);
}

AudioClip* AudioClipPlayable::GetClip() const
{
    return m_Clip.Resolve();
}

void AudioClipPlayable::SetLooped(bool looped)
{
    m_Looped = looped;
    if (SoundChannelInstance* channel = m_Channel.operator->())
        channel->SetLoop(looped);
}

void AudioClipPlayable::SetStartDelay(double delay)
{
    if (delay != m_StartDelay)
        m_DelaysChanged = true;
    m_StartDelay = delay;
}

void AudioClipPlayable::SetPauseDelay(double delay)
{
    if (delay != m_PauseDelay)
        m_DelaysChanged = true;
    m_PauseDelay = delay;
}

bool AudioClipPlayable::IsChannelPlaying() const
{
    SoundChannelInstance* channel = m_Channel.operator->();
    bool playing = false;
    return channel != nullptr && channel->isPlaying(&playing) == FMOD_OK && playing;
}

void AudioClipPlayable::SetEndDelay(uint64_t clock, const char* call)
{
    if (SoundChannelInstance* channel = m_Channel.operator->())
        CheckFMODResult(channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, unsigned(clock >> 32), unsigned(clock)), kClipPlayableFile, __LINE__, call);
}

bool AudioClipPlayable::WrapPosition(const AudioClip& clip, uint64_t& position) const
{
    const uint64_t length = clip.GetSampleCount();
    if (position <= length)
        return true;
    if (length == 0 || !m_Looped)
        return false;
    position %= length;
    return true;
}

void AudioClipPlayable::CreateChannelAt(AudioClip& clip, uint32_t position, float pitch, const char* positionCall)
{
    m_Channel = clip.CreateChannel(true, 0);
    SoundChannelInstance* channel = m_Channel.operator->();
    if (channel == nullptr)
        return;
    channel->m_Pitch = pitch;
    channel->UpdatePitch();
    CheckFMODResult(channel->SetPositionPCM(position), kClipPlayableFile, __LINE__, positionCall);
    CheckFMODResult(channel->setChannelGroup(m_ChannelGroup), kClipPlayableFile, __LINE__, "m_Channel.setChannelGroup(m_ChannelGroup)");
    CheckFMODResult(channel->SetLoop(m_Looped), kClipPlayableFile, __LINE__, "m_Channel.SetLoop(m_Looped)");
}

void AudioClipPlayable::StartChannel(uint64_t dspClock, uint32_t sampleRate)
{
    AudioClip* clip = GetClip();
    if (clip == nullptr || sampleRate == 0)
        return;
    StopAudio();
    double start = m_StartDelay, pause = m_PauseDelay;
    // Delays are playable time; the channel runs at the speed.
    if (m_Speed > 0.00001f && !IsUnitSpeed(m_Speed))
    {
        start /= m_Speed;
        pause /= m_Speed;
    }
    const double frequency = clip->GetFrequency();
    const double lead = double(kSchedulingLead) / double(sampleRate);
    double seek = std::floor(frequency * GetTime());
    // Never earlier than the lead, and the position moves by what the lead skips.
    if (start < lead)
    {
        seek += std::floor((lead - start) * frequency);
        start = lead;
    }
    uint64_t position = SaturatedTicks(seek);
    if (!WrapPosition(*clip, position))
        return;
    CreateChannelAt(*clip, uint32_t(position), m_Speed, "m_Channel.SetPositionPCM(totalSeekPCM)");
    SoundChannelInstance* channel = m_Channel.operator->();
    if (channel == nullptr)
        return;
    if (start > 0.0)
    {
        const uint64_t startSampleAbsolute = ClockAfter(dspClock, sampleRate, start);
        CheckFMODResult(channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, unsigned(startSampleAbsolute >> 32), unsigned(startSampleAbsolute)), kClipPlayableFile,
                        __LINE__, "m_Channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, Reder_HiWord(startSampleAbsolute), Reder_LoWord(startSampleAbsolute))");
    }
    if (pause > 0.0)
        SetEndDelay(ClockAfter(dspClock, sampleRate, pause),
                    "m_Channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, Reder_HiWord(pauseSampleAbsolute), Reder_LoWord(pauseSampleAbsolute))");
    channel->m_Paused = false;
    channel->UpdatePauseState();
}

void AudioClipPlayable::Scrub(uint64_t dspClock, uint32_t sampleRate)
{
    AudioClip* clip = GetClip();
    if (clip == nullptr || sampleRate == 0)
        return;
    const double time = GetTime();
    const uint64_t window = uint64_t(double(sampleRate) * 0.3333333333333333);
    auto record = [&] {
        m_LastScrubDSPClock = dspClock;
        m_LastScrubTime = time;
    };
    // The previous scrub is more than a window ago (or there was none): only take the place.
    if (m_LastScrubDSPClock + window <= dspClock)
    {
        m_ScrubDebt = 0.0;
        return record();
    }
    const double moved = time - m_LastScrubTime;
    if (std::fabs(float(moved)) <= 0.000001f)
        return record();
    m_ScrubDebt += moved;
    bool restart = false;
    // A clip that cannot play backwards: the old burst fades out and the stretch plays forwards.
    if (moved < 0.0 && clip->m_LoadType != SampleClip::kDecompressOnLoad && m_Channel.IsValid())
    {
        m_Channel->m_PlayableVolume = 0.2f;
        m_Channel->UpdateVolume();
        m_Channel = SoundChannel();
        m_ScrubDebt = -moved;
        restart = true;
    }
    const double clipFrequency = clip->GetFrequency();
    double rate = 0.0;
    if (m_Channel.IsValid() && clipFrequency > 0.0)
    {
        float currentFreq = float(clipFrequency);
        if (FMOD::Channel* channel = m_Channel.GetFMODChannel())
            CheckFMODResult(channel->getFrequency(&currentFreq), kClipPlayableFile, __LINE__, "m_Channel.GetFMODChannel()->getFrequency(&currentFreq)");
        rate = double(currentFreq) / clipFrequency;
        if ((rate > 0.0 && m_ScrubDebt < 0.0) || (rate < 0.0 && m_ScrubDebt > 0.0))
        {
            StopAudio();
            m_ScrubDebt = moved;
            rate = 0.0;
        }
    }
    // What the burst played since the last scrub.
    m_ScrubDebt -= rate * double(dspClock - m_LastScrubDSPClock) / double(sampleRate);
    double speed = m_ScrubDebt / kScrubWindowSeconds;
    const uint64_t newClockExpiry = dspClock + window;
    const bool tooFast = speed > kMaxScrubSpeed || speed < -kMaxScrubSpeed;
    speed = std::clamp(speed, -kMaxScrubSpeed, kMaxScrubSpeed);
    if (SoundChannelInstance* channel = m_Channel.operator->())
    {
        if (tooFast)
            StopAudio();
        else
        {
            channel->m_Pitch = float(speed);
            channel->UpdatePitch();
            SetEndDelay(newClockExpiry, "m_Channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, Reder_HiWord(newClockExpiry), Reder_LoWord(newClockExpiry))");
            return record();
        }
    }
    const double seekTime = restart ? time : time - speed * kScrubWindowSeconds;
    uint64_t position = SaturatedTicks(std::floor(clipFrequency * seekTime));
    if (!WrapPosition(*clip, position))
        return;
    CreateChannelAt(*clip, uint32_t(position), float(speed), "m_Channel.SetPositionPCM(seekTimePCM)");
    SetEndDelay(newClockExpiry, "m_Channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, Reder_HiWord(newClockExpiry), Reder_LoWord(newClockExpiry))");
    if (SoundChannelInstance* channel = m_Channel.operator->())
    {
        channel->m_Paused = false;
        channel->UpdatePauseState();
    }
    record();
}

void AudioClipPlayable::ApplyPlayState(const AudioTraversalData& data)
{
    if (data.play)
    {
        if (data.play != m_WasPlaying || m_DelaysChanged || m_TimeSet)
        {
            StartChannel(data.dspClock, data.sampleRate);
            if (data.target != nullptr)
                data.target->m_DrivenByPlayable = true;
        }
        if (m_SpeedChanged)
        {
            if (SoundChannelInstance* channel = m_Channel.operator->())
            {
                channel->m_Pitch = m_Speed;
                channel->UpdatePitch();
                double pause = m_PauseDelay;
                if (m_Speed > 1.1920929e-7f && !IsUnitSpeed(m_Speed))
                    pause /= m_Speed;
                if (pause > 0.0)
                    SetEndDelay(ClockAfter(data.dspClock, data.sampleRate, pause),
                                "m_Channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, Reder_HiWord(pauseSampleAbsolute), Reder_LoWord(pauseSampleAbsolute))");
            }
            m_SpeedChanged = false;
        }
    }
    else if (!m_WasPlaying)
    {
        if (data.scrub)
            Scrub(data.dspClock, data.sampleRate);
    }
    else
    {
        // The channel ends exactly where the evaluation takes effect.
        SetEndDelay(data.dspClock, "m_Channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, Reder_HiWord(dspClock), Reder_LoWord(dspClock))");
        if (data.target != nullptr)
            data.target->m_DrivenByPlayable = false;
    }
    m_WasPlaying = data.play;
    m_TimeSet = false;
    m_DelaysChanged = false;
    SoundChannelInstance* channel = m_Channel.operator->();
    if (!data.play || channel == nullptr)
        return;
    if (data.target != nullptr)
    {
        data.target->AddChannelForUpdate(m_Channel);
        return;
    }
    // Without a source: centred, no 3D panning, no reverb send.
    CheckFMODResult(channel->set3DPanLevel(0.0f), kClipPlayableFile, __LINE__, "m_Channel->set3DPanLevel(0.0f)");
    CheckFMODResult(channel->setPan(0.0f), kClipPlayableFile, __LINE__, "m_Channel->setPan(0.0f)");
    FMOD_REVERB_CHANNELPROPERTIES props{};
    CheckFMODResult(channel->getReverbProperties(&props), kClipPlayableFile, __LINE__, "m_Channel->getReverbProperties(&props)");
    props.Room = -10000;
    CheckFMODResult(channel->setReverbProperties(&props), kClipPlayableFile, __LINE__, "m_Channel->setReverbProperties(&props)");
}
